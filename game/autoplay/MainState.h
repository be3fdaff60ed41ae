// The main process's state as the bot and the run record see it.
#pragma once

#include <optional>

#include "game/flow/MainProcessManager.h"

// The state the main process is in now, or none before it runs (or without a main scene).
inline std::optional<Quillon::Library::MainProcessState> CurrentMainState() {
    using State = Quillon::Library::MainProcessState;
    auto* process = Quillon::Library::MainProcessManager::Current();
    if (!process) return std::nullopt;
    for (int s = int(State::GAME_INIT); s <= int(State::GAME_CLEAR); ++s)
        if (process->GetStateMachine().IsState(State(s))) return State(s);
    return std::nullopt;
}
