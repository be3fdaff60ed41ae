/*
 * Checks the order in which levels are played: the designed stages first, then random stages under
 * rotating colour groups. The first three tests step the sequence by direct calls, while the last
 * two play through the state machine with events and run frames until the wanted state is reached.
 * They also pin when progress is saved, and how replaying a cleared level leaves the stored
 * progress alone. The two numbers given to MakeMainObject are the counts of designed and random
 * stages.
 */
#include "engine/core/Log.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "support/FlowFixture.h"

using namespace Quillon::Library;
using flowtest::FlowWithAStandInController;

TEST_F(FlowWithAStandInController, DesignedLevelsThenRandomStagesWithRotatingColours) {
    GamePlayBase* g = MakeMainObject(10, 4);
    int prefab = -1, group = -1;
    std::string size;
    // Index 9 is the last of ten designed stages; names count from 1, hence Level-10.
    g->levelIndex = 9;
    EXPECT_EQ(g->LogLevelName(), "Level-10");
    g->ToNextLevel();
    EXPECT_EQ(g->levelIndex, 10);
    EXPECT_EQ(g->randomLevelIndex, 0);
    EXPECT_EQ(g->LogLevelName(), "Level-11");
    g->GetCurrentLevel(prefab, size, group);
    EXPECT_EQ(prefab, 100);
    EXPECT_EQ(group, 11) << "colour index 0 uses the first alternative group";
    // Four steps go once round the four random stages, 0 -> 1 -> 2 -> 3 -> 0, and that wrap moves
    // the colour index from 0 to 1.
    for (int i = 0; i < 4; ++i) g->ToNextLevel();
    EXPECT_EQ(g->randomLevelIndex, 0);
    EXPECT_EQ(g->randomColorIndex, 1);
    EXPECT_EQ(g->LogLevelName(), "Level-11") << "every random stage reports the same name";
    g->GetCurrentLevel(prefab, size, group);
    EXPECT_EQ(group, 12);
    // Eight more steps are two more rounds, which take the colour index from 1 to 2 and back to 0.
    for (int i = 0; i < 8; ++i) g->ToNextLevel();
    EXPECT_EQ(g->randomColorIndex, 0) << "0 -> 1 -> 2 -> 0";
    // 13 is the number of steps taken: 1 + 4 + 8.
    EXPECT_EQ(g->displayLevel, 1 + 13) << "the shown level keeps counting";
    // An unknown colour index leaves the caller's group alone.
    g->randomColorIndex = 7;
    // A value that no group has here, so any write to it would be seen.
    group = 99;
    g->GetCurrentLevel(prefab, size, group);
    EXPECT_EQ(group, 99);
}

TEST_F(FlowWithAStandInController, DesignedLevelsUseTheirOwnRows) {
    GamePlayBase* g = MakeMainObject(10, 4);
    int prefab = 0, group = 0;
    std::string size;
    g->levelIndex = 4;
    g->GetCurrentLevel(prefab, size, group);
    EXPECT_EQ(prefab, 104);
    EXPECT_EQ(size, "M");
    // A designed stage uses its own group, 4 here, and not the alternatives 11 and 12 seen in the
    // random phase.
    EXPECT_EQ(group, 4);
}

TEST_F(FlowWithAStandInController, EmptyStageTableStartsInTheRandomPhase) {
    GamePlayBase* g = MakeMainObject(0, 2);
    // An index equal to maxLevel means that the designed stages are used up, which with an empty
    // table holds from the start.
    EXPECT_EQ(g->levelIndex, g->maxLevel);
    int prefab = 0, group = 0;
    std::string size;
    g->GetCurrentLevel(prefab, size, group);
    EXPECT_EQ(prefab, 100);
    EXPECT_EQ(group, 11);
    g->ToNextLevel();
    EXPECT_EQ(g->randomLevelIndex, 1);
}

