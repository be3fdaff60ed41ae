// One player's key map: the six role buttons (pad buttons 0 to 5 of any pad by default, in the order
// A, B, Y, X, L, R) and the settings button (Escape).
#pragma once

#include "engine/input/KeyCode.h"

struct PlayerInputController {
    engine::KeyCode buttonA = engine::KeyCode::JoystickButton0;
    engine::KeyCode buttonB = engine::KeyCode::JoystickButton1;
    engine::KeyCode buttonY = engine::KeyCode::JoystickButton2;
    engine::KeyCode buttonX = engine::KeyCode::JoystickButton3;
    engine::KeyCode buttonL = engine::KeyCode::JoystickButton4;
    engine::KeyCode buttonR = engine::KeyCode::JoystickButton5;
    engine::KeyCode buttonSetting = engine::KeyCode::Escape;
};
