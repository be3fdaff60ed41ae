/*
 * Makes shader assets in two ways: Find maps a fixed name to a kind and shares one instance per
 * name, while FromSource builds a new custom shader on each call. The GLSL text is only stored
 * here, not checked or compiled.
 */
#include "engine/render/Shader.h"

#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

Shader::Shader(ShaderKind kind, std::string name) : kind_(kind) {
    SetName(name);
    // Custom gets false here; FromSource then sets the caller's flag.
    transparent_ = kind == ShaderKind::Wireframe || kind == ShaderKind::Particle;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    static const std::unordered_map<std::string, ShaderKind> kinds = {
        {"Wirebuild/SixColor", ShaderKind::SixColor}, {"Wirebuild/Wireframe", ShaderKind::Wireframe},
        {"Wirebuild/Unlit", ShaderKind::Unlit},       {"Wirebuild/Lit", ShaderKind::Lit},
        {"Wirebuild/Gradient", ShaderKind::Gradient}, {"Wirebuild/Particle", ShaderKind::Particle},
        {"Wirebuild/Hazard", ShaderKind::Hazard},
    };
    static std::unordered_map<std::string, std::shared_ptr<Shader>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto k = kinds.find(name);
    if (k == kinds.end()) {
        // The failure isn't remembered, so each further call with this name logs again.
        Log::Error("Shader {0} not found", name);
        return nullptr;
    }
    auto s = std::make_shared<Shader>(k->second, name);
    s->SetPath(name);
    // This strong reference keeps a built-in shader alive after its last user lets go.
    made[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, std::string vertexBody, std::string fragmentBody,
                                           bool transparent) {
    auto s = std::make_shared<Shader>(ShaderKind::Custom, name);
    s->vertex_ = std::move(vertexBody);
    s->fragment_ = std::move(fragmentBody);
    s->transparent_ = transparent;
    return s;
}

}  // namespace engine
