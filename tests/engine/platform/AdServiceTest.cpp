/*
 * Drives the ad service and the analytics journal through simulated frames, with no real waiting.
 * The ad tests shorten the service's delays through its settings, advance the world by 0.1 s
 * frames and compare the callbacks collected in the fixture with the expected order. The analytics
 * tests send events through process-wide service objects or straight to the journal, then read the
 * files back from a temporary directory. Those services keep state between tests, so they are
 * reset around use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AdService.h"
#include "engine/platform/Analytics.h"

using namespace engine;

namespace {

struct AdFixture : ::testing::Test {
    World world;
    std::vector<std::string> calls;

    // The service gets time only inside this call. It is taken out of the world again because the
    // world belongs to the fixture and outlives the service, which is a local of the test body.
    void Frames(AdService& ads, int n, double dt = 0.1) {
        world.AddSystem(&ads);
        for (int i = 0; i < n; ++i) world.Step(dt);
        world.RemoveSystem(&ads);
    }
    // Has to run before the frames whose events matter. The callbacks hold the fixture pointer,
    // which stays valid because the fixture outlives the service.
    void Record(AdService& ads) {
        auto& e = ads.Events();
        e.interstitialLoaded.push_back([this] { calls.push_back("loaded"); });
        e.interstitialLoadFailed.push_back([this] { calls.push_back("failed"); });
        e.interstitialOpening.push_back([this] { calls.push_back("opening"); });
        e.interstitialClosed.push_back([this] { calls.push_back("closed"); });
        e.interstitialClicked.push_back([this] { calls.push_back("clicked"); });
        e.bannerLoaded.push_back([this] { calls.push_back("banner loaded"); });
    }
};

}  // namespace

TEST_F(AdFixture, InitialisesThenLoadsAnInterstitialThatClosesByItself) {
    AdServiceSettings s;
    // Three 0.1 s frames pass 0.25 s, two do not. The same sum covers the load that follows, so
    // each phase ends within its own three frames.
    s.initialiseSeconds = 0.25f;
    s.loadSeconds = 0.25f;
    s.interstitialSeconds = 1.0f;
    AdService ads(s);
    Record(ads);
    ads.Init("key");
    EXPECT_FALSE(ads.IsInitialised());
    Frames(ads, 3);
    EXPECT_TRUE(ads.IsInitialised());
    EXPECT_FALSE(ads.IsInterstitialReady());
    Frames(ads, 3);
    ASSERT_TRUE(ads.IsInterstitialReady());
    // Time scale 0 does not hold the ad: it runs on real time.
    world.GetClock().timeScale = 0;
    ads.ShowInterstitial("", 0, 0, false);
    EXPECT_TRUE(ads.InterstitialOnScreen());
    // Showing uses up the loaded ad at once, before any frame runs.
    EXPECT_FALSE(ads.IsInterstitialReady());
    // 11 frames make 1.1 s, just past the 1 s the ad stays up.
    Frames(ads, 11);
    EXPECT_FALSE(ads.InterstitialOnScreen());
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "opening", "closed"}));
    Frames(ads, 4);
    EXPECT_TRUE(ads.IsInterstitialReady()) << "the next one loads after a close";
}

TEST_F(AdFixture, ClickClosesAsAClickAndShowWithoutAdDoesNothing) {
    AdServiceSettings s;
    s.initialiseSeconds = 0;
    s.loadSeconds = 0;
    // With closing by itself turned off, the 50 frames below (5 s) must leave the ad on screen.
    s.interstitialCloses = false;
    AdService ads(s);
    Record(ads);
    ads.ShowInterstitial("", 0, 0, false);  // not initialised: nothing
    ads.Init("");
    Frames(ads, 2);
    ads.ShowInterstitial("", 0, 0, false);
    Frames(ads, 50);
    EXPECT_TRUE(ads.InterstitialOnScreen()) << "a stuck ad stays until clicked";
    ads.ClickInterstitial();
    // The second click finds no ad on screen and must add nothing. The expected list also shows
    // that a click reports "clicked" without a "closed".
    ads.ClickInterstitial();
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "opening", "clicked"}));
}

TEST_F(AdFixture, NoFillRetriesAndNeverBecomesReady) {
    AdServiceSettings s;
    s.initialiseSeconds = 0;
    s.loadSeconds = 0.1f;
    s.retrySeconds = 0.5f;
    s.fillRate = 0;
    AdService ads(s);
    Record(ads);
    ads.Init("");
    // A 0.1 s load and a 0.5 s wait bring the second failure at about 0.7 s, well inside these 1.2
    // s.
    Frames(ads, 12);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_GE(std::count(calls.begin(), calls.end(), "failed"), 2);
}

TEST_F(AdFixture, BannerShowsOnlyOnceLoadedAndHides) {
    AdServiceSettings s;
    s.initialiseSeconds = 0;
    s.bannerLoadSeconds = 0.2f;
    AdService ads(s);
    Record(ads);
    ads.Init("");
    ads.RequestBanner(BannerSize::Banner, BannerPosition::Top);
    // Asked for before the banner has loaded: the wish is remembered, and the banner appears
    // without a second call once the 0.2 s load is over.
    ads.ShowBanner("", 0, 0, false);
    EXPECT_FALSE(ads.BannerVisible());
    Frames(ads, 4);
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_EQ(ads.BannerPlace(), BannerPosition::Top);
    ads.HideBanner();
    EXPECT_FALSE(ads.BannerVisible());
}

TEST(AdSettings, ReadsKnownMembersAndClampsThem) {
    auto path = std::filesystem::temp_directory_path() / "wirebuild-ad-settings.json";
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Load reads it.
        std::ofstream(path) << R"({"fillRate": 7, "interstitialSeconds": 2.5, "initialises": false, "junk": 1})";
    }
    std::string error;
    AdServiceSettings s = AdServiceSettings::Load(path.string(), &error);
    // The unknown "junk" member is no error, and neither is the fill rate of 7, which is clamped
    // to 1.
    EXPECT_TRUE(error.empty());
    EXPECT_FLOAT_EQ(s.fillRate, 1.0f);
    EXPECT_FLOAT_EQ(s.interstitialSeconds, 2.5f);
    EXPECT_FALSE(s.initialises);
    {
        std::ofstream(path) << "{ not json";
    }
    s = AdServiceSettings::Load(path.string(), &error);
    EXPECT_FALSE(error.empty());
    // After a parse failure the settings hold defaults, not values left from the earlier load.
    EXPECT_FLOAT_EQ(s.fillRate, AdServiceSettings{}.fillRate);
    std::filesystem::remove(path);
}

TEST(Analytics, EventsAreJournalledAsJsonLinesAndTheInstallationIdIsKept) {
    World world;
    auto dir = std::filesystem::temp_directory_path() / "wirebuild-analytics-test";
    // Files left by an earlier run would add lines to the count and could supply an old
    // installation id.
    std::filesystem::remove_all(dir);
    std::string id;
    {
        AnalyticsJournal journal(dir.string());
        world.AddSystem(&journal);
        SocialService::Instance().Reset();
        AttributionService::Instance().Reset();
        SocialService::Instance().Configure(0.05, true);
        bool done = false;
        SocialService::Instance().LogAppEvent("dropped", 1.0, {});  // not initialised yet: dropped
        SocialService::Instance().Init([&] { done = true; });
        // Init only starts the work; its callback runs during this frame, and events logged after
        // it are kept.
        world.Step(0.1);
        EXPECT_TRUE(done);
        SocialService::Instance().LogAppEvent("fb_mobile_level_achieved", 1.0, {{"fb_level", "Level-1"}});
        AttributionService::Instance().TrackEvent("af_level_achieved", {{"af_level", "Level-1"}, {"af_description", "Start"}});
        id = AttributionService::Instance().InstallationId();
        // The journal dies at the end of this block while the world lives on, so it must leave the
        // world first.
        world.RemoveSystem(&journal);
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    // The two events sit at indexes 1 and 2, behind a first line that is not inspected. The event
    // sent before initialisation is absent; with it there would be four.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(lines[1]["value"], 1.0);
    EXPECT_EQ(lines[1]["params"]["fb_level"], "Level-1");
    EXPECT_EQ(lines[2]["service"], "attribution");
    EXPECT_EQ(lines[2]["params"]["af_description"], "Start");
    EXPECT_EQ(id.size(), 32u);
    // Clears the id held in memory, so the match below has to come from what the first journal
    // left in the directory.
    AttributionService::Instance().Reset();
    AnalyticsJournal again(dir.string());
    EXPECT_EQ(AttributionService::Instance().InstallationId(), id) << "the id survives a restart";
    SocialService::Instance().Reset();
    std::filesystem::remove_all(dir);
}

// A long game never grows the journal without bound: the full file moves aside once, the newest
// lines stay in the journal, and no line is ever split between the two files.
TEST(Analytics, TheJournalIsRotatedWhenFull) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("wirebuild-analytics-rotate-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // In bytes, and applied to each of the two files separately.
    const uintmax_t limit = 2000;
    {
        AnalyticsJournal journal(dir.string(), limit);
        // 200 lines of 50 bytes or more are over 10000 bytes, while both files together hold at
        // most 4000. The oldest events are therefore gone, and only the join between the files is
        // checked.
        for (int i = 0; i < 200; ++i) journal.Write("social", "event_" + std::to_string(i), {{"n", std::to_string(i)}});
        EXPECT_LE(std::filesystem::file_size(journal.Path()), limit);
        EXPECT_LE(std::filesystem::file_size(journal.RotatedPath()), limit);
    }
    auto read = [](const std::filesystem::path& p) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(p);
        // Parsing throws on an incomplete line, so a line split between the files would fail the
        // test here.
        for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
        return lines;
    };
    std::vector<nlohmann::json> older = read(dir / "analytics.1.jsonl"), newer = read(dir / "analytics.jsonl");
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back()["event"], "event_199");
    // The two parts follow on from each other.
    EXPECT_EQ(std::stoi(older.back()["params"]["n"].get<std::string>()) + 1,
              std::stoi(newer.front()["params"]["n"].get<std::string>()));
    std::filesystem::remove_all(dir);
}
