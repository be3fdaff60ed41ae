// Moving a UI element by its local position. The layout pass derives an element's local position
// from its rectangle every frame, so a position set on the transform alone would not last: the
// rectangle is moved by the same amount and the transform follows at once.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Quillon::Library {

inline void SetUiLocalPosition(engine::SceneObject& o, engine::Vector3 p) {
    if (auto* rt = o.GetComponent<engine::RectTransform>()) {
        engine::Vector2 now = rt->LocalPlacement();
        rt->anchoredPosition = rt->anchoredPosition + engine::Vector2{p.x - now.x, p.y - now.y};
    }
    o.GetTransform().SetLocalPosition(p);
}

// Where an element stood as authored, remembered the first time it is mirrored.
struct AuthoredPlacement {
    bool known = false;
    engine::Vector2 anchorMin, anchorMax, pivot, position;
};

// Puts an element that belongs where reading starts (a close or back button in a top corner) on
// that side: as authored for a left-to-right language, mirrored across the middle (anchors, pivot
// and offset) for a right-to-left one. Safe to call again for either direction.
inline void PlaceForReading(engine::SceneObject* o, AuthoredPlacement& authored, bool rightToLeft) {
    auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    if (!authored.known) authored = {true, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition};
    rt->anchorMin = authored.anchorMin;
    rt->anchorMax = authored.anchorMax;
    rt->pivot = authored.pivot;
    rt->anchoredPosition = authored.position;
    if (rightToLeft) {
        rt->anchorMin.x = 1.0f - authored.anchorMax.x;
        rt->anchorMax.x = 1.0f - authored.anchorMin.x;
        rt->pivot.x = 1.0f - authored.pivot.x;
        rt->anchoredPosition.x = -authored.position.x;
    }
    rt->ApplyToTransform();
}

}  // namespace Quillon::Library
