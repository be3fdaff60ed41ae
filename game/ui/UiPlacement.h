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

}  // namespace Quillon::Library
