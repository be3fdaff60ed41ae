// The screens and the save code find the level controller through ILevelController; with the
// fixture's test controller (a stand-in for the concrete one) it must be the same object
// GamePlayBase::Current() finds, and read its members as they are now.
#include "support/FlowFixture.h"

#include "game/core/ILevelController.h"

using namespace Quillon::Library;
using flowtest::FlowWithAStandInController;

TEST_F(FlowWithAStandInController, TheInterfaceFindsTheSameTestControllerAndNoneWhenItIsOff) {
    EXPECT_EQ(ILevelController::Current(), nullptr) << "no controller in the scenes yet";
    GamePlayBase* g = MakeMainObject(10, 4);
    ASSERT_EQ(GamePlayBase::Current(), g);
    EXPECT_EQ(ILevelController::Current(), static_cast<ILevelController*>(g));

    g->SetEnabled(false);
    EXPECT_EQ(ILevelController::Current(), nullptr) << "a disabled controller is not the current one";
    g->SetEnabled(true);
    g->Owner().SetActive(false);
    EXPECT_EQ(ILevelController::Current(), nullptr) << "nor one on an inactive object";
    g->Owner().SetActive(true);
    EXPECT_EQ(ILevelController::Current(), static_cast<ILevelController*>(g));
}

TEST_F(FlowWithAStandInController, TheInterfaceReadsTheTestControllersProgressAndSavesThroughIt) {
    GamePlayBase* g = MakeMainObject(10, 4);
    ILevelController* level = ILevelController::Current();
    ASSERT_NE(level, nullptr);
    g->levelIndex = 6;
    g->albumProgress = 6;
    g->displayLevel = 7;
    const ILevelController::Progress p = level->CurrentProgress();
    EXPECT_EQ(p.levelCount, 10);
    EXPECT_EQ(p.albumProgress, 6);
    EXPECT_EQ(p.displayLevel, 7);
    EXPECT_EQ(level->CurrentLevelName(), g->LevelName());

    // Stored through the interface, reset, restored: the controller's own save members round-trip.
    level->StoreProgress();
    level->ResetStoredProgress();
    EXPECT_EQ(g->levelIndex, 0);
    level->RestoreProgress();
    EXPECT_EQ(g->levelIndex, 6);
    EXPECT_EQ(g->albumProgress, 6);
}
