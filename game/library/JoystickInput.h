// The input object the adaptor uses: one JoystickController per player. Player 1 uses buttons 0..5
// of any pad, players 2, 3 and 4 those of pads 1, 2 and 3.
#pragma once

#include <array>
#include <vector>

#include "game/library/GeneralInput.h"
#include "game/library/JoystickController.h"

namespace Quillon::Library {

class JoystickInput : public GeneralInput {
public:
    // Rows: players 1 to 4; columns: A, B, Y, X, L, R.
    static const std::array<std::array<engine::KeyCode, 6>, 4> keyCode;

    std::vector<JoystickController> listJoystickController;

    JoystickInput();
    void Init(int maxPlayer);

    float GetAxis(AxisType axis, int index, AxisButtonTriggerType buttonTriggerType) override;
    bool GetKey(engine::KeyCode joystickButtonCode, int index) override;
    bool GetKeyUp(engine::KeyCode joystickButtonCode, int index) override;
    bool GetKeyDown(engine::KeyCode joystickButtonCode, int index) override;
    bool AnyKeyDown() override;

private:
    const JoystickController* Controller(int index) const;
};

}  // namespace Quillon::Library
