/*
 * Holds a shader with the colours, floats, texture and draw queue it is used with, and builds such
 * materials from JSON. Named values sit in small lists searched from the front, and setting a name
 * twice overwrites its entry, so each name appears once. Loading is forgiving: a bad entry is
 * logged and skipped, and the material keeps what it had.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader, std::string name) : shader_(std::move(shader)) {
    SetName(std::move(name));
}

// The clone shares the shader but has its own colours and floats, so changing them leaves the
// source alone. Members are copied one by one: a new one must be added here or clones lose it.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(shader_, Name());
    m->color_ = color_;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->texture_ = texture_;
    m->renderQueue_ = renderQueue_;
    return m;
}

void Material::SetColor(std::string_view name, Color c) {
    // "_Color" lives in its own member and never enters the list, which is why HasColor always
    // reports it and GetColor never falls back for it.
    if (name == "_Color") {
        color_ = c;
        return;
    }
    for (auto& [n, v] : colors_)
        if (n == name) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(name), c);
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    if (name == "_Color") return color_;
    for (auto& [n, v] : colors_)
        if (n == name) return v;
    return fallback;
}

bool Material::HasColor(std::string_view name) const {
    if (name == "_Color") return true;
    for (auto& [n, v] : colors_)
        if (n == name) return true;
    return false;
}

void Material::SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats_)
        if (n == name) {
            v = value;
            return;
        }
    floats_.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (auto& [n, v] : floats_)
        if (n == name) return v;
    return fallback;
}

bool Material::HasFloat(std::string_view name) const {
    for (auto& [n, v] : floats_)
        if (n == name) return true;
    return false;
}

int Material::RenderQueue() const {
    // A queue of zero or more overrides the shader; a negative one means the shader's transparency
    // decides.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ && shader_->IsTransparent() ? 3000 : 2000;
}

void Material::SetLevelColors(Color up, Color left, Color right, Color low) {
    SetColor("_ColorUP", up);
    SetColor("_ColorLeft", left);
    SetColor("_ColorRight", right);
    // One low colour fills all three low properties. To make them differ, set them by name after
    // this call.
    SetColor("_ColorUP_Low", low);
    SetColor("_ColorLeft_Low", low);
    SetColor("_ColorRight_Low", low);
}

namespace {

// Accepts an HTML colour string or an array of 3 or 4 numbers; [1, 0.5, 0] gets alpha 1. `out` is
// written only on success, so a failed read leaves it as it was.
bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        if (auto c = Color::ParseHtml(j.get<std::string>())) {
            out = *c;
            return true;
        }
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<Material> Material::FromJson(const Json& doc, const std::string& name, const TextureLoader& load) {
    if (!doc.is_object()) {
        Log::Error("Material {0} couldn't be read: not a JSON object", name);
        return nullptr;
    }
    std::shared_ptr<Shader> shader;
    if (auto it = doc.find("shader"); it != doc.end()) {
        if (it->is_string()) shader = Shader::Find(it->get<std::string>());
        else Log::Error("Material {0}: \"shader\" must be a shader name", name);
    }
    // Covers a document with no shader, one that isn't a string, and a name that Find returned
    // nothing for.
    if (!shader) shader = Shader::Find("Wirebuild/Lit");
    auto m = std::make_shared<Material>(shader, name);
    if (auto it = doc.find("color"); it != doc.end()) {
        Color c;
        if (ReadColor(*it, c)) m->SetColor(c);
        else Log::Error("Material {0}: \"color\" isn't a colour", name);
    }
    if (auto it = doc.find("colors"); it != doc.end()) {
        if (!it->is_object()) {
            Log::Error("Material {0}: \"colors\" must map property names to colours", name);
        } else {
            // Runs after "color", so a "_Color" entry here has the last word on the main colour.
            for (auto& [key, value] : it->items()) {
                Color c;
                if (ReadColor(value, c)) m->SetColor(key, c);
                else Log::Error("Material {0}: colour {1} isn't a colour", name, key);
            }
        }
    }
    if (auto it = doc.find("floats"); it != doc.end()) {
        if (!it->is_object()) {
            Log::Error("Material {0}: \"floats\" must map property names to numbers", name);
        } else {
            for (auto& [key, value] : it->items()) {
                if (value.is_number()) m->SetFloat(key, value.get<float>());
                else Log::Error("Material {0}: float {1} isn't a number", name, key);
            }
        }
    }
    if (auto it = doc.find("renderQueue"); it != doc.end()) {
        if (it->is_number_integer()) m->SetRenderQueue(it->get<int>());
        else Log::Error("Material {0}: \"renderQueue\" must be an integer", name);
    }
    // An explicit null counts as no texture. A value that isn't a string, an absent loader or a
    // failed load gets the placeholder instead, so the material still loads.
    if (auto it = doc.find("texture"); it != doc.end() && !it->is_null()) {
        std::shared_ptr<Texture> t;
        if (it->is_string() && load) t = load(it->get<std::string>());
        if (!t) {
            Log::Error("Material {0}: texture {1} is missing", name, it->is_string() ? it->get<std::string>() : it->dump());
            t = Texture::Placeholder();
        }
        m->SetMainTexture(std::move(t));
    }
    return m;
}

}  // namespace engine
