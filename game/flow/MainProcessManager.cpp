/*
 * Sets up the state machine that carries the game from its first initialisation through menu,
 * loading and play to game over or clear, and names its states for the log. Each frame it also
 * passes on a pending save notice once no loading is in progress.
 */
#include "game/flow/MainProcessManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/data/GamePlaySaveData.h"
#include "game/flow/MainProcessStates.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"

namespace Quillon::Library {

namespace {
// Long enough to read the reason, too.
constexpr float SAVE_NOTICE_SECONDS = 5.0f;
constexpr int SAVE_NOTICE_ID = 40514;  // its row in the text table
}  // namespace

const char* ToString(MainProcessState state) {
    switch (state) {
        case MainProcessState::GAME_INIT: return "GAME_INIT";
        case MainProcessState::MENU: return "MENU";
        case MainProcessState::LOAD: return "LOAD";
        case MainProcessState::TAP_TO_START: return "TAP_TO_START";
        case MainProcessState::START_GAME: return "START_GAME";
        case MainProcessState::GAME_OVER: return "GAME_OVER";
        case MainProcessState::GAME_CLEAR: return "GAME_CLEAR";
    }
    // Reached only by a value outside the cases, such as a cast integer.
    return "UNKNOWN";
}

MainProcessManager* MainProcessManager::Current() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->FindFirstActive<MainProcessManager>() : nullptr;
}

// Finds the name by comparing the current state's pointer with each registered one. The search
// ends at GAME_CLEAR, so a state numbered above it would come back as an empty name.
std::string MainProcessManager::CurrentStateName() const {
    IState* current = stateMachine.CurrentState();
    if (!current) return {};
    for (int i = 0; i <= static_cast<int>(State::GAME_CLEAR); ++i)
        if (stateMachine.GetState(static_cast<State>(i)) == current) return StateName(static_cast<State>(i));
    return {};
}

void MainProcessManager::OnUpdate() {
    ProcessManagerBase::OnUpdate();
    // Not under the loading screen, which would cover the notice.
    if (stateMachine.IsState(State::GAME_INIT) || stateMachine.IsState(State::LOAD)) return;
    // Taken only after the early return above, so a notice raised during loading waits for a later
    // frame.
    if (std::string notice = GamePlaySaveData::TakeSaveNotice(); !notice.empty()) {
        // The log keeps the English reason; the player reads the notice in the game's language
        // (the English row names the reason in its {0}, the others say it in a word).
        std::string shown = Quillon::Library::LocalizationManager::Localized(SAVE_NOTICE_ID, notice);
        // A plain text replacement, not a format call: a translation without the placeholder
        // passes unchanged and stray braces can't throw.
        if (auto at = shown.find("{0}"); at != std::string::npos) shown.replace(at, 3, GamePlaySaveData::saveProblem);
        UIManager::Instance()->ShowSystemInfo(shown, SAVE_NOTICE_SECONDS);
    }
}

void MainProcessManager::OnEnable() {
    // Enabling can happen more than once; the states and the log listener must be added a single
    // time.
    if (registered_) return;
    registered_ = true;
    ProcessManagerBase::OnCreate();
    stateMachine.AddState(State::GAME_INIT, std::make_shared<Main_GameInit>(this));
    stateMachine.AddState(State::MENU, std::make_shared<Main_GameMenu>(this));
    stateMachine.AddState(State::LOAD, std::make_shared<Main_Load>(this));
    stateMachine.AddState(State::TAP_TO_START, std::make_shared<Main_TapToStart>(this));
    stateMachine.AddState(State::START_GAME, std::make_shared<Main_PlayGame>(this));
    stateMachine.AddState(State::GAME_OVER, std::make_shared<Main_GameOver>(this));
    stateMachine.AddState(State::GAME_CLEAR, std::make_shared<Main_GameClear>(this));
    // Attached before the initial state is set, so that entering it can be logged too.
    stateMachine.StateEntered.Add([this](IState*) { engine::Log::Info("[MainProcessManager] {0}", CurrentStateName()); });
    SetInitialState(State::GAME_INIT);
}

}  // namespace Quillon::Library
