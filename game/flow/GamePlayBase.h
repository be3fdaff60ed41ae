// The level controller's base: the player's place in the level sequence (designed levels first,
// then the random stages for ever with rotating colour groups), the answers to the flow events, and
// the saved progress. It sits on the same object as MainProcessManager in the main scene; the
// concrete controller implements Load. The screens and the save code below the flow reach it
// through ILevelController.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/core/ILevelController.h"

namespace Quillon::Library {

class MainProcessManager;

class GamePlayBase : public engine::Component, public ILevelController {
public:
    MainProcessManager* mainProcessManager = nullptr;
    int levelIndex = 0;
    int maxLevel = 0;
    int randomLevelIndex = 0;
    int randomLevelMax = 0;
    int randomColorIndex = 0;
    int randomColorMax = 3;
    int displayLevel = 1;
    bool isEndGame = false;
    // Highest levelIndex ever saved; album pictures below it are unlocked.
    int albumProgress = 0;
    // Developer option: keep the authored levelIndex instead of the saved progress.
    bool useLevelIndex = false;

    // The level controller of the loaded scenes (the first active one), or none.
    static GamePlayBase* Current();

    // A level of the player's own (made from their model, kept in the levels folder beside the
    // save): while one is chosen every load plays it instead of the level sequence, and its clear
    // does not move the sequence on.
    struct OwnLevel {
        std::string archive;       // the level archive's file
        std::string templateName;  // the template inside it
        std::string size;          // its stage: "S", "M" or "L"
        int colorGroupID = 1;
    };
    static void ChooseOwnLevel(std::optional<OwnLevel> level);
    static const std::optional<OwnLevel>& ChosenOwnLevel();
    // What the title says once when the player's model could not be made into a level ("" for
    // nothing); taken by the title as it shows.
    static void SetOwnLevelNotice(std::string notice);
    static std::string TakeOwnLevelNotice();

    bool isPlaying() const;
    void ToNextLevel();
    // Moves past a level that could not be loaded, as a clear would but without counting it: the
    // shown level number stays and nothing is saved.
    void SkipLevel();
    // Levels skipped since the controller was made (the run's summary).
    int levelsSkipped = 0;
    void GetCurrentLevel(int& levelPrefabID, std::string& size, int& colorGroupID) const;
    std::string LogLevelName() const;

    virtual void Load(std::function<void()> doneCallback) = 0;
    virtual void Unload();
    virtual void StartGame();
    virtual void EnterGame();
    virtual void PauseGame() {}
    virtual void OnGameOver(const std::any& obj);
    virtual void OnGameClear(const std::any& obj);
    virtual void OnNextLevel(const std::any& obj);
    virtual void OnRestart(const std::any& obj);
    virtual void OnTitleMenu(const std::any& obj);
    virtual std::string LevelName() const;
    virtual int LevelProgress() const { return 0; }
    // Fireworks over the finished model (the concrete controller draws them).
    virtual void ShowFirework(bool enable) {}
    // Whether the camera has finished its end-of-level flight (the clear state waits for it).
    virtual bool EndCutFinished() const { return true; }
    // The loaded level's built and total block counts (the concrete controller reads its level;
    // 0 while no level is loaded).
    virtual int CurrentBlocks() const { return 0; }
    virtual int TotalBlocks() const { return 0; }

    // Saved progress.
    void ResetProgress();  // the values of a new game
    void NewData();
    void SetData();
    void GetData();

    // ILevelController: the members above, as the lower folders see them.
    Progress CurrentProgress() const override { return {maxLevel, albumProgress, displayLevel}; }
    std::string CurrentLevelName() const override { return LevelName(); }
    int BuiltBlockCount() const override { return CurrentBlocks(); }
    int LevelBlockCount() const override { return TotalBlocks(); }
    void EnterLevel() override { EnterGame(); }
    void BeginLevel() override { StartGame(); }
    void StoreProgress() override { SetData(); }
    void RestoreProgress() override { GetData(); }
    void ResetStoredProgress() override { ResetProgress(); }

    static void Reflect(engine::TypeBuilder<GamePlayBase>& t) {
        t.Field("levelIndex", &GamePlayBase::levelIndex)
            .Field("randomColorMax", &GamePlayBase::randomColorMax)
            .Field("displayLevel", &GamePlayBase::displayLevel)
            .Field("useLevelIndex", &GamePlayBase::useLevelIndex);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Runs `action` at once (the save behind the next-level button) and ends.
    engine::Routine ShowSaveingInfo(std::function<void()> action);

private:
    engine::Routine RequestGameOver();

    // A place in the level sequence.
    struct Place {
        int levelIndex = 0, randomLevelIndex = 0, randomColorIndex = 0, displayLevel = 1;
        bool operator==(const Place&) const = default;
    };
    Place CurrentPlace() const { return {levelIndex, randomLevelIndex, randomColorIndex, displayLevel}; }
    void GoTo(const Place& p);
    // The level of the last clear and where the sequence went on to: RESTART on the clear screen
    // plays the first again while the save keeps the second (`ahead_`, also what the title goes on
    // with if the player leaves the level played again).
    std::optional<Place> cleared_, afterClear_, ahead_;
};

}  // namespace Quillon::Library
