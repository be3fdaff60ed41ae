// Loading, saving and deleting the player's progress and settings, with saves throttled to one a
// second. The progress lives on the level controller, the settings in GameSetting.
#pragma once

#include <string>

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
    // Saves now; false when the save did not reach storage.
    static bool SaveData();
    static void DeleteData(int slotIndex);

    // The player is told once a run when the progress cannot be kept: a save failed, or the save
    // folder could not be written or is another copy's when the save was loaded. The notice
    // ("Your progress can't be saved: <why>") the first time it is asked for after that; "" else.
    static std::string TakeSaveNotice();
    static inline std::string saveProblem;       // why the progress can't be saved ("" while it can)
    static inline bool saveNoticeTaken = false;
    // Back to the state of a fresh run (tests).
    static void ResetForTests();
};

}  // namespace Quillon::Library
