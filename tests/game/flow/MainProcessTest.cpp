/*
 * Plays the main states frame by frame: start-up, the title and above all the clear, where an
 * interstitial or the rating question may come before the clear screen. Events go out through
 * EventManager, and frames then run so that the state change and the waits can take place. The
 * fireworks count shows whether the clear screen has come, and the time scale whether the game is
 * held for an ad. Frames are a thirtieth of a second long unless a test passes another length.
 */
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "support/FlowFixture.h"
#include "game/ads_analytics/QnIronsource.h"
#include "game/data/GameSetting.h"
#include "game/flow/MainProcessStates.h"
#include "game/ui/UIManager.h"

using namespace Quillon::Library;
using flowtest::FlowWithAStandInController;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

TEST_F(FlowWithAStandInController, InitInTheFirstFrameMenuInTheSecondAndTheSaveLoadedOnce) {
    engine::ScopedLogCapture log;
    MakeMainObject();
    Frame();
    EXPECT_EQ(State(), "GAME_INIT");
    Frame();
    EXPECT_EQ(State(), "MENU");
    EXPECT_TRUE(log->Contains("[GamePlaySaveData] Create New Game"));
    EXPECT_TRUE(GamePlaySaveData::hasLoadData);
    // Back to the title later: the save is not read again.
    Frames(2);
    // The save made at the first start holds level 0, so reading it again would replace this 5.
    level_->levelIndex = 5;
    EventManager::Notify(QnEventType::TITLE_MENU);
    Frames(2);
    EXPECT_EQ(State(), "MENU");
    EXPECT_EQ(level_->levelIndex, 5);
}

TEST_F(FlowWithAStandInController, ClearWithAnAdReadyStopsTimeUntilTheAdCloses) {
    MakeMainObject();
    QnIronsource::Instance();
    Frames(3);
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    level_->StartGame();
    Frames(10);
    ASSERT_TRUE(ads_.IsInterstitialReady());
    // Holds the clear at the camera's end flight until the test sets the flag by hand.
    level_->endCutDone = false;
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(2);
    ASSERT_EQ(State(), "GAME_CLEAR");
    EXPECT_EQ(level_->levelIndex, 1) << "the clear advanced the sequence";
    Frames(5);
    EXPECT_FALSE(ads_.InterstitialOnScreen()) << "nothing happens before the camera's end flight";
    level_->endCutDone = true;
    Frame();
    EXPECT_TRUE(ads_.InterstitialOnScreen());
    // Game time stands still under the ad, so whatever ends the ad has to count real time.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(level_->fireworks, 0);
    // 40 frames are about 1.3 s, enough for the ad's one second.
    Frames(40);  // the ad closes by itself after a second of real time
    EXPECT_FALSE(ads_.InterstitialOnScreen());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(level_->fireworks, 1);
}

TEST_F(FlowWithAStandInController, ClearWithoutAnAdShowsTheScreenASecondAfterTheCamera) {
    MakeMainObject();
    QnIronsource::Instance();
    ads_.Init("");  // the bridge starts it; loads have not landed yet
    Frames(3);
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    level_->StartGame();
    Frame();
    // Use up the loaded ad so none is ready at the clear.
    ads_.ShowInterstitial("", 0, 0, false);
    // No frame runs between this and the clear, which leaves no time for the next ad to load.
    ads_.ClickInterstitial();
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(2);
    ASSERT_EQ(State(), "GAME_CLEAR");
    // Together with the 2 frames above this makes 27, or 0.9 s: just short of the second. The 10
    // that follow bring it to about 1.2 s.
    Frames(25);
    EXPECT_EQ(level_->fireworks, 0);
    Frames(10);
    EXPECT_EQ(level_->fireworks, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(FlowWithAStandInController, NoRatingQuestionWhereThereIsNoStorePage) {
    MakeMainObject();
    QnIronsource::Instance();
    Frames(3);
    // The clear raises this to 3, the level after which the question is asked where there is a
    // store page.
    level_->levelIndex = 2;
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    level_->StartGame();
    Frame();
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(3);
    ASSERT_EQ(level_->levelIndex, 3);
    EXPECT_FALSE(UIManager::Instance()->HasUI(UIManager::CONFIRM_UI)) << "the desktop has no store page";
    EXPECT_TRUE(ads_.InterstitialOnScreen()) << "straight on to the interstitial step";
}

// House ads on the desktop: an interstitial after at most one clear in three, never within three
// minutes of the last, none once the player switches them off.
TEST_F(FlowWithAStandInController, HouseAdsArePacedByClearsAndMinutesAndCanBeSwitchedOff) {
    MakeMainObject();
    QnIronsource* bridge = QnIronsource::Instance();
    // Set here so that the steps below don't depend on the bridge's own pacing values.
    bridge->interstitialEveryClears = 3;
    bridge->interstitialMinSeconds = 180.0f;
    Frames(3);
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    // Plays one level and tells whether its clear brought an ad. It must start in TAP_TO_START and
    // ends there again, so calls can follow one another.
    auto clear = [&](double secondsBefore) {
        level_->StartGame();
        // Each of these frames lasts a whole second, so 200 seconds of play take only 201 frames.
        Frames(static_cast<int>(secondsBefore) + 1, 1.0);
        // Read just before the clear, so that only an ad caused by this clear is counted.
        const int before = ads_.InterstitialsShown();
        EventManager::Notify(QnEventType::GAME_CLEAR);
        Frames(130);  // the ad (if any) runs out, the clear screen shows
        EventManager::Notify(QnEventType::NEXT_LEVEL);
        RunUntil("TAP_TO_START");
        return ads_.InterstitialsShown() > before;
    };
    // Both conditions must hold. The sixth clear is the third since the ad, but well under 180
    // seconds have passed; the seventh has both, and the eighth and ninth are only one and two
    // clears after it.
    struct Step {
        double seconds;  // played before the clear
        bool ad;
    } steps[] = {{5, false}, {5, false}, {5, true},     // the third clear
                 {5, false}, {5, false}, {5, false},    // three more, but within three minutes
                 {200, true},                           // the clears and the minutes are in
                 {200, false}, {200, false}};           // the clears are not
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++i);
        EXPECT_EQ(clear(s.seconds), s.ad);
    }
    Quillon::Library::GameSetting::Instance()->houseAds = false;
    // This is the third clear since the last ad, with more than 180 seconds gone, so an ad is due
    // and the switch alone holds it back.
    EXPECT_FALSE(clear(200)) << "switched off in the settings";
    Quillon::Library::GameSetting::Instance()->houseAds = true;
    // The refusal did not start the count again: the ad still due comes with the next clear.
    EXPECT_TRUE(clear(200));
}

