// One player's controller: the key codes of its six role buttons and its settings button, and its
// axes ("Horizontal 1" ... for player 0).
#pragma once

#include "engine/input/KeyCode.h"
#include "game/library/AxisName.h"

namespace Quillon::Library {

class JoystickController {
public:
    int id = 0;  // the player index, 0-based
    engine::KeyCode buttonA = engine::KeyCode::JoystickButton0;
    engine::KeyCode buttonB = engine::KeyCode::JoystickButton1;
    engine::KeyCode buttonY = engine::KeyCode::JoystickButton2;
    engine::KeyCode buttonX = engine::KeyCode::JoystickButton3;
    engine::KeyCode buttonL = engine::KeyCode::JoystickButton4;
    engine::KeyCode buttonR = engine::KeyCode::JoystickButton5;
    engine::KeyCode buttonSetting = engine::KeyCode::Escape;

    void Init(int id, engine::KeyCode buttonA, engine::KeyCode buttonB, engine::KeyCode buttonY,
              engine::KeyCode buttonX, engine::KeyCode buttonL, engine::KeyCode buttonR);

    // `code` is a role code (button 0..5 of any pad): this controller's key for the role. False for
    // any other code.
    bool ToJoystickButton(engine::KeyCode& realkeyCode, engine::KeyCode code) const;
    bool GetKey(engine::KeyCode code) const;
    bool GetKeyUp(engine::KeyCode code) const;
    bool GetKeyDown(engine::KeyCode code) const;
    float GetAxis(AxisType axis) const;
    bool AnyKeyDown() const;
    void Vibrate(float time);
    void StopVibration() {}
};

}  // namespace Quillon::Library
