// The game's top-level flow: title, load, tap to start, play, failure or clear, and load again.
// It sits on the same object as the level controller in the main scene.
#pragma once

#include <string>

#include "game/core/ProcessManagerBase.h"

namespace Quillon::Library {

enum class MainProcessState : int {
    GAME_INIT = 0,
    MENU = 1,
    LOAD = 2,
    TAP_TO_START = 3,
    START_GAME = 4,
    GAME_OVER = 5,
    GAME_CLEAR = 6,
};
// "MENU" for MENU (what log lines and the summary show).
const char* ToString(MainProcessState state);

class MainProcessManager : public ProcessManagerBase<MainProcessState> {
public:
    using State = MainProcessState;

    static const char* StateName(State state) { return ToString(state); }
    // The current state's name ("MENU"); empty before the first state is entered.
    std::string CurrentStateName() const;
    // The manager of the loaded scenes, or none.
    static MainProcessManager* Current();

protected:
    // Registers one new instance of each state and starts in GAME_INIT.
    void OnEnable() override;
    // Steps the machine; then tells the player, once, when the progress can't be saved.
    void OnUpdate() override;

private:
    bool registered_ = false;
};

}  // namespace Quillon::Library