TEST_F(FlowWithAStandInController, RatingQuestionAfterTheThirdLevelWhereThereIsAStorePage) {
    engine::DeviceOptions phone;
    phone.kind = engine::PlatformKind::Phone;
    phone.system = engine::DeviceSystem::Android;
    // Done before the main object is made, so the whole run sees an Android phone.
    engine::Device::Configure(phone);
    MakeMainObject();
    QnIronsource::Instance();
    Frames(3);
    level_->levelIndex = 2;
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    level_->StartGame();
    Frame();
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(3);
    ASSERT_EQ(level_->levelIndex, 3);
    auto* confirm = UIManager::Instance()->LoadUI<ConfirmUI>(UIManager::CONFIRM_UI, true);
    ASSERT_NE(confirm, nullptr);
    // Having the dialog in hand does not prove that it is shown, so its active flag is checked as
    // well.
    EXPECT_TRUE(confirm->Owner().ActiveSelf()) << "the rating question is on screen";
    EXPECT_FALSE(ads_.InterstitialOnScreen());
    Frames(10);
    EXPECT_EQ(level_->fireworks, 0) << "it waits for the answer";
    // Emptied so that an address found below can only come from the YES.
    engine::Device::ClearRecords();
    confirm->OnConfirmButton();
    // An assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Device::OpenedUrls().empty());
    EXPECT_NE(engine::Device::OpenedUrls().back().find("id="), std::string::npos);
    // The clear screen follows the answer by the clear's short beat (at 30 frames a second).
    const int beat = static_cast<int>(Main_GameClear::clearScreenDelaySeconds * 30);
    // Two frames short of the beat nothing may show; the 4 after that end two frames past it,
    // which leaves room for rounding.
    Frames(beat - 2);
    EXPECT_EQ(level_->fireworks, 0);
    Frames(4);
    EXPECT_EQ(level_->fireworks, 1) << "YES shows the clear screen a beat later";
    EXPECT_FALSE(ads_.InterstitialOnScreen()) << "and no interstitial";
}

TEST_F(FlowWithAStandInController, AStuckInterstitialGivesUpAfterItsTimeout) {
    MakeMainObject();
    QnIronsource::Instance();
    Frames(10);
    level_->EnterGame();
    RunUntil("TAP_TO_START");
    level_->StartGame();
    Frame();
    ASSERT_TRUE(ads_.IsInterstitialReady());
    // Shortened so that the wait fits into the 70 frames below, about 2.3 s.
    Main_GameClear::interstitialTimeoutSeconds = 2.0f;
    engine::AdServiceSettings stuck = FastAds();
    stuck.interstitialCloses = false;
    // The fixture's service leaves first, so that the stuck one is the only ad service the world
    // updates.
    world_.RemoveSystem(&ads_);
    engine::AdService stuckAds(stuck);
    world_.AddSystem(&stuckAds);
    stuckAds.Init("");
    Frames(5);
    ASSERT_TRUE(stuckAds.IsInterstitialReady());
    engine::ScopedLogCapture log;
    EventManager::Notify(QnEventType::GAME_CLEAR);
    Frames(3);
    ASSERT_TRUE(stuckAds.InterstitialOnScreen());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Frames(70);
    // The time scale was 0 throughout the wait, so the timeout can't be counted in game time,
    // which would never advance.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(level_->fireworks, 1);
    EXPECT_TRUE(log->ContainsSubstring("did not close"));
    // The world was given a pointer to a local object, so it has to let go of it before the test
    // returns.
    world_.RemoveSystem(&stuckAds);
    world_.AddSystem(&ads_);
}
