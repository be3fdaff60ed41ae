/*
 * Turns one frame of input into events on scene objects. Process first drops pointers to destroyed
 * objects, then plays the pointer events in order through PointerDown, PointerMove and PointerUp,
 * and after them handles idle hover, scrolling, navigation and submit. data_ carries a gesture
 * from press to release and is the event the pointer handlers receive. Handlers can destroy
 * objects or change the selection, so the code tests objects again between events and, at the end
 * of the frame, stores ids to check its pointers against in the next one.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
// In order of enabling; the last entry is the one Current returns, and disabling it hands control
// back to the one before.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> v;
    return v;
}
World* WorldOf(const Component& c) { return &c.Owner().GetWorld(); }
}  // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
}

EventSystem* EventSystem::Current() { return Enabled().empty() ? nullptr : Enabled().back(); }

void EventSystem::OnEnable() {
    auto& v = Enabled();
    // Erased first, so that enabling again moves this system to the end without leaving a
    // duplicate.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
}
void EventSystem::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
void EventSystem::OnDestroy() { OnDisable(); }

bool EventSystem::Alive(SceneObject* o) const { return o && !o->IsDestroyed(); }

SceneObject* EventSystem::CurrentSelectedGameObject() const {
    if (!selectedId_) return nullptr;
    // Only the id is kept, so an object that has gone gives none here instead of a stale pointer.
    SceneObject* o = WorldOf(*this)->FindObject(selectedId_);
    return o && !o->IsDestroyed() ? o : nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* selected, BaseEventData* data) {
    // Select and deselect handlers may call back into this method; a nested change would alter
    // selectedId_ halfway through the sequence below.
    if (selecting_) {
        Log::Warning("Attempting to select {0} while already selecting an object",
                     selected ? selected->Name() : std::string("nothing"));
        return;
    }
    selecting_ = true;
    BaseEventData local;
    BaseEventData& e = data ? *data : local;
    SceneObject* old = CurrentSelectedGameObject();
    if (selected != old) {
        // Cleared before the deselect event, so its handlers see no current selection; the new id
        // is set before the select event, so those handlers see the new object.
        selectedId_ = 0;
        if (old) ExecuteEvents::Execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.OnDeselect(e); });
        // Tested only now because a deselect handler may have destroyed the new object, in which
        // case nothing ends up selected.
        selectedId_ = Alive(selected) ? selected->GetInstanceId() : 0;
        if (selectedId_) ExecuteEvents::Execute<SelectHandler>(selected, [&](SelectHandler& h) { h.OnSelect(e); });
    }
    selecting_ = false;
}

SceneObject* EventSystem::RaycastTop(Vector2 screen) { return CanvasTree::Raycast(screen); }

void EventSystem::UpdateHover(SceneObject* over) {
    SceneObject* old = hoveredId_ ? WorldOf(*this)->FindObject(hoveredId_) : nullptr;
    if (old && old->IsDestroyed()) old = nullptr;
    if (old == over) return;
    // Exit the old chain up to the first ancestor shared with the new one, then enter the new chain.
    auto isAncestorOf = [](SceneObject* a, SceneObject* b) {
        return a && b && b->GetTransform().IsChildOf(a->GetTransform());
    };
    // With objects A/B/C and A/D/E, moving from C to E exits C then B, and enters E then D. A
    // holds both and gets neither event.
    for (SceneObject* o = old; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr) {
        if (isAncestorOf(o, over)) break;
        ExecuteEvents::Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(data_); });
    }
    for (SceneObject* o = over; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr) {
        if (isAncestorOf(o, old)) break;
        ExecuteEvents::Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(data_); });
    }
    // Stored after the events, so data_.pointerEnter still names the old object while the exit and
    // enter handlers run.
    hovered_ = over;
    hoveredId_ = over ? over->GetInstanceId() : 0;
    data_.pointerEnter = over;
}

void EventSystem::PointerDown(Vector2 p) {
    data_.position = p;
    data_.delta = {0, 0};
    data_.pressPosition = p;
    data_.pressed = true;
    data_.dragging = false;
    data_.eligibleForClick = true;
    data_.used = false;
    SceneObject* over = RaycastTop(p);
    UpdateHover(over);
    // Decided once at the press and kept while the pointer moves, so a gesture does not change
    // hands when it leaves or enters the UI.
    pressOnUi_ = over != nullptr;

    // Pressing anywhere other than the selected object's handler clears the selection first.
    SceneObject* selectTarget = ExecuteEvents::GetEventHandler<SelectHandler>(over);
    // This only clears the selection; selecting the pressed object is left to the handlers.
    if (selectTarget != CurrentSelectedGameObject()) SetSelectedGameObject(nullptr, &data_);

    SceneObject* press = ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(
        over, [&](PointerDownHandler& h) { h.OnPointerDown(data_); });
    // An element that handles clicks but not presses still takes the press, since the release
    // compares pointerPress with the click handler.
    if (!press) press = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    data_.rawPointerPress = over;
    data_.pointerPress = press;
    // Looked up separately from the press, so it may be another object: a button can take the
    // press while the list around it takes the drag.
    data_.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(over);
    if (data_.pointerDrag)
        ExecuteEvents::Execute<InitializePotentialDragHandler>(
            data_.pointerDrag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::PointerMove(Vector2 p) {
    data_.delta = p - data_.position;
    data_.position = p;
    if (!data_.pressed) {
        UpdateHover(RaycastTop(p));
        return;
    }
    UpdateHover(RaycastTop(p));
    if (!Alive(data_.pointerDrag)) return;
    // Measured from the press and not from the last move, so slow movement adds up. With the
    // default threshold of 10, a press at (100, 100) becomes a drag at (106, 108), which is
    // exactly 10 away.
    if (!data_.dragging && Vector2::Distance(p, data_.pressPosition) >= pixelDragThreshold) {
        ExecuteEvents::Execute<BeginDragHandler>(data_.pointerDrag,
                                                 [&](BeginDragHandler& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
        // A drag that is not the pressed element's own cancels the press (a button inside a list).
        if (data_.pointerPress != data_.pointerDrag) {
            // The press gets its up event now; clearing pointerPress below keeps the real release
            // from sending a second one or a click.
            if (Alive(data_.pointerPress))
                ExecuteEvents::Execute<PointerUpHandler>(data_.pointerPress,
                                                         [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
    }
    // Not an else branch: the move that begins a drag also sends the first OnDrag.
    if (data_.dragging && Alive(data_.pointerDrag))
        ExecuteEvents::Execute<DragHandler>(data_.pointerDrag, [&](DragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vector2 p) {
    // A release at a new place counts as a move first, so it can still begin a drag, and cancel a
    // click, before the button goes up.
    if (p != data_.position) PointerMove(p);
    data_.delta = {0, 0};
    SceneObject* over = RaycastTop(p);
    if (Alive(data_.pointerPress))
        ExecuteEvents::Execute<PointerUpHandler>(data_.pointerPress, [&](PointerUpHandler& h) { h.OnPointerUp(data_); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    // Needs the release to be over the object that took the press. It is tested for life again
    // because the up handler may have destroyed it.
    if (Alive(data_.pointerPress) && data_.pointerPress == clickHandler && data_.eligibleForClick) {
        ++data_.clickCount;
        ExecuteEvents::Execute<PointerClickHandler>(data_.pointerPress,
                                                    [&](PointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging && Alive(data_.pointerDrag))
        ExecuteEvents::Execute<EndDragHandler>(data_.pointerDrag, [&](EndDragHandler& h) { h.OnEndDrag(data_); });
    // Reset only after the up, click and end-drag events, whose handlers can still read the
    // gesture's state.
    data_.pressed = false;
    data_.dragging = false;
    data_.pointerPress = data_.rawPointerPress = data_.pointerDrag = nullptr;
    data_.eligibleForClick = false;
    UpdateHover(over);
}

void EventSystem::Navigate(const UiFrameInput& in) {
    // Switches off submit as well as movement.
    if (!sendNavigationEvents) return;
    SceneObject* sel = CurrentSelectedGameObject();
    if (in.move != MoveDirection::None) {
        if (!sel || !sel->ActiveInHierarchy()) {
            if (Alive(firstSelectedGameObject) && firstSelectedGameObject->ActiveInHierarchy())
                SetSelectedGameObject(firstSelectedGameObject);
            // With nothing usable selected, a move only selects the first object; it does not step
            // on from there, and a submit in the same frame is dropped.
            return;
        }
        AxisEventData e;
        e.moveDir = in.move;
        switch (in.move) {
            case MoveDirection::Left: e.moveVector = {-1, 0}; break;
            case MoveDirection::Right: e.moveVector = {1, 0}; break;
            case MoveDirection::Up: e.moveVector = {0, 1}; break;
            case MoveDirection::Down: e.moveVector = {0, -1}; break;
            default: break;
        }
        ExecuteEvents::ExecuteHierarchy<MoveHandler>(sel, [&](MoveHandler& h) { h.OnMove(e); });
        // Read again because a move handler may have changed the selection; a submit in the same
        // frame goes to the new object.
        sel = CurrentSelectedGameObject();
    }
    if (in.submit && sel && sel->ActiveInHierarchy()) {
        BaseEventData e;
        ExecuteEvents::ExecuteHierarchy<SubmitHandler>(sel, [&](SubmitHandler& h) { h.OnSubmit(e); });
    }
}

void EventSystem::RememberIds() {
    SceneObject* const ptrs[4] = {data_.pointerEnter, data_.pointerPress, data_.rawPointerPress, data_.pointerDrag};
    // Same order as the array in ForgetDestroyed, which pairs pointers and ids by index.
    for (int i = 0; i < 4; ++i) dataIds_[i] = ptrs[i] ? ptrs[i]->GetInstanceId() : 0;
}

void EventSystem::ForgetDestroyed() {
    SceneObject** const ptrs[4] = {&data_.pointerEnter, &data_.pointerPress, &data_.rawPointerPress, &data_.pointerDrag};
    World* w = WorldOf(*this);
    for (int i = 0; i < 4; ++i) {
        if (!*ptrs[i]) continue;
        SceneObject* o = dataIds_[i] ? w->FindObject(dataIds_[i]) : nullptr;
        // The stored pointer is compared and not followed; only the object the world returns for
        // the id is read.
        if (o != *ptrs[i] || !o || o->IsDestroyed()) *ptrs[i] = nullptr;
    }
    if (hovered_ && (!hoveredId_ || w->FindObject(hoveredId_) != hovered_ || hovered_->IsDestroyed())) {
        hovered_ = nullptr;
        hoveredId_ = 0;
    }
}

bool EventSystem::Process(const UiFrameInput& in) {
    ForgetDestroyed();
    // Read before the events, so a gesture that ends in this frame is still reported as the UI's.
    // A press and release within one frame is caught after PointerDown below.
    bool owned = PointerGestureOwned();
    for (const UiPointerEvent& e : in.pointer) {
        switch (e.type) {
            case UiPointerEvent::Type::Down:
                // A second press without a release first finishes the open gesture at its last
                // position, so its handlers get their up and end-drag events.
                if (data_.pressed) PointerUp(data_.position);
                PointerDown(e.position);
                owned = owned || pressOnUi_;
                break;
            case UiPointerEvent::Type::Move: PointerMove(e.position); break;
            case UiPointerEvent::Type::Up:
                if (data_.pressed) PointerUp(e.position);
                break;
        }
    }
    // Keeps hover current when the position changed without a pointer event; during a press, hover
    // follows the move events only.
    if (in.pointer.empty() && in.pointerPresent && !data_.pressed && in.pointerPosition != data_.position) {
        data_.position = in.pointerPosition;
        UpdateHover(RaycastTop(in.pointerPosition));
    }
    if (in.scroll.x != 0 || in.scroll.y != 0) {
        // A copy, so that the scroll amount does not overwrite the pointer movement kept in data_.
        PointerEventData e = data_;
        e.delta = in.scroll;
        ExecuteEvents::ExecuteHierarchy<ScrollHandler>(RaycastTop(in.pointerPosition),
                                                       [&](ScrollHandler& h) { h.OnScroll(e); });
    }
    Navigate(in);
    RememberIds();
    return owned || PointerGestureOwned();
}

}  // namespace engine
