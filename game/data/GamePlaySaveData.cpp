/*
 * Moves progress and settings between the live objects and the PlayerPrefsForJsonData store.
 * Saving first has the level controller and GameSetting put their values into the store, then
 * writes it with Save; loading runs the other way, Load first and then each side reads its values
 * back. Without a level controller the progress steps are skipped and the settings are still
 * handled.
 */
#include "game/data/GamePlaySaveData.h"

#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Time.h"
#include "game/core/ILevelController.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"

namespace Quillon::Library {

namespace {

// What the stored settings know about their writes (the same words for every save problem).
void NoteSaveProblem() {
    const engine::StoredSettings& store = engine::StoredSettings::Current();
    // A reason given by the store wins over the general wording; with no problem found,
    // saveProblem keeps its earlier value.
    if (!store.Writable() || !store.WriteProblem().empty())
        GamePlaySaveData::saveProblem = store.WriteProblem().empty() ? "the save can't be written" : store.WriteProblem();
}

}  // namespace

static ILevelController* LevelController() {
    ILevelController* c = ILevelController::Current();
    if (!c) engine::Log::Warning("[GamePlaySaveData] no level controller is loaded; only the settings are saved");
    return c;
}

void GamePlaySaveData::LoadData(int slotIndex) {
    if (hasLoadData) return;
    // Set before any work, so later calls return at once, whatever their slot and however this
    // load ends.
    hasLoadData = true;
    // A folder that can't be written (or another copy's) is known before anything is saved.
    NoteSaveProblem();
    ILevelController* game = LevelController();
    if (PlayerPrefsForJsonData::Load(slotIndex)) {
        if (game) game->RestoreProgress();
        GameSetting::Instance()->GetData();
        return;
    }
    engine::Log::Info("[GamePlaySaveData] Create New Game");
    if (game) {
        game->ResetStoredProgress();
        game->StoreProgress();
    }
    GameSetting::Instance()->language = GameSetting::FirstRunLanguage();
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
    GameSetting::Instance()->SetData();
    if (!PlayerPrefsForJsonData::Save()) NoteSaveProblem();
}

bool GamePlaySaveData::SaveData() {
    if (ILevelController* game = LevelController()) game->StoreProgress();
    GameSetting::Instance()->SetData();
    if (!PlayerPrefsForJsonData::Save()) {
        NoteSaveProblem();
        engine::Log::Warning("[GamePlaySaveData] The game was not saved: {0}", saveProblem);
        return false;
    }
    engine::Log::Info("[GamePlaySaveData] Save Game");
    return true;
}

std::string GamePlaySaveData::TakeSaveNotice() {
    // Asking while there is no problem does not use up the notice, so a later failure is still
    // reported.
    if (saveProblem.empty() || saveNoticeTaken) return {};
    saveNoticeTaken = true;
    const std::string notice = "Your progress can't be saved: " + saveProblem;
    engine::Log::Warning("[GamePlaySaveData] {0}", notice);
    return notice;
}

void GamePlaySaveData::CheckTimeSaveData() {
    float now = engine::Time::RealtimeSinceStartup();
    // After a save at 10.0, a call at 10.4 only sets neededSave, while one at 11.0 saves. As
    // saveTime starts at 0, calls in the first second of the run are put off too.
    if (now - saveTime < 1.0f) {
        neededSave = true;
        return;
    }
    saveTime = now;
    SaveData();
}

void GamePlaySaveData::CheckNeededSaveToSaveData() {
    if (neededSave) SaveData();
}

void GamePlaySaveData::DeleteData(int slotIndex) {
    PlayerPrefsForJsonData::Delete(slotIndex);
    if (ILevelController* game = LevelController()) {
        // Resetting comes first, so that StoreProgress puts a new game's values in the store and
        // not the old progress.
        game->ResetStoredProgress();
        game->StoreProgress();
    }
    engine::Log::Info("[GamePlaySaveData] Delete Save Game");
}

void GamePlaySaveData::ResetForTests() {
    saveTime = 0.0f;
    neededSave = false;
    hasLoadData = false;
    saveProblem.clear();
    saveNoticeTaken = false;
}

}  // namespace Quillon::Library
