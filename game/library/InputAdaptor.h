// The game's view of controller input for up to four players: named axes, the six role buttons per
// player, an any-key query and vibration. Every operation forwards to the input object, a
// JoystickInput for one player made when the adaptor is created.
#pragma once

#include <memory>

#include "game/core/MonoBehaviorSingleton.h"
#include "game/library/GeneralInput.h"

namespace Quillon::Library {

class InputAdaptor : public MonoBehaviorSingleton<InputAdaptor> {
public:
    std::unique_ptr<GeneralInput> input;

    int GetControllerCount() { return input->GetControllerCount(); }
    bool IsOnlyOnePlayer() { return GetControllerCount() == 1; }
    bool AreControllersReady(int playerCount) { return input->AreControllersReady(playerCount); }
    void ResetAxis() { input->ResetAxis(); }
    float GetAxis(AxisType axis, int index = 0,
                  AxisButtonTriggerType buttonTriggerType = AxisButtonTriggerType::DISCONTINUOUS) {
        return input->GetAxis(axis, index, buttonTriggerType);
    }
    bool GetKey(engine::KeyCode joystickButtonCode, int index = 0) { return input->GetKey(joystickButtonCode, index); }
    bool GetKeyUp(engine::KeyCode joystickButtonCode, int index = 0) {
        return input->GetKeyUp(joystickButtonCode, index);
    }
    bool GetKeyDown(engine::KeyCode joystickButtonCode, int index = 0) {
        return input->GetKeyDown(joystickButtonCode, index);
    }
    void Vibrate(float time, int index) { input->Vibrate(time, index); }
    void VibrateAll(float time) { input->VibrateAll(time); }
    bool AnyKeyDown() { return input->AnyKeyDown(); }
    void SetDirectionButtonAsAxis(bool isDirectionButtonAsAxis) {}

    static void Reflect(engine::TypeBuilder<InputAdaptor>& t) {}

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Quillon::Library
