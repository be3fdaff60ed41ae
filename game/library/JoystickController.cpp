/*
 * Turns role codes into this controller's own key codes and asks GeneralInput's platform helpers
 * about those. The three key queries share one lookup and differ only in the helper they call.
 * Axes need no lookup: the player index picks the name.
 */
#include "game/library/JoystickController.h"

#include "game/library/GeneralInput.h"
#include "game/library/PlatformUtility.h"

namespace Quillon::Library {

// The order is A, B, Y, X, L, R; the six codes have one type, so a swapped pair would still
// compile.
void JoystickController::Init(int id_, engine::KeyCode a, engine::KeyCode b, engine::KeyCode y, engine::KeyCode x,
                              engine::KeyCode l, engine::KeyCode r) {
    id = id_;
    buttonA = a;
    buttonB = b;
    buttonY = y;
    buttonX = x;
    buttonL = l;
    buttonR = r;
}

bool JoystickController::ToJoystickButton(engine::KeyCode& realkeyCode, engine::KeyCode code) const {
    // Must stay in the order of buttonsKeyCode, since a role is matched by position: with buttonB
    // set to Joystick1Button1, asking for JoystickButton1 gives Joystick1Button1.
    const engine::KeyCode roles[6] = {buttonA, buttonB, buttonY, buttonX, buttonL, buttonR};
    for (int i = 0; i < 6; ++i)
        if (code == GeneralInput::buttonsKeyCode[i]) {
            realkeyCode = roles[i];
            return true;
        }
    return false;
}

bool JoystickController::GetKey(engine::KeyCode code) const {
    engine::KeyCode real;
    // `real` has no value when the lookup fails; the && keeps it from being read then.
    return ToJoystickButton(real, code) && GeneralInput::PlatformKey(real);
}

bool JoystickController::GetKeyUp(engine::KeyCode code) const {
    engine::KeyCode real;
    return ToJoystickButton(real, code) && GeneralInput::PlatformKeyUp(real);
}

bool JoystickController::GetKeyDown(engine::KeyCode code) const {
    engine::KeyCode real;
    return ToJoystickButton(real, code) && GeneralInput::PlatformKeyDown(real);
}

float JoystickController::GetAxis(AxisType axis) const {
    return GeneralInput::PlatformAxis(AxisName::GetAxisName(axis, id));
}

// Only the A button counts here.
bool JoystickController::AnyKeyDown() const { return GeneralInput::PlatformKeyDown(buttonA); }

void JoystickController::Vibrate(float time) { PlatformUtility::LiteVibrate(); }

}  // namespace Quillon::Library
