// What the UI event system sends, and the handler interfaces components implement to receive it.
// An event goes to the first object, from the one under the pointer up through its parents, that
// has an enabled component implementing the handler; every such component on that object gets it.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct BaseEventData {
    bool used = false;
};

struct PointerEventData : BaseEventData {
    Vector2 position;       // pixels, bottom-left origin
    Vector2 delta;          // movement since the previous pointer event
    Vector2 pressPosition;
    SceneObject* pointerEnter = nullptr;     // object under the pointer
    SceneObject* pointerPress = nullptr;     // object that took the press
    SceneObject* rawPointerPress = nullptr;  // object first hit by the press
    SceneObject* pointerDrag = nullptr;      // object receiving drags
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

enum class MoveDirection { None = 0, Left, Up, Right, Down };

struct AxisEventData : BaseEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

class PointerEnterHandler { public: virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
class PointerExitHandler { public: virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
class PointerDownHandler { public: virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
class PointerUpHandler { public: virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
class PointerClickHandler { public: virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
class InitializePotentialDragHandler { public: virtual ~InitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
class BeginDragHandler { public: virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
class DragHandler { public: virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
class EndDragHandler { public: virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
class ScrollHandler { public: virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
class SelectHandler { public: virtual ~SelectHandler() = default; virtual void OnSelect(BaseEventData& e) = 0; };
class DeselectHandler { public: virtual ~DeselectHandler() = default; virtual void OnDeselect(BaseEventData& e) = 0; };
class MoveHandler { public: virtual ~MoveHandler() = default; virtual void OnMove(AxisEventData& e) = 0; };
class SubmitHandler { public: virtual ~SubmitHandler() = default; virtual void OnSubmit(BaseEventData& e) = 0; };

namespace ExecuteEvents {

// Whether the object itself has an enabled component implementing H.
template <typename H> bool CanHandle(const SceneObject* o) {
    if (!o || o->IsDestroyed()) return false;
    for (auto& c : o->Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The object, from `o` up through its parents, that would receive H; none when nothing handles it.
template <typename H> SceneObject* GetEventHandler(SceneObject* o) {
    for (SceneObject* cur = o; cur; cur = cur->GetTransform().Parent() ? &cur->GetTransform().Parent()->Owner() : nullptr)
        if (CanHandle<H>(cur)) return cur;
    return nullptr;
}

// Calls `fn` on every enabled H of the object; false when it has none. Components added or
// removed by a handler are not visited in this pass.
template <typename H, typename F> bool Execute(SceneObject* o, F&& fn) {
    if (!o || o->IsDestroyed()) return false;
    bool any = false;
    const auto& comps = o->Components();
    for (size_t i = 0, n = comps.size(); i < n && i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            fn(*h);
            any = true;
            if (o->IsDestroyed()) break;
        }
    }
    return any;
}

// Execute on GetEventHandler<H>(o); returns the object that handled it.
template <typename H, typename F> SceneObject* ExecuteHierarchy(SceneObject* o, F&& fn) {
    SceneObject* target = GetEventHandler<H>(o);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
