// Watches the UI event system so that keys and controllers always have something to work:
//   - when the selection is lost (a press on empty space), the last selected button is selected
//     again;
//   - on a desktop or console (not on a touch phone, where a portrait screen shows no focus), a
//     selection that is gone, hidden, switched off or covered by another screen moves to the top
//     screen's default button (or its first reachable button); a screen without a default button
//     (the play screen, where the keys steer the builder) and a screen without buttons (loading)
//     leave nothing selected, so Enter presses nothing under them;
//   - Escape or the controller's B goes back on the top screen (BaseUI::OnBack).
#pragma once

#include "engine/core/InstanceId.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class EventSystem;
}  // namespace engine

class UIEventSystem : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UIEventSystem>& t) {}
    // The last button that was selected; none once it is destroyed.
    engine::Button* previousButton() const;

    // Moves the selection to the top screen's default when the current one can't be worked; true
    // when it changed anything.
    bool KeepFocus();
    // Sends Back to the top screen; true when a screen took it.
    static bool GoBack();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::EventSystem* Events();

    engine::EventSystem* eventSystem_ = nullptr;
    engine::InstanceId eventSystemId_ = 0;
    engine::Button* previous_ = nullptr;
    engine::InstanceId previousId_ = 0;
};
