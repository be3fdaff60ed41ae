/*
 * Moves a content rectangle under a view and glides on after a drag. Drags, wheel steps and
 * inertia all go through ScrollBy, which shifts anchoredPosition, updates the Transform and, when
 * clamped, adds the correction from Overshoot. Dragging also builds up velocity_, which
 * OnLateUpdate spends and decays once the drag has ended. Setting the normalized position bypasses
 * ScrollBy and stops the glide.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::ViewRect() const { return viewport ? viewport : GetComponent<RectTransform>(); }

// anchoredPosition is measured in the parent's space, so the parent's scale is divided out: 10
// pixels at scale 2 are 5 units. An axis with almost no scale passes through undivided.
Vector2 ScrollRect::PixelsToUnits(Vector2 p) const {
    if (!content || !content->GetTransform().Parent()) return p;
    Vector3 s = content->GetTransform().Parent()->LossyScale();
    return {std::fabs(s.x) > 1e-6f ? p.x / s.x : p.x, std::fabs(s.y) > 1e-6f ? p.y / s.y : p.y};
}

Vector2 ScrollRect::Overshoot() const {
    RectTransform* view = ViewRect();
    if (!content || !view) return {0, 0};
    // Both rectangles in the view's local space.
    Rect v = view->GetRect();
    // Measured through the Transforms, so the content's placement must have been applied before
    // this call.
    Vector3 c0 = view->GetTransform().InverseTransformPoint(content->GetTransform().TransformPoint(
        {content->GetRect().x, content->GetRect().y, 0}));
    Vector2 cs = content->Size();
    Vector3 ls = content->GetTransform().LossyScale(), vs = view->GetTransform().LossyScale();
    // Scales the content's size into the view's units; a zero view scale is replaced by 1 to avoid
    // the division.
    cs = {cs.x * ls.x / (vs.x != 0 ? vs.x : 1), cs.y * ls.y / (vs.y != 0 ? vs.y : 1)};
    Rect c{c0.x, c0.y, cs.x, cs.y};
    Vector2 fix;
    auto axis = [](float cMin, float cSize, float vMin, float vSize, bool topAnchored) {
        if (cSize <= vSize) {
            // Smaller content rests at the start (top for vertical lists, left for horizontal ones).
            return topAnchored ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
        }
        // Larger content must cover the view. For a view from -150 to 150 and content 500 tall
        // starting at -130, 20 units show empty at the bottom, so the fix is -20.
        if (cMin > vMin) return vMin - cMin;
        if (cMin + cSize < vMin + vSize) return (vMin + vSize) - (cMin + cSize);
        return 0.0f;
    };
    if (horizontal) fix.x = axis(c.x, c.width, v.x, v.width, false);
    if (vertical) fix.y = axis(c.y, c.height, v.y, v.height, true);
    return fix;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    content->anchoredPosition += delta;
    // Overshoot reads the Transform, so without this it would judge the position from before the
    // move.
    content->ApplyToTransform();
    if (movementType == MovementType::Clamped) {
        Vector2 fix = Overshoot();
        if (fix.x != 0 || fix.y != 0) {
            content->anchoredPosition += fix;
            content->ApplyToTransform();
            // Stops the glide only on the axis that hit its limit; the other keeps its speed.
            if (fix.x != 0) velocity_.x = 0;
            if (fix.y != 0) velocity_.y = 0;
        }
    }
}

float ScrollRect::VerticalNormalizedPosition() const {
    RectTransform* view = ViewRect();
    if (!content || !view) return 0;
    float range = content->Size().y - view->Size().y;
    // Content that fits counts as being at the top. This also keeps the division below from a zero
    // range.
    if (range <= 0) return 1;
    // anchoredPosition.y grows as the content moves up (scrolling toward the bottom).
    float top = content->anchoredPosition.y;
    // Content 1000 and view 400 tall give a range of 600; moved up by 150, the position is 1 - 150
    // / 600 = 0.75. This takes anchoredPosition.y to be 0 at the top.
    return std::clamp(1.0f - top / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    RectTransform* view = ViewRect();
    if (!content || !view) return;
    float range = std::max(content->Size().y - view->Size().y, 0.0f);
    content->anchoredPosition.y = (1.0f - std::clamp(v, 0.0f, 1.0f)) * range;
    content->ApplyToTransform();
    velocity_ = {0, 0};
}

// Ends a running glide before a drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    Vector2 d = PixelsToUnits(e.delta);
    ScrollBy(d);
    float dt = Time::UnscaledDeltaTime();
    // Averages the old velocity with this event's speed, so one uneven frame does not decide the
    // flick: from rest, 10 units in 0.02 s is 500 per second, stored as 250. A zero frame time
    // leaves the velocity alone.
    if (dt > 0) velocity_ = Vector2::Lerp(velocity_, d / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d{-e.delta.x * scrollSensitivity, -e.delta.y * scrollSensitivity};
    // A wheel turned away from the user shows what is above.
    ScrollBy({d.x, d.y});
}

void ScrollRect::OnLateUpdate() {
    if (dragging_ || !content || !inertia) return;
    float dt = Time::UnscaledDeltaTime();
    // Below one unit per second the glide is ended, as the decay alone would never reach zero.
    if (dt <= 0 || velocity_.SqrMagnitude() < 1.0f) {
        velocity_ = {0, 0};
        return;
    }
    // The power makes the decay independent of frame rate: at 0.135, half a second keeps about
    // 0.37 of the speed, however many frames it took.
    velocity_ *= std::pow(decelerationRate, dt);
    ScrollBy(velocity_ * dt);
}

}  // namespace engine
