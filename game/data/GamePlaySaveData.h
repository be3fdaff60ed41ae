// Loading, saving and deleting the player's progress and settings, with saves throttled to one a
// second. The progress lives on the level controller, the settings in GameSetting.
#pragma once

namespace Quillon::Library {

class GamePlaySaveData {
public:
    static inline float saveTime = 0.0f;   // real time of the last throttled save
    static inline bool neededSave = false; // a throttled save was refused (stays set)
    static inline bool hasLoadData = false;

    // Once per run: the slot's document, or a new game saved at once.
    static void LoadData(int slotIndex);
    static void CheckTimeSaveData();
    static void CheckNeededSaveToSaveData();
    static void SaveData();
    static void DeleteData(int slotIndex);
    // Back to the state of a fresh run (tests).
    static void ResetForTests();
};

}  // namespace Quillon::Library
