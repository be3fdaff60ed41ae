/*
 * Drives the advert bridge and the analytics facade through a stepped world and checks what comes
 * out. The bridge tests raise events through EventManager or call the ad service directly, then
 * look at the bridge's flags, the service's state, a count of close events and the captured log.
 * The facade test reads its events back from a journal on disk, then starts against a social
 * service that never answers. Listeners and the social service are shared across tests, so they
 * are cleared or reset around use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "game/ads_analytics/AnalyticsLog.h"
#include "game/ads_analytics/QnIronsource.h"

using namespace Quillon::Library;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

namespace {

struct BridgeFixture : ::testing::Test {
    engine::World world;
    // The settings are built in place by a lambda that is called at once, because the service
    // takes them in its constructor.
    engine::AdService ads{[] {
        engine::AdServiceSettings s;
        s.initialiseSeconds = 0;
        s.loadSeconds = 0.05f;  // loads land after the bridge has subscribed
        s.bannerLoadSeconds = 0;
        s.interstitialCloses = false;
        return s;
    }()};
    QnIronsource* bridge = nullptr;
    int closeEvents = 0;

    void SetUp() override {
        // Comes before the bridge and the counter subscribe; clearing later would drop their
        // listeners too.
        EventManager::Clear();
        world.AddSystem(&ads);
        bridge = QnIronsource::Instance();
        // The listener captures this fixture, so TearDown clears the listeners before the fixture
        // goes away.
        EventManager::AddListener(QnEventType::ADS_CLOSE_INTERSTITIAL_AD,
                                  Quillon::Game::EventListener::Keyed(this, "count", [this] { ++closeEvents; }));
        // Four steps are about 0.13 s, enough for the 0.05 s load to finish before a test begins.
        Step(4);
    }
    void TearDown() override {
        world.RemoveSystem(&ads);
        EventManager::Clear();
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 30);
    }
};

}  // namespace

TEST_F(BridgeFixture, InterstitialEndIsReportedOnlyWhileEnabledAndOnce) {
    ASSERT_TRUE(ads.IsInterstitialReady());
    EXPECT_TRUE(bridge->interstitialAd.loaded);
    // Closed while nobody listens: no event.
    EventManager::Notify(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
    EXPECT_TRUE(bridge->interstitialAd.opening);
    ads.ClickInterstitial();
    // The flag is cleared even though no close event goes out.
    EXPECT_FALSE(bridge->interstitialAd.opening);
    EXPECT_EQ(closeEvents, 0);
    // With the clear state listening, a click counts as a close, exactly once.
    Step(2);
    bridge->enableEvent = true;
    EventManager::Notify(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
    ads.ClickInterstitial();
    // Extra steps give a repeated close event time to show up in the count.
    Step(3);
    EXPECT_EQ(closeEvents, 1);
}

TEST_F(BridgeFixture, BannerIsHiddenWhenItLoadsAndByCloseAll) {
    engine::ScopedLogCapture log;
    bridge->RequestBanner(engine::BannerSize::Banner, engine::BannerPosition::Bottom);
    // Asked for before the load finishes, so the check below proves that the load hides a banner
    // already requested.
    ads.ShowBanner("", 0, 0, false);
    Step(2);
    EXPECT_TRUE(bridge->bannerAd.loaded);
    EXPECT_FALSE(ads.BannerVisible()) << "a banner that finishes loading is hidden at once";
    EventManager::Notify(QnEventType::ADS_OPEN_BANNER_AD);
    EXPECT_TRUE(ads.BannerVisible());
    // Close-all hides the banner and leaves an interstitial on screen alone.
    EventManager::Notify(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
    EventManager::Notify(QnEventType::ADS_CLOSE_ALL);
    EXPECT_FALSE(ads.BannerVisible());
    EXPECT_TRUE(ads.InterstitialOnScreen());
    // Checks only that each line is present; the list is not in the order of the calls.
    for (const char* line : {"[QnIronsource] RequestBanner", "[QnIronsource] CP:BannerOnAdLoaded",
                             "[QnIronsource] OnAdOpenBannerAd", "[QnIronsource] ShowBanner",
                             "[QnIronsource] OnAdCloseAll", "[QnIronsource] OpenInterstitialAd"})
        EXPECT_TRUE(log->Contains(line)) << line;
}

TEST_F(BridgeFixture, RewardedCloseLogsTheFlagWithoutSeparator) {
    engine::ScopedLogCapture log;
    ads.ShowRewardedVideo();
    // No step is needed: the close is reported within the call. The flag follows the word Closed
    // directly.
    EXPECT_TRUE(log->Contains("[QnIronsource] CP:RewardVideoOnAdClosedTrue"));
    EXPECT_FALSE(bridge->rewardAd.opening);
}

TEST(AnalyticsFacade, SwitchesDecideWhatIsSentAndTheBootNeverHangs) {
    engine::World world;
    auto dir = std::filesystem::temp_directory_path() / "wirebuild-analytics-facade";
    std::filesystem::remove_all(dir);
    engine::AnalyticsJournal journal(dir.string());
    world.AddSystem(&journal);
    engine::SocialService::Instance().Reset();
    engine::SocialService::Instance().Configure(0.0, true);

    AnalyticsLog* log = AnalyticsLog::Instance();
    log->Init();
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 30);
    ASSERT_TRUE(log->hasInit);
    // Reads the whole journal again on each call, one JSON object a line, so events must be on
    // disk by the time LogLevel returns.
    auto lines = [&] {
        std::ifstream in(journal.Path());
        std::vector<nlohmann::json> v;
        for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
        return v;
    };
    // Starting up may write events of its own, so later checks count from here.
    size_t before = lines().size();
    log->LogLevel("Level-1", AnalyticsLog::LevelStatus::Start);
    EXPECT_EQ(lines().size(), before) << "both switches off: nothing is sent";
    log->fbAnalytics = log->appsFlyer = true;
    log->LogLevel("Level-1", AnalyticsLog::LevelStatus::Fail);
    auto all = lines();
    // One event for each switch, the fb one first. The assert protects the indexing below.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before]["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(all[before]["params"]["fb_description"], "Fail");
    EXPECT_EQ(all[before + 1]["event"], "af_level_achieved");
    EXPECT_EQ(all[before + 1]["params"]["af_level"], "Level-1");
    world.RemoveSystem(&journal);

    // A social service that never answers: the facade gives up after its timeout.
    engine::World world2;
    engine::SocialService::Instance().Reset();
    engine::SocialService::Instance().Configure(0.0, false);
    engine::ScopedLogCapture capture;
    AnalyticsLog* log2 = AnalyticsLog::Instance();
    log2->initTimeoutSeconds = 1.0f;
    log2->Init();
    // At most 20 steps of 0.1 s, twice the 1 s timeout, so a facade that hangs fails the test and
    // does not loop forever.
    for (int i = 0; i < 20 && !log2->hasInit; ++i) world2.Step(0.1);
    EXPECT_TRUE(log2->hasInit);
    EXPECT_TRUE(capture->ContainsSubstring("did not initialise"));
    engine::SocialService::Instance().Reset();
    // Leaves the shared service answering again for whichever test runs next.
    engine::SocialService::Instance().Configure(0.1, true);
    std::filesystem::remove_all(dir);
}
