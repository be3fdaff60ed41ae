// Materials: a shader, a main colour, named colour and float properties and a texture.
//
// Materials are shared: every renderer holding the same std::shared_ptr<Material> draws with it, so
// changing a shared material changes all of them. Clone() makes an independent copy with its own
// instance id (what a renderer's own "instance" material is).
//
// Factory the asset store can call:
//   Material::FromJson(doc, name, loadTexture) reads
//     {"shader": "Wirebuild/SixColor", "color": "#RRGGBB", "colors": {"_ColorUP": "#..."},
//      "floats": {"_GradientHigh": 8}, "texture": "Texture/Path", "renderQueue": 3000}
//   (colours as HTML text or [r, g, b, a]). A missing shader name falls back to "Wirebuild/Lit"; a
//   texture that loadTexture can't give draws as the placeholder texture. Each problem logs one
//   error naming the material; only a document that isn't an object gives none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Material : public Asset {
public:
    explicit Material(std::shared_ptr<Shader> shader = nullptr, std::string name = {});

    std::shared_ptr<Material> Clone() const;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

    // The main colour ("_Color").
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Named colours; "_Color" is the main colour. Unknown names read as `fallback`.
    void SetColor(std::string_view name, Color c);
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return HasColor(name) || HasFloat(name); }
    const std::vector<std::pair<std::string, Color>>& Colors() const { return colors_; }

    const std::shared_ptr<Texture>& MainTexture() const { return texture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

    // Draw order: below 2500 opaque, from 2500 on transparent. -1 takes the shader's (2000 or 3000).
    int RenderQueue() const;
    void SetRenderQueue(int q) { renderQueue_ = q; }
    bool IsTransparent() const { return RenderQueue() >= 2500; }

    // Sets the six level-colour properties from four palette colours: up, left and right, and one
    // low colour for all three "_Low" entries.
    void SetLevelColors(Color up, Color left, Color right, Color low);

    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& path)>;
    static std::shared_ptr<Material> FromJson(const Json& doc, const std::string& name, const TextureLoader& load);

private:
    std::shared_ptr<Shader> shader_;
    Color color_ = Color::White();
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::shared_ptr<Texture> texture_;
    int renderQueue_ = -1;
};

}  // namespace engine
