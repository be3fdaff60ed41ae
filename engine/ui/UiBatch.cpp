/*
 * Flattens the canvases' draw items into vertices, indices and texture runs. Each graphic fills
 * one scratch mesh, whose quads are moved by its world matrix, tinted and appended. Quads keep the
 * order of the items, so a new draw starts whenever the texture differs from that of the last quad
 * kept.
 */
#include "engine/ui/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}

void UiBatch::Build(const std::vector<UiDrawItem>& items) {
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    for (const UiDrawItem& item : items) {
        Graphic* g = item.graphic;
        // mesh_ is not cleared here, so BuildMesh has to replace the previous item's quads.
        g->BuildMesh(mesh_, item.pixelsPerUnit);
        if (mesh_.quads.empty()) continue;
        const Matrix4x4& m = g->GetTransform().LocalToWorldMatrix();
        // Pixels per local unit along each axis, for the shape measures.
        const float sx = Vector3(m(0, 0), m(1, 0), m(2, 0)).Magnitude();
        const float sy = Vector3(m(0, 1), m(1, 1), m(2, 1)).Magnitude();
        // A corner has one radius, so it follows the smaller scale and still fits the shape: at
        // scales 2 and 3, a radius of 4 becomes 8.
        const float sr = std::min(sx, sy);
        const Texture* tex = g->MainTexture();
        const Color tint = g->tint;
        for (const UiQuad& q : mesh_.quads) {
            // A quad whose corners are all fully transparent shows nothing (the shader discards
            // every pixel of it): a screen's invisible touch blockers cover it whole, and a
            // software rasterizer would still shade each of their pixels.
            if (std::all_of(std::begin(q.v), std::end(q.v), [&](const UiVertex& v) { return Byte((v.color * tint).a) == 0; }))
                continue;
            const Texture* quadTex = q.fill == UiFill::Glyph ? nullptr : tex;
            // Merges with the directly preceding run alone, to keep the painting order: textures
            // A, A, B, A make three draws.
            if (draws_.empty() || draws_.back().texture != quadTex)
                draws_.push_back({quadTex, static_cast<int>(indices_.size()), 0});
            const uint32_t base = static_cast<uint32_t>(vertices_.size());
            for (const UiVertex& v : q.v) {
                Vector3 p = m.MultiplyPoint3x4({v.position.x, v.position.y, 0});
                Color c = v.color * tint;
                UiGpuVertex out;
                out.x = p.x;
                out.y = p.y;
                out.u = v.uv.x;
                out.v = v.uv.y;
                out.r = Byte(c.r), out.g = Byte(c.g), out.b = Byte(c.b), out.a = Byte(c.a);
                out.sx = v.shapePoint.x * sx;
                out.sy = v.shapePoint.y * sy;
                out.hx = v.shapeHalf.x * sx;
                out.hy = v.shapeHalf.y * sy;
                // Any negative radius marks an ellipse, so it stays a plain -1 rather than being
                // scaled.
                out.radius = v.radius < 0 ? -1.0f : v.radius * sr;
                out.fill = q.fill == UiFill::Glyph ? 1.0f : 0.0f;
                if (item.clipped) {
                    out.cx0 = item.clip.x, out.cy0 = item.clip.y;
                    out.cx1 = item.clip.XMax(), out.cy1 = item.clip.YMax();
                } else {
                    out.cx0 = out.cy0 = 0;
                    out.cx1 = out.cy1 = -1;
                }
                vertices_.push_back(out);
            }
            // Two triangles share the diagonal between corners 0 and 2: base 8 gives 8, 9, 10 and
            // 8, 10, 11.
            const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            indices_.insert(indices_.end(), idx, idx + 6);
            draws_.back().indexCount += 6;
        }
    }
}

}  // namespace engine
