/*
 * Keeps the player's place in the level sequence and answers the flow events by asking the main
 * process for its next state. A clear moves the place on and saves straight away, so the later
 * next-level event only has to load. Three remembered places (cleared_, afterClear_, ahead_) let a
 * cleared level be played again while the save keeps the further place. The tables turn the place
 * into a prefab, a size and a colour group, and GetData brings stored values into range before
 * they are used.
 */
#include "game/flow/GamePlayBase.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/ads_analytics/AnalyticsLog.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/data/SavedInt.h"
#include "game/data/StaticTables.h"
#include "game/core/EventManager.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"
#include "game/flow/MainProcessManager.h"
#include "game/services/LocalizationManager.h"

namespace Quillon::Library {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Listener = Quillon::Game::EventListener;
using State = MainProcessManager::State;

GamePlayBase* GamePlayBase::Current() {
    engine::World* w = engine::World::CurrentOrNull();
    return w ? w->FindFirstActive<GamePlayBase>() : nullptr;
}

// The main process is looked up on the same object; if there is none the pointer stays null, which
// isPlaying and Request both check for.
void GamePlayBase::OnCreate() {
    mainProcessManager = Owner().GetComponent<MainProcessManager>();
    Quillon::Game::AudioManager::Instance();
    Quillon::Game::EffectManager::Instance();
}

void GamePlayBase::OnStart() {
    EventManager::AddListener(QnEventType::GAME_OVER, Listener::Bind(this, &GamePlayBase::OnGameOver));
    EventManager::AddListener(QnEventType::GAME_CLEAR, Listener::Bind(this, &GamePlayBase::OnGameClear));
    EventManager::AddListener(QnEventType::RESTART, Listener::Bind(this, &GamePlayBase::OnRestart));
    EventManager::AddListener(QnEventType::NEXT_LEVEL, Listener::Bind(this, &GamePlayBase::OnNextLevel));
    EventManager::AddListener(QnEventType::TITLE_MENU, Listener::Bind(this, &GamePlayBase::OnTitleMenu));
}

// Mirrors OnStart pair by pair. An event added there needs its removal here, or the event manager
// keeps a listener bound to a destroyed controller.
void GamePlayBase::OnDestroy() {
    EventManager::RemoveListener(QnEventType::GAME_OVER, Listener::Bind(this, &GamePlayBase::OnGameOver));
    EventManager::RemoveListener(QnEventType::GAME_CLEAR, Listener::Bind(this, &GamePlayBase::OnGameClear));
    EventManager::RemoveListener(QnEventType::RESTART, Listener::Bind(this, &GamePlayBase::OnRestart));
    EventManager::RemoveListener(QnEventType::NEXT_LEVEL, Listener::Bind(this, &GamePlayBase::OnNextLevel));
    EventManager::RemoveListener(QnEventType::TITLE_MENU, Listener::Bind(this, &GamePlayBase::OnTitleMenu));
}

bool GamePlayBase::isPlaying() const {
    if (isEndGame || !mainProcessManager) return false;
    return mainProcessManager->GetStateMachine().IsState(State::START_GAME);
}

// Every state change of this controller goes through here, so a missing main process costs a
// warning and a request that does nothing, not a null access.
static void Request(MainProcessManager* m, State s) {
    if (m)
        m->ChangeState(s);
    else
        engine::Log::Warning("The level controller has no main process to ask for {0}", MainProcessManager::StateName(s));
}

namespace {
// Static, so the choice outlives any one controller and can be made before the level scene exists.
// Being local to the function, it is built on first use and does not depend on the order in which
// other statics are initialised.
std::optional<GamePlayBase::OwnLevel>& OwnLevelChoice() {
    static std::optional<GamePlayBase::OwnLevel> choice;
    return choice;
}
std::string& OwnLevelNotice() {
    static std::string notice;
    return notice;
}
}  // namespace

void GamePlayBase::ChooseOwnLevel(std::optional<OwnLevel> level) { OwnLevelChoice() = std::move(level); }
void GamePlayBase::SetOwnLevelNotice(std::string notice) { OwnLevelNotice() = std::move(notice); }
// Hands the text over and leaves an empty one behind, so a second call returns nothing and the
// notice shows once.
std::string GamePlayBase::TakeOwnLevelNotice() { return std::exchange(OwnLevelNotice(), {}); }
const std::optional<GamePlayBase::OwnLevel>& GamePlayBase::ChosenOwnLevel() { return OwnLevelChoice(); }

void GamePlayBase::Unload() {
    Quillon::Game::EffectManager::Instance()->Clear();
    engine::World::ReleaseUnusedAssets();
}

void GamePlayBase::EnterGame() { Request(mainProcessManager, State::LOAD); }

void GamePlayBase::StartGame() {
    Request(mainProcessManager, State::START_GAME);
    EventManager::Notify(QnEventType::GAMETIME_START);
}

// The action is taken by value so that the coroutine's frame owns it; a reference to the caller's
// temporary lambda could dangle by the time the body runs.
engine::Routine GamePlayBase::ShowSaveingInfo(std::function<void()> action) {
    if (action) action();
    co_return;
}

engine::Routine GamePlayBase::RequestGameOver() {
    Request(mainProcessManager, State::GAME_OVER);
    co_return;
}

void GamePlayBase::OnGameOver(const std::any&) {
    engine::Log::Info("[Event] OnGameOver");
    EventManager::Notify(QnEventType::GAMETIME_END);
    PauseGame();
    StartRoutine(RequestGameOver());
}

void GamePlayBase::OnGameClear(const std::any&) {
    engine::Log::Info("[Event] OnGameClear");
    EventManager::Notify(QnEventType::GAMETIME_END);
    // Logged before the sequence moves, since LogLevelName reads levelIndex: after ToNextLevel it
    // would name the following level.
    AnalyticsLog::Instance()->LogLevel(LogLevelName(), AnalyticsLog::LevelStatus::Clear);
    PauseGame();
    cleared_ = CurrentPlace();
    // The player's own level is played again and again; the sequence waits where it was.
    if (!ChosenOwnLevel()) ToNextLevel();
    afterClear_ = CurrentPlace();
    // Dropped before saving because SetData prefers ahead_ to the current place and would store
    // the old target of a level played again.
    ahead_.reset();
    // Saved at once: a quit, a crash or a closed browser tab on the clear screen keeps the clear.
    GamePlaySaveData::SaveData();
    Request(mainProcessManager, State::GAME_CLEAR);
}

void GamePlayBase::GoTo(const Place& p) {
    levelIndex = p.levelIndex;
    randomLevelIndex = p.randomLevelIndex;
    randomColorIndex = p.randomColorIndex;
    displayLevel = p.displayLevel;
}

// The place was already moved on by OnGameClear, so nothing advances here; doing it again would
// pass over a level.
void GamePlayBase::OnNextLevel(const std::any&) {
    engine::Log::Info("[Event] OnNextLevel");
    isEndGame = false;
    cleared_.reset();
    PauseGame();
    Unload();
    // Saves at most once a second.
    StartRoutine(ShowSaveingInfo([] { GamePlaySaveData::CheckTimeSaveData(); }));
    Request(mainProcessManager, State::LOAD);
}

void GamePlayBase::OnRestart(const std::any&) {
    engine::Log::Info("[Event] OnRestart");
    isEndGame = false;
    // From the clear screen: the level just cleared, unless something else (the developer
    // overlay's level picker) chose a level meanwhile.
    const bool onClearScreen =
        mainProcessManager && mainProcessManager->GetStateMachine().IsState(State::GAME_CLEAR);
    // Clearing index 4 leaves the place at 5. A restart then sets ahead_ to 5 and goes back to 4,
    // so SetData still stores 5. If the place no longer equals afterClear_, someone picked another
    // level and that choice stands.
    if (onClearScreen && cleared_ && afterClear_ && CurrentPlace() == *afterClear_) {
        ahead_ = afterClear_;
        GoTo(*cleared_);
    }
    cleared_.reset();
    PauseGame();
    Unload();
    Request(mainProcessManager, State::LOAD);
}

void GamePlayBase::OnTitleMenu(const std::any&) {
    isEndGame = false;
    cleared_.reset();
    // Leaving a cleared level played again: the title's PLAY goes on after it.
    if (ahead_) GoTo(*ahead_);
    ahead_.reset();
    PauseGame();
    Unload();
    Request(mainProcessManager, State::MENU);
}

// With maxLevel 10, a clear at index 9 gives 10, which stands for the random stages, and
// levelIndex then stays there. With randomLevelMax 3, the random index runs 0, 1, 2 and returns to
// 0 with the next colour; after the last colour the cycle starts over. displayLevel goes on
// counting throughout.
void GamePlayBase::ToNextLevel() {
    if (levelIndex < maxLevel) {
        levelIndex += 1;
        if (levelIndex >= maxLevel) {
            levelIndex = maxLevel;
            randomLevelIndex = 0;
        }
    } else if (levelIndex == maxLevel) {
        randomLevelIndex += 1;
        if (randomLevelIndex >= randomLevelMax) {
            randomLevelIndex = 0;
            randomColorIndex += 1;
            if (randomColorIndex >= randomColorMax) randomColorIndex = 0;
            engine::Log::Info("Color Gropu {0}", randomColorIndex);
        }
    }
    // Never wraps, however high a save took it.
    if (displayLevel < INT32_MAX) displayLevel += 1;
}

// Borrows the ordinary step and then puts the shown number back: at index 4 showing 5, the place
// becomes 5 and still shows 5.
void GamePlayBase::SkipLevel() {
    const int shown = displayLevel;
    ToNextLevel();
    displayLevel = shown;
    ++levelsSkipped;
}

// The results are written through the references. Without a stage table all three keep the
// caller's values, so they need sensible ones beforehand. The player's own level is not considered
// here.
void GamePlayBase::GetCurrentLevel(int& levelPrefabID, std::string& size, int& colorGroupID) const {
    auto* stages = StageInfoListDataManager::Instance();
    if (!stages) {
        engine::Log::Error("The stage table is not loaded");
        return;
    }
    if (levelIndex == maxLevel) {
        auto* randoms = RandomStageListDataManager::Instance();
        // Two lookups: the random index finds a row whose LevelID names the designed stage to
        // reuse. Without the random table, stage id 0 is used.
        int stageId = randoms ? randoms->Find(randomLevelIndex).LevelID : 0;
        const StageInfoListData& stage = stages->Find(stageId);
        levelPrefabID = stage.LevelPrefabID;
        size = stage.Size;
        // Only three colour groups exist per stage. A larger randomColorMax lets the index pass 2,
        // and colorGroupID then keeps the caller's value.
        switch (randomColorIndex) {
            case 0: colorGroupID = stage.ColorGroupID1; break;
            case 1: colorGroupID = stage.ColorGroupID2; break;
            case 2: colorGroupID = stage.ColorGroupID3; break;
            default: break;
        }
        return;
    }
    const StageInfoListData& stage = stages->Find(levelIndex);
    levelPrefabID = stage.LevelPrefabID;
    size = stage.Size;
    colorGroupID = stage.ColorGroupID;
}

// Counts from one, so index 0 is "Level-1". All random stages share one name, as levelIndex stays
// at maxLevel; displayLevel is the number that keeps growing.
std::string GamePlayBase::LogLevelName() const { return fmt::format("Level-{0}", levelIndex + 1); }

std::string GamePlayBase::LevelName() const {
    std::string format = LocalizationManager::Instance()->GetLocalizedString(40222);
    // The number in the digits of the language (Persian digits in Persian).
    const std::string number = LocalizationManager::LocalizedNumbers(std::to_string(displayLevel));
    try {
        // The pattern comes from the text table, so it can't be checked at compile time and a bad
        // one throws here.
        return fmt::format(fmt::runtime(format), number);
    } catch (const fmt::format_error&) {
        // A translation with a broken placeholder still shows something sensible.
        return format + " " + number;
    }
}

// Changes memory only; NewData also stores the result. ahead_ has to go too, or SetData would
// write that place instead of the fresh start.
void GamePlayBase::ResetProgress() {
    cleared_.reset();
    afterClear_.reset();
    ahead_.reset();
    levelIndex = 0;
    randomLevelIndex = 0;
    randomColorIndex = 0;
    displayLevel = 1;
    albumProgress = 0;
}

void GamePlayBase::NewData() {
    ResetProgress();
    SetData();
}

void GamePlayBase::SetData() {
    // A cleared level played again never takes the saved progress back.
    const Place p = ahead_ ? *ahead_ : CurrentPlace();
    PlayerPrefsForJsonData::SetInt("levelIndex", p.levelIndex);
    PlayerPrefsForJsonData::SetInt("displayLevel", p.displayLevel);
    PlayerPrefsForJsonData::SetInt("randomLevelIndex", p.randomLevelIndex);
    PlayerPrefsForJsonData::SetInt("randomColorIndex", p.randomColorIndex);
    // The stored album value only rises: with 7 stored, saving level 5 leaves it at 7, and saving
    // level 8 makes it 8 both in the store and in memory.
    if (PlayerPrefsForJsonData::GetInt("albumProgress", 0) < p.levelIndex) {
        PlayerPrefsForJsonData::SetInt("albumProgress", p.levelIndex);
        albumProgress = p.levelIndex;
    }
}

void GamePlayBase::GetData() {
    // These places belong to the progress being replaced; a leftover ahead_ would be written over
    // the loaded one at the next save.
    cleared_.reset();
    afterClear_.reset();
    ahead_.reset();
    // A save from a build with more levels, or one edited by hand, plays on the levels this build
    // has: every index is brought into the tables' range.
    auto* stages = StageInfoListDataManager::Instance();
    auto* randoms = RandomStageListDataManager::Instance();
    const int designed = stages ? stages->Count() : maxLevel;
    const int randomStages = randoms ? randoms->Count() : randomLevelMax;
    const std::string levels = fmt::format("this game's {0} designed levels", designed);
    if (!useLevelIndex) {
        // The upper bound is the count itself, not count minus one: the place after the last
        // designed level stands for the random stages. The random indices below are true row
        // numbers, hence minus one, with max keeping the range valid for an empty table.
        levelIndex = ReadSavedInt("levelIndex", {0, designed, 0, true, levels});
        displayLevel = ReadSavedInt("displayLevel", {1, INT32_MAX, 1, true, {}});
        randomLevelIndex = ReadSavedInt("randomLevelIndex", {0, std::max(0, randomStages - 1), 0, true, {}});
        randomColorIndex = ReadSavedInt("randomColorIndex", {0, std::max(0, randomColorMax - 1), 0, true, {}});
    }
    albumProgress = ReadSavedInt("albumProgress", {0, designed, 0, true, levels});
}

}  // namespace Quillon::Library
