// Pictures and shapes. An Image draws its texture (or plain colour) over its rectangle, optionally
// cut to a rounded rectangle or an ellipse, nine-sliced by a border, or filled part-way (a
// progress bar). A RawImage draws a texture with a texture rectangle.
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
enum class ImageShape { Rectangle = 0, RoundedRect = 1, Ellipse = 2 };

class Image : public Graphic, public LayoutSource {
public:
    std::shared_ptr<Texture> texture;     // none: plain colour
    ImageType type = ImageType::Simple;
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 0;               // canvas units (RoundedRect)
    Vector4 border;                       // nine-slice border in texels: left, bottom, right, top
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;                   // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
    float fillAmount = 1.0f;              // 0..1
    bool preserveAspect = false;

    static void Reflect(TypeBuilder<Image>& t);
    const Texture* MainTexture() const override { return texture.get(); }
    float PreferredWidth() override { return texture ? static_cast<float>(texture->Width()) : -1; }
    float PreferredHeight() override { return texture ? static_cast<float>(texture->Height()) : -1; }

protected:
    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    static void Reflect(TypeBuilder<RawImage>& t);
    const Texture* MainTexture() const override { return texture.get(); }

protected:
    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;
};

}  // namespace engine
