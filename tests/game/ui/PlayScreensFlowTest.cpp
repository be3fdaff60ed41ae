// The main process opening the play and result screens: each state sets its screens up afresh as
// it opens them, so a screen reused from an earlier level shows this level's numbers and takes a
// press at once.
#include "support/FlowFixture.h"

#include "game/flow/MainProcessStates.h"
#include "game/ui/PlayScreensRegistration.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIGameClear.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITapToStart.h"
#include "engine/ui/Text.h"

using namespace Quillon::Library;
using flowtest::FlowWithAStandInController;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

TEST_F(FlowWithAStandInController, EachStateSetsUpTheScreensItOpens) {
    RegisterPlayScreenComponents();
    MakeMainObject();
    Frames(3);
    level_->displayLevel = 5;
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    ASSERT_EQ(State(), "TAP_TO_START");
    UIManager* ui = UIManager::Instance();
    auto* hud = ui->LoadUI<UIGamePlay>("UIGamePlay");
    auto* tap = ui->LoadUI<UITapToStart>("UITapToStart");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(hud->Owner().ActiveSelf());
    EXPECT_EQ(hud->textCurrentLevel->GetText(), "5");
    EXPECT_EQ(hud->textNextLevel->GetText(), "6");
    tap->OnStartGame();
    Frames(2);
    ASSERT_EQ(State(), "START_GAME");

    // A failure: the HUD goes, the failure screen is written.
    EventManager::Notify(QnEventType::GAME_OVER);
    Frames(2);
    ASSERT_EQ(State(), "GAME_OVER");
    auto* over = ui->LoadUI<UIGameOver>("UIGameOver");
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(hud->Owner().ActiveSelf());
    EXPECT_TRUE(over->Owner().ActiveSelf());
    over->textLevelProgress->SetText("-");
    over->Restart();
    RunUntil("TAP_TO_START");
    // Within two seconds of the first tap the same screen takes a tap again: Init cleared its guard.
    EXPECT_FALSE(tap->hasPress);
    tap->OnStartGame();
    Frames(2);
    ASSERT_EQ(State(), "START_GAME");
    EventManager::Notify(QnEventType::GAME_OVER);
    Frames(2);
    EXPECT_EQ(over->textLevelProgress->GetText(), "0.0%") << "written again on the second failure";
    EXPECT_FALSE(over->hasPress);

    // A clear: the screen is set up hidden; its guard is fresh for each clear.
    over->Restart();
    RunUntil("TAP_TO_START");
    tap->OnStartGame();
    Frames(2);
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(2);
    ASSERT_EQ(State(), "GAME_CLEAR");
    auto* clear = ui->LoadUI<UIGameClear>("UIGameClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->Owner().ActiveSelf()) << "shown only after the advert step";
    EXPECT_TRUE(clear->UI_Mobile->ActiveSelf());
    clear->hasPress = true;  // as if pressed on an earlier clear, moments ago
    level_->levelIndex = 0;
    EventManager::Notify(QnEventType::RESTART);
    RunUntil("TAP_TO_START");
    tap->OnStartGame();
    Frames(2);
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(2);
    ASSERT_EQ(State(), "GAME_CLEAR");
    EXPECT_FALSE(clear->hasPress);
}
