// Keeps one button selected for keys and controllers, and limits navigation to one part of the
// screen (a panel opened over others) and back.
#pragma once

#include <vector>

#include "engine/core/InstanceId.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace Quillon::Library {

class ButtonTool {
public:
    // The button last selected through Select; none once it is destroyed.
    static engine::Button* curButton();
    // The buttons captured by ChangeButtonNavigation.
    static std::vector<engine::Button*>& AryButton();

    // The button on the event system's selected object; none when nothing (or no button) is selected.
    static engine::Button* CurrentSelectedButton();
    // Deselects the current button, selects `button` and sends it a select event, even when it is
    // the selected one already.
    static void Select(engine::Button* button);
    // Every button of the scene loses navigation, then the active ones on or under `root` navigate
    // automatically again.
    static void ChangeButtonNavigation(engine::SceneObject* root);
    // Every captured button navigates automatically again.
    static void RevertButtonNavigation();

private:
    static inline engine::Button* cur_ = nullptr;
    static inline engine::InstanceId curId_ = 0;
};

}  // namespace Quillon::Library
