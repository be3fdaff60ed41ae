// The UI event system: pointer presses, clicks, drags and scrolls on the topmost element that
// catches input; the selected object with select / deselect events; keyboard and controller
// navigation between selectables and submit. It reads an abstract input each frame (UiSystem
// fills it from the input service; tests fill it directly).
//
// Sharing the pointer with the game: a press that lands on an element catching input belongs to
// the UI until release (Process returns true for it and UiSystem claims the gesture from the input
// service, so the builder's drag input never sees it). Presses on empty canvas go to the game.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventData.h"

namespace engine {

class Canvas;
class Graphic;

struct UiPointerEvent {
    enum class Type { Down, Move, Up } type = Type::Move;
    Vector2 position;
};

struct UiFrameInput {
    std::vector<UiPointerEvent> pointer;  // this frame's primary pointer events, in order
    Vector2 pointerPosition;              // where the pointer is (hover), pixels
    bool pointerPresent = false;
    Vector2 scroll;
    MoveDirection move = MoveDirection::None;  // a navigation step this frame (already repeated)
    bool submit = false;
    bool cancel = false;
};

class EventSystem : public Component {
public:
    SceneObject* firstSelectedGameObject = nullptr;
    float pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    static void Reflect(TypeBuilder<EventSystem>& t);

    // The event system in charge: the last one enabled and still enabled.
    static EventSystem* Current();

    SceneObject* CurrentSelectedGameObject() const;
    // Deselects the old object and selects the new one (sending the events). A call made while a
    // selection is in progress is ignored with a warning.
    void SetSelectedGameObject(SceneObject* selected, BaseEventData* data = nullptr);
    bool AlreadySelecting() const { return selecting_; }

    // Runs one frame of input. True while a pointer gesture that began on the UI is in progress.
    bool Process(const UiFrameInput& input);
    // Whether the pointer gesture in progress began on the UI.
    bool PointerGestureOwned() const { return data_.pressed && pressOnUi_; }
    // The topmost element catching input under a screen point, over every root canvas.
    static SceneObject* RaycastTop(Vector2 screen);
    bool IsPointerOverGameObject() const { return hovered_ != nullptr; }
    const PointerEventData& PointerData() const { return data_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PointerDown(Vector2 p);
    void PointerMove(Vector2 p);
    void PointerUp(Vector2 p);
    void UpdateHover(SceneObject* over);
    void Navigate(const UiFrameInput& in);
    bool Alive(SceneObject* o) const;
    // Drops pointers of the pointer data whose objects were destroyed since they were stored.
    void ForgetDestroyed();
    void RememberIds();

    InstanceId selectedId_ = 0;
    SceneObject* hovered_ = nullptr;
    InstanceId hoveredId_ = 0;
    PointerEventData data_;
    InstanceId dataIds_[4] = {0, 0, 0, 0};  // enter, press, raw press, drag
    bool pressOnUi_ = false;
    bool selecting_ = false;
};

}  // namespace engine
