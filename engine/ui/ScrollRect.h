// A scroll view: its content rectangle moves under the viewport by drags and wheel scrolls, kept
// covering the viewport (clamped), with inertia after a flick. Runs in real time, so it scrolls
// while the game's time scale is 0.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // none: its own rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after a second
    float scrollSensitivity = 40.0f;  // canvas units per wheel step

    static void Reflect(TypeBuilder<ScrollRect>& t);

    Vector2 Velocity() const { return velocity_; }
    bool Dragging() const { return dragging_; }
    // 0 at the bottom (or left), 1 at the top (or right).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Moves the content by a canvas-unit delta and clamps it.
    void ScrollBy(Vector2 delta);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnLateUpdate() override;

private:
    RectTransform* ViewRect() const;
    // Content offset that puts it back inside the limits (zero when it is inside).
    Vector2 Overshoot() const;
    Vector2 PixelsToUnits(Vector2 pixels) const;
    Vector2 velocity_;
    Vector2 lastDragDelta_;
    bool dragging_ = false;
};

}  // namespace engine
