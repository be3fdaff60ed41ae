/*
 * Computes a UI rectangle from anchors, pivot, position and size offset, and converts between its
 * local space, the world and the screen. Sizes are worked out on demand by walking up the parent
 * rectangles, so they follow field changes at once. World corners and screen tests go through the
 * Transform instead, so they see a new placement only after ApplyToTransform has run.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? p->Owner().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = ParentRect();
    return p ? p->Size() : Vector2{0, 0};
}

// Recurses through ParentSize up to the first object without a parent rectangle, where sizeDelta
// alone is the size. With anchors 0 to 1 in a parent 800 wide, a sizeDelta.x of -20 gives 780.
Vector2 RectTransform::Size() const {
    Vector2 ps = ParentSize();
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::GetRect() const {
    Vector2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::LocalPlacement() const {
    RectTransform* p = ParentRect();
    if (!p) return anchoredPosition;
    Rect pr = p->GetRect();
    Vector2 s = Size();
    // Where the pivot sits when anchoredPosition is zero: the anchors' span, at the pivot's fraction.
    float refX = pr.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * pr.width;
    float refY = pr.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * pr.height;
    (void)s;
    return {refX + anchoredPosition.x, refY + anchoredPosition.y};
}

void RectTransform::ApplyToTransform() {
    if (!ParentRect()) return;  // a root canvas places itself
    Vector2 p = LocalPlacement();
    Transform& t = GetTransform();
    // Local z is carried over, since the layout decides only x and y.
    Vector3 lp = t.LocalPosition();
    if (lp.x != p.x || lp.y != p.y) t.SetLocalPosition({p.x, p.y, lp.z});
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    Rect r = GetRect();
    const Transform& t = GetTransform();
    c[0] = t.TransformPoint({r.x, r.y, 0});
    c[1] = t.TransformPoint({r.x, r.YMax(), 0});
    c[2] = t.TransformPoint({r.XMax(), r.YMax(), 0});
    c[3] = t.TransformPoint({r.XMax(), r.y, 0});
}

Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Under rotation or negative scale any corner can be the extreme one, so all four are
    // compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    // Origin and direction are both taken into local space, where the ray is o + d * t and meets
    // the plane at t = -o.z / d.z.
    Matrix4x4 inv = GetTransform().WorldToLocalMatrix();
    // The screen ray runs along world z; meet it with the local z = 0 plane.
    Vector3 o = inv.MultiplyPoint3x4({screen.x, screen.y, 0});
    Vector3 d = inv.MultiplyVector({0, 0, 1});
    // The ray runs along the plane: there is no single meeting point, so the origin serves if it
    // lies in the plane, and otherwise there is no hit.
    if (std::fabs(d.z) < 1e-6f) {
        if (std::fabs(o.z) > 1e-4f) return false;
        local = {o.x, o.y};
        return true;
    }
    float t = -o.z / d.z;
    local = {o.x + d.x * t, o.y + d.y * t};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 l;
    if (!ScreenPointToLocal(screen, l)) return false;
    Rect r = GetRect();
    // Edges count as inside, so a point on the shared edge of two touching rectangles is in both.
    return l.x >= r.x && l.x <= r.XMax() && l.y >= r.y && l.y <= r.YMax();
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// Offsets are the distances of the rectangle's corners from the matching anchor corners. Anchors 0
// to 1, a sizeDelta of -20 and a centred pivot give 10 here and -10 from OffsetMax: an inset of 10
// on each side.
Vector2 RectTransform::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Inverse of OffsetMin and OffsetMax. sizeDelta comes first because the position is derived from
// it.
void RectTransform::SetOffsets(Vector2 mn, Vector2 mx) {
    sizeDelta = mx - mn;
    anchoredPosition = {mn.x + sizeDelta.x * pivot.x, mn.y + sizeDelta.y * pivot.y};
}

// Solves Size() for sizeDelta: 300 wide with anchors 0 to 1 in a parent of 800 stores -500. The
// pivot stays in place, so the rectangle grows around it. An axis other than 0 is taken as y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    if (axis == 0) sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
    else sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
}

}  // namespace engine
