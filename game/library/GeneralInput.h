// The base input object behind InputAdaptor: one player whose axes are the single-player axes and
// whose keys are read as they are, whatever player index is asked for.
#pragma once

#include <array>
#include <string>

#include "engine/input/KeyCode.h"
#include "game/library/AxisName.h"

namespace Quillon::Library {

class GeneralInput {
public:
    virtual ~GeneralInput() = default;

    // The role codes A, B, Y, X, L, R: buttons 0 to 5 of any pad.
    static inline const std::array<engine::KeyCode, 6> buttonsKeyCode = {
        engine::KeyCode::JoystickButton0, engine::KeyCode::JoystickButton1, engine::KeyCode::JoystickButton2,
        engine::KeyCode::JoystickButton3, engine::KeyCode::JoystickButton4, engine::KeyCode::JoystickButton5};
    static inline const std::array<std::string, 6> buttonsName = {"A", "B", "X", "Y", "L", "R"};

    int maxPlayer = 1;

    virtual void Update(float pDeltaTime) {}
    virtual bool AreControllersReady(int playerCount) { return GetControllerCount() >= playerCount; }
    virtual int GetControllerCount() { return maxPlayer; }
    virtual void ResetAxis();
    virtual float GetAxis(AxisType axis, int index, AxisButtonTriggerType buttonTriggerType);
    virtual bool GetKey(engine::KeyCode joystickButtonCode, int index);
    virtual bool GetKeyUp(engine::KeyCode joystickButtonCode, int index);
    virtual bool GetKeyDown(engine::KeyCode joystickButtonCode, int index);
    virtual void Vibrate(float time, int index);
    virtual void VibrateAll(float time);
    virtual bool AnyKeyDown();

    // The platform's value of a named axis (0 without an input service).
    static float PlatformAxis(const std::string& name);
    static bool PlatformKey(engine::KeyCode code);
    static bool PlatformKeyDown(engine::KeyCode code);
    static bool PlatformKeyUp(engine::KeyCode code);
};

}  // namespace Quillon::Library
