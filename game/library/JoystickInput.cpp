/*
 * Keeps one controller per player, built from a table of key codes, and passes each query to the
 * controller at the player index. The constructor sets up one player; calling Init again rebuilds
 * the list for another count. An index without a controller reads as not pressed or 0, except for
 * axes with a single player.
 */
#include "game/library/JoystickInput.h"

#include <algorithm>

namespace Quillon::Library {

using engine::KeyCode;

const std::array<std::array<KeyCode, 6>, 4> JoystickInput::keyCode = {{
    {KeyCode::JoystickButton0, KeyCode::JoystickButton1, KeyCode::JoystickButton2, KeyCode::JoystickButton3,
     KeyCode::JoystickButton4, KeyCode::JoystickButton5},
    {KeyCode::Joystick1Button0, KeyCode::Joystick1Button1, KeyCode::Joystick1Button2, KeyCode::Joystick1Button3,
     KeyCode::Joystick1Button4, KeyCode::Joystick1Button5},
    {KeyCode::Joystick2Button0, KeyCode::Joystick2Button1, KeyCode::Joystick2Button2, KeyCode::Joystick2Button3,
     KeyCode::Joystick2Button4, KeyCode::Joystick2Button5},
    {KeyCode::Joystick3Button0, KeyCode::Joystick3Button1, KeyCode::Joystick3Button2, KeyCode::Joystick3Button3,
     KeyCode::Joystick3Button4, KeyCode::Joystick3Button5},
}};

JoystickInput::JoystickInput() {
    maxPlayer = 1;
    Init(maxPlayer);
}

void JoystickInput::Init(int players) {
    // The table has four rows; more players than that would have no buttons.
    maxPlayer = std::clamp(players, 0, static_cast<int>(keyCode.size()));
    // Emptying the list first keeps each controller's id equal to its position when Init runs
    // again. Pointers from an earlier Controller call do not outlive this.
    listJoystickController.clear();
    for (int i = 0; i < maxPlayer; ++i) {
        const auto& row = keyCode[i];
        JoystickController c;
        // Columns are passed by position, so the table's column order and the parameter order of
        // JoystickController::Init must change together.
        c.Init(i, row[0], row[1], row[2], row[3], row[4], row[5]);
        listJoystickController.push_back(c);
    }
}

// Gives null for an index outside the list, which callers must test before use.
const JoystickController* JoystickInput::Controller(int index) const {
    if (index < 0 || index >= static_cast<int>(listJoystickController.size())) return nullptr;
    return &listJoystickController[index];
}

float JoystickInput::GetAxis(AxisType axis, int index, AxisButtonTriggerType buttonTriggerType) {
    // One player reads the unnumbered axis whatever the index, while keys still need index 0. With
    // two players, index 1 reads "Horizontal 2".
    if (maxPlayer == 1) return PlatformAxis(AxisName::GetAxisName(axis));
    const JoystickController* c = Controller(index);
    return c ? c->GetAxis(axis) : 0.0f;
}

bool JoystickInput::GetKey(KeyCode code, int index) {
    const JoystickController* c = Controller(index);
    return c && c->GetKey(code);
}

bool JoystickInput::GetKeyUp(KeyCode code, int index) {
    const JoystickController* c = Controller(index);
    return c && c->GetKeyUp(code);
}

bool JoystickInput::GetKeyDown(KeyCode code, int index) {
    const JoystickController* c = Controller(index);
    return c && c->GetKeyDown(code);
}

bool JoystickInput::AnyKeyDown() {
    // maxPlayer and the list are both public and can differ, so the smaller count bounds the loop.
    int n = std::min<int>(maxPlayer, static_cast<int>(listJoystickController.size()));
    for (int i = 0; i < n; ++i)
        if (listJoystickController[i].AnyKeyDown()) return true;
    return false;
}

}  // namespace Quillon::Library
