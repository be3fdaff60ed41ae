// The quads a UI element draws, in its local space (canvas units). Each quad carries what the UI
// shader needs: texture coordinates, a colour, and a shape (a rounded rectangle by its half size
// and corner radius, measured from the shape's centre) cut out with a smooth edge.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"

namespace engine {

// What the fragment does with the sampled texel.
enum class UiFill : uint8_t {
    Texture = 0,  // colour × texel
    Glyph = 1,    // colour with alpha × the atlas coverage (text, missing-glyph boxes)
};

struct UiVertex {
    Vector2 position;  // local space; the batcher moves it to pixels
    Vector2 uv;
    Color color;
    Vector2 shapePoint;  // point relative to the shape's centre
    Vector2 shapeHalf;   // half size of the shape; zero: no shape cut
    float radius = 0;    // corner radius (half the shorter side makes a pill or a circle)
};

struct UiQuad {
    UiVertex v[4];  // bottom-left, top-left, top-right, bottom-right
    UiFill fill = UiFill::Texture;
};

class UiMesh {
public:
    std::vector<UiQuad> quads;

    void Clear() { quads.clear(); }
    // An axis-aligned quad over `r` with texture rectangle `uv` (x, y, w, h; v grows upward).
    UiQuad& AddRect(const Rect& r, const Rect& uv, Color c, UiFill fill = UiFill::Texture);
    // A quad over `r` that cuts the rounded rectangle `shape` (in the same space) out of it.
    UiQuad& AddShapedRect(const Rect& r, const Rect& uv, Color c, const Rect& shape, float radius);
};

inline UiQuad& UiMesh::AddRect(const Rect& r, const Rect& uv, Color c, UiFill fill) {
    UiQuad q;
    q.fill = fill;
    const Vector2 p[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    const Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.y}};
    for (int i = 0; i < 4; ++i) {
        q.v[i].position = p[i];
        q.v[i].uv = t[i];
        q.v[i].color = c;
    }
    quads.push_back(q);
    return quads.back();
}

inline UiQuad& UiMesh::AddShapedRect(const Rect& r, const Rect& uv, Color c, const Rect& shape, float radius) {
    UiQuad& q = AddRect(r, uv, c);
    Vector2 centre = shape.Center();
    Vector2 half{shape.width * 0.5f, shape.height * 0.5f};
    for (auto& v : q.v) {
        v.shapePoint = v.position - centre;
        v.shapeHalf = half;
        v.radius = radius;
    }
    return q;
}

}  // namespace engine
