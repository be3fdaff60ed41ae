/*
 * Makes the quads for pictures, plain shapes, progress bars and nine-slice frames. Image first
 * fits its rectangle to the texture's aspect if asked, then works out the corner radius, and last
 * emits one quad or up to nine through a shared helper. Without a texture the same paths run on
 * the glyph atlas' white texel, so the fill kind and the texture coordinates have to be chosen
 * together.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The atlas' white texel (untextured quads sample it).
Rect WhiteUv() {
    // A quarter of a texel in from the corner lies inside texel (0, 0). The rectangle has no size,
    // so all corners sample that point, and cropping it for a part-way fill changes nothing.
    const float inv = 0.25f / static_cast<float>(GlyphAtlas::Shared().Size());
    return {inv, inv, 0, 0};
}
}  // namespace

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>()
        .Field("texture", &Image::texture)
        .Field("imageType", &Image::type)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("border", &Image::border)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::PopulateMesh(UiMesh& mesh, float) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    if (preserveAspect && texture && texture->Height() > 0 && r.height > 0) {
        float aspect = static_cast<float>(texture->Width()) / texture->Height();
        // The pivot shares out the spare room: a 200x100 texture in a 300x100 rectangle is drawn
        // 200 wide, and a pivot of 0.5 moves it right by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * rt->pivot.x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * rt->pivot.y;
            r.height = h;
        }
    }
    const UiFill fill = texture ? UiFill::Texture : UiFill::Glyph;
    const Rect fullUv = texture ? Rect{0, 0, 1, 1} : WhiteUv();
    float radius = 0;
    // Half the shorter side is the limit, beyond which opposite corners would overlap.
    if (shape == ImageShape::RoundedRect) radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (shape == ImageShape::Ellipse) radius = std::min(r.width, r.height) * 0.5f;
    // Taken before filling or slicing, so each part is cut by the outline of the whole: a rounded
    // bar filled from the left keeps its round left end and gets a straight edge where the fill
    // stops.
    const Rect shapeRect = r;
    auto add = [&](const Rect& q, const Rect& uv) {
        // Drops a fill of 0 as well as the slices of a border side that is 0.
        if (q.width <= 0 || q.height <= 0) return;
        UiQuad& quad = shape == ImageShape::Rectangle ? mesh.AddRect(q, uv, color, fill)
                                                      : mesh.AddShapedRect(q, uv, color, shapeRect, radius);
        quad.fill = fill;
        if (shape == ImageShape::Ellipse)
            for (auto& v : quad.v) v.radius = -1;  // the shader's ellipse
    };

    if (type == ImageType::Filled) {
        float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        Rect q = r, uv = fullUv;
        if (fillMethod == FillMethod::Horizontal) {
            q.width = r.width * amount;
            // The texture is cropped by the same share, so the fill uncovers the picture instead
            // of squeezing it. At 0.25 from the right, a 200-wide image draws its last 50 units
            // with u from 0.75 to 1.
            uv.width = fullUv.width * amount;
            if (fillOrigin == 1) {
                q.x = r.XMax() - q.width;
                uv.x = fullUv.XMax() - uv.width;
            }
        } else {
            q.height = r.height * amount;
            uv.height = fullUv.height * amount;
            if (fillOrigin == 1) {
                q.y = r.YMax() - q.height;
                uv.y = fullUv.YMax() - uv.height;
            }
        }
        add(q, uv);
        return;
    }
    if (type == ImageType::Sliced && texture && texture->Width() > 0 && texture->Height() > 0) {
        const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
        // Border in canvas units equals texels; shrunk when the rectangle is smaller than both borders.
        float l = border.x, b = border.y, rr = border.z, t = border.w;
        // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving the middle no
        // width. The sum is also tested against 0 to keep the division valid.
        float sx = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1.0f;
        float sy = b + t > r.height && b + t > 0 ? r.height / (b + t) : 1.0f;
        const float xs[4] = {r.x, r.x + l * sx, r.XMax() - rr * sx, r.XMax()};
        const float ys[4] = {r.y, r.y + b * sy, r.YMax() - t * sy, r.YMax()};
        // Texture coordinates use the unscaled border, so a shrunk corner still shows its whole
        // piece of the texture.
        const float us[4] = {0, l / tw, 1 - rr / tw, 1};
        const float vs[4] = {0, b / th, 1 - t / th, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                add({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                    {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
        return;
    }
    // Sliced images without a usable texture end up here too, as one plain quad.
    add(r, fullUv);
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

void RawImage::PopulateMesh(UiMesh& mesh, float) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (texture) mesh.AddRect(rt->GetRect(), uvRect, color, UiFill::Texture);
    else mesh.AddRect(rt->GetRect(), WhiteUv(), color, UiFill::Glyph);
}

}  // namespace engine