TEST_F(FlowWithAStandInController, RestartReloadsWithoutSavingAndGameOverIsRequestedAtOnce) {
    GamePlayBase* g = MakeMainObject(10, 4);
    Frames(3);
    EXPECT_EQ(State(), "MENU");
    g->EnterGame();
    RunUntil("TAP_TO_START");
    g->StartGame();
    Frame();
    ASSERT_EQ(State(), "START_GAME");
    EXPECT_TRUE(g->isPlaying());
    // The state is still START_GAME at this point, so isPlaying has to look at this flag as well.
    g->isEndGame = true;
    EXPECT_FALSE(g->isPlaying()) << "the moment an attempt ends, play stops";
    engine::ScopedLogCapture log;
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_OVER);
    EXPECT_TRUE(manager_->GetStateMachine().IsChangingState()) << "the request is made before the handler returns";
    Frame();
    EXPECT_EQ(State(), "GAME_OVER");
    int loadsBefore = level_->loads;
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::RESTART);
    // Cleared inside the notification, before another frame has run.
    EXPECT_FALSE(g->isEndGame);
    RunUntil("TAP_TO_START");
    EXPECT_EQ(level_->loads, loadsBefore + 1);
    EXPECT_EQ(g->levelIndex, 0) << "a restart after a failure reloads the same level";
    EXPECT_TRUE(log->Contains("[Event] OnGameOver"));
    EXPECT_TRUE(log->Contains("[Event] OnRestart"));
    // The capture has been open since before the failure, so a save at either event would show
    // here.
    EXPECT_FALSE(log->Contains("[GamePlaySaveData] Save Game"));
}

TEST_F(FlowWithAStandInController, TheClearIsSavedAtOnceAndRestartFromTheClearScreenPlaysThatLevelAgain) {
    GamePlayBase* g = MakeMainObject(10, 4);
    Frames(3);
    g->EnterGame();
    RunUntil("TAP_TO_START");
    g->StartGame();
    Frame();
    engine::ScopedLogCapture log;
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_CLEAR);
    Frame();
    ASSERT_EQ(State(), "GAME_CLEAR");
    // The clear itself advances the sequence; NEXT_LEVEL later only loads the level it points at.
    EXPECT_EQ(g->levelIndex, 1);
    EXPECT_EQ(g->displayLevel, 2);
    EXPECT_TRUE(log->Contains("[GamePlaySaveData] Save Game")) << "the clear is saved when it happens";
    EXPECT_EQ(Quillon::Library::PlayerPrefsForJsonData::GetInt("levelIndex", -1), 1);
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::RESTART);
    RunUntil("TAP_TO_START");
    EXPECT_EQ(g->levelIndex, 0) << "the level just cleared, again";
    EXPECT_EQ(g->displayLevel, 1);
    // Whatever saves meanwhile keeps the clear.
    g->SetData();
    // SetData ran while the controller was back at level 0, yet storage must keep the 1 and 2 of
    // the clear, or a replay would cost the player progress.
    EXPECT_EQ(Quillon::Library::PlayerPrefsForJsonData::GetInt("levelIndex", -1), 1);
    EXPECT_EQ(Quillon::Library::PlayerPrefsForJsonData::GetInt("displayLevel", -1), 2);
    // Cleared again: on to the same next level as the first time, then NEXT.
    g->StartGame();
    Frame();
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_CLEAR);
    Frame();
    // Counted on from the replayed level 0, so the result is 1 again and not 2.
    EXPECT_EQ(g->levelIndex, 1);
    EXPECT_EQ(g->displayLevel, 2);
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::NEXT_LEVEL);
    RunUntil("TAP_TO_START");
    EXPECT_EQ(g->levelIndex, 1);
    g->StartGame();
    Frame();
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_CLEAR);
    Frame();
    EXPECT_EQ(g->levelIndex, 2);
    // Leaving a level played again for the title goes on after it.
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::RESTART);
    RunUntil("TAP_TO_START");
    EXPECT_EQ(g->levelIndex, 1);
    Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::TITLE_MENU);
    RunUntil("MENU");
    // Level 1 was being replayed after its clear; going to the title drops the replay and returns
    // to the 2 and 3 which that clear had reached.
    EXPECT_EQ(g->levelIndex, 2);
    EXPECT_EQ(g->displayLevel, 3);
}
