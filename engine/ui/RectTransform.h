// The rectangle of a UI element, as a component beside its object's Transform. The rectangle is
// placed in its parent's rectangle by anchors (fractions of the parent, min and max corners), an
// anchored position (of its pivot from the anchors' reference point) and a size offset (added to
// the anchored span). The layout pass writes the result into the Transform's local x and y; local
// z, rotation and scale stay the Transform's own, as for any 3D object.
//
// Canvas units: a root canvas maps its units to screen pixels, so world space under a canvas is
// pixels with the origin at the bottom-left corner, y up.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    static void Reflect(TypeBuilder<RectTransform>& t);

    // The parent's RectTransform, if its parent object has one.
    RectTransform* ParentRect() const;
    // Size of the parent rectangle (zero without a parent rectangle).
    Vector2 ParentSize() const;
    // Current size: anchored span of the parent plus sizeDelta.
    Vector2 Size() const;
    // The rectangle in local space: its pivot at the origin.
    Rect GetRect() const;
    // Local position (x, y) this rectangle's placement asks for.
    Vector2 LocalPlacement() const;
    // Writes the placement into the Transform (only when it changed).
    void ApplyToTransform();

    // Corners in world space (pixels under a root canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // Bounding box of the world corners.
    Rect WorldRect() const;
    // Whether a screen point (pixels) falls inside, going through the object's full transform.
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in this rectangle's local space (on its z = 0 plane); false when the plane is
    // seen edge-on.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;

    // Stretches over the parent: anchors 0..1, no offsets.
    void Stretch();
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    // Makes the size along an axis (0 x, 1 y) `size` with the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
};

}  // namespace engine
