/*
 * Moves progress and settings between the live objects and the save document. Saving runs in two
 * steps: the level controller and GameSetting put their values into the document, then
 * PlayerPrefsForJsonData::Save is called. Without a level controller the progress steps are
 * skipped and the settings are still handled.
 */
#include "game/data/GamePlaySaveData.h"

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "game/core/ILevelController.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"

namespace Quillon::Library {

static ILevelController* LevelController() {
    ILevelController* c = ILevelController::Current();
    if (!c) engine::Log::Warning("[GamePlaySaveData] no level controller is loaded; only the settings are saved");
    return c;
}

void GamePlaySaveData::LoadData(int slotIndex) {
    if (hasLoadData) return;
    // Set before the outcome is known, so later calls return at once, even for another slot or
    // when a new game was made.
    hasLoadData = true;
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
    // SetData sends no events, so unlike the loading branch a new game announces no settings from
    // here.
    GameSetting::Instance()->SetData();
    PlayerPrefsForJsonData::Save();
}

void GamePlaySaveData::SaveData() {
    if (ILevelController* game = LevelController()) game->StoreProgress();
    GameSetting::Instance()->SetData();
    // Must come last, or the document would lack the values stored just above.
    PlayerPrefsForJsonData::Save();
    engine::Log::Info("[GamePlaySaveData] Save Game");
}

void GamePlaySaveData::CheckTimeSaveData() {
    float now = engine::Time::RealtimeSinceStartup();
    // After a save at 10.0 s, a request at 10.4 s is refused and one at 11.0 s goes through.
    // saveTime starts at 0, so requests in the first second are refused too.
    if (now - saveTime < 1.0f) {
        neededSave = true;
        return;
    }
    saveTime = now;
    SaveData();
}

// Bypasses the one-second limit and leaves saveTime unchanged.
void GamePlaySaveData::CheckNeededSaveToSaveData() {
    if (neededSave) SaveData();
}

void GamePlaySaveData::DeleteData(int slotIndex) {
    PlayerPrefsForJsonData::Delete(slotIndex);
    if (ILevelController* game = LevelController()) {
        game->ResetStoredProgress();
        game->StoreProgress();
    }
    engine::Log::Info("[GamePlaySaveData] Delete Save Game");
}

void GamePlaySaveData::ResetForTests() {
    saveTime = 0.0f;
    neededSave = false;
    hasLoadData = false;
}

}  // namespace Quillon::Library
