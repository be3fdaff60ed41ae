// The whole game played by the autoplay bot on the shipped binary, headless and frame for frame
// repeatable: every designed level and three random stages in one run, with what that run leaves
// behind (summary, saved progress, analytics journal, advert requests); a restarted program going on
// from the saved level; and a recorded run replayed without the bot to the same summary and the same
// pictures, byte for byte. Runs use a small window: the game plays the same at any size, and a
// small picture keeps the software renderer quick; the long run draws nothing at all (--no-render).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

// How every run here plays: the bot, a fixed step and seed, a small window.
const std::string AUTOPLAY = "--headless --autoplay --fixed-fps 30 --window 180x320 --seed 3 ";

// The rows of a shipped static table.
size_t TableRows(const std::string& name) {
    nlohmann::json t = ReadJson(fs::path(WIREBUILD_SOURCE_DIR) / "assets/Resources/Static" / (name + ".json"));
    return t.is_object() && t["data"].is_array() ? t["data"].size() : 0;
}

class AutoplayRunTest : public ::testing::Test {
protected:
    AutoplayRunTest() : dir(HeadlessFolder("wb-autoplay-e2e")) {}
    ~AutoplayRunTest() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
    int Run(const std::string& args, std::string* out = nullptr) { return RunProgram(dir, args, out); }

    fs::path dir;
};

}  // namespace

TEST_F(AutoplayRunTest, EveryDesignedLevelAndThreeRandomStagesThenARestartGoesOnFromTheSave) {
    const int designed = int(TableRows("StageInfoList"));
    const int randoms = int(TableRows("RandomStageList"));
    ASSERT_GT(designed, 0);
    ASSERT_GE(randoms, 4);
    const int levels = designed + 3;
    std::string out;
    ASSERT_EQ(Run(AUTOPLAY + "--no-render --levels " + std::to_string(levels) +
                      " --frames 200000 --save-dir save --summary run.json --log run.log",
                  &out),
              0)
        << out;

    nlohmann::json summary = ReadJson(dir / "run.json");
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_LT(summary["frames"].get<int>(), 200000) << "the quota did not end the run";
    EXPECT_EQ(summary["levels_cleared"], levels);
    ASSERT_EQ(summary["levels"].size(), size_t(levels)) << summary.dump(1);
    int blocks = 0;
    std::set<std::string> shown;
    for (int i = 0; i < levels; ++i) {
        const nlohmann::json& l = summary["levels"][i];
        SCOPED_TRACE(l.dump());
        const bool random = i >= designed;
        // Analytics names the random phase after the level past the designed ones.
        EXPECT_EQ(l["name"], "Level-" + std::to_string(random ? designed + 1 : i + 1));
        EXPECT_EQ(l["random"], random);
        EXPECT_EQ(l["cleared"], true);
        if (!random) EXPECT_EQ(l["model"], i + 1);
        EXPECT_GT(l["total_blocks"].get<int>(), 0);
        EXPECT_EQ(l["blocks"], l["total_blocks"]);
        EXPECT_GT(l["game_seconds"].get<double>(), 1.0);
        EXPECT_NEAR(l["frames"].get<double>(), l["game_seconds"].get<double>() * 30, 1.0);
        blocks += l["blocks"].get<int>();
        shown.insert(l["shown"].get<std::string>());
    }
    EXPECT_EQ(shown.size(), size_t(levels)) << "every level shows its own number";
    EXPECT_EQ(summary["blocks_built"], blocks);

    // The save: the fourth random stage is next, every designed picture unlocked.
    auto progress = StoredProgress(dir / "save");
    EXPECT_EQ(progress["levelIndex"], designed);
    EXPECT_EQ(progress["randomLevelIndex"], 3);
    EXPECT_EQ(progress["displayLevel"], levels + 1);
    EXPECT_EQ(progress["albumProgress"], designed);

    // The journal: a Start and a Clear for each level, in order, under its name, a Fail for each
    // failure, and a Start again for a retry (CONTINUE goes on with the same attempt).
    auto reports = LevelReports(dir / "save");
    std::vector<std::pair<std::string, std::string>> cleared;
    for (auto& r : reports)
        if (r.first == "Clear") cleared.push_back(r);
    ASSERT_EQ(cleared.size(), size_t(levels));
    size_t at = 0;
    int retries = 0;  // failures followed by a new load of the level (not a CONTINUE)
    for (int i = 0; i < levels; ++i) {
        const std::string name = summary["levels"][i]["name"];
        const int failures = summary["levels"][i]["failures"];
        const auto start = std::make_pair(std::string("Start"), name);
        ASSERT_LT(at, reports.size());
        EXPECT_EQ(reports[at++], start);
        for (int f = 0; f < failures; ++f) {
            ASSERT_LT(at, reports.size());
            EXPECT_EQ(reports[at++], std::make_pair(std::string("Fail"), name));
            if (at < reports.size() && reports[at] == start) ++at, ++retries;
        }
        ASSERT_LT(at, reports.size());
        EXPECT_EQ(reports[at++], std::make_pair(std::string("Clear"), name));
    }
    EXPECT_EQ(at, reports.size());

    // Adverts: a banner asked for at every load (each level, each retry, and the load the run ended
    // in; a CONTINUE goes on without a load); the
    // desktop's house ads show an interstitial after at most one clear in three (the third clear's
    // at the soonest), and there is no rating question without a store page.
    const std::string log = ReadFile(dir / "run.log");
    const int attempts = levels + retries;
    EXPECT_EQ(Count(log, "[QnIronsource] OnAdOpenBannerAd"), size_t(attempts + 1));
    EXPECT_GE(summary["interstitials"].get<int>(), 1);
    EXPECT_LE(summary["interstitials"].get<int>(), levels / 3);
    EXPECT_EQ(Count(log, "[AutoPlayer] ConfirmUI.OnCancelButton"), 0u);
    EXPECT_EQ(Count(log, "[error]"), 0u) << log;

    // A new start of the program goes on with the fourth random stage.
    ASSERT_EQ(Run(AUTOPLAY + "--no-render --levels 1 --frames 40000 --save-dir save --summary again.json", &out), 0) << out;
    nlohmann::json again = ReadJson(dir / "again.json");
    ASSERT_TRUE(again.is_object()) << out;
    ASSERT_EQ(again["levels"].size(), 1u);
    EXPECT_EQ(again["levels"][0]["shown"], "LEVEL " + std::to_string(levels + 1));
    EXPECT_EQ(again["levels"][0]["random"], true);
    progress = StoredProgress(dir / "save");
    EXPECT_EQ(progress["randomLevelIndex"], 4 % randoms);
    EXPECT_EQ(progress["displayLevel"], levels + 2);
}

TEST_F(AutoplayRunTest, ARecordedRunReplaysWithoutTheBotToTheSameSummaryAndPictures) {
    std::string out;
    fs::create_directories(dir / "played");
    fs::create_directories(dir / "replayed");
    ASSERT_EQ(Run(AUTOPLAY + "--levels 2 --frames 20000 --save-dir save1 --record run.tape --summary played.json "
                             "--screenshot played/shot.png --screenshot-every 40",
                  &out),
              0)
        << out;
    // The replay takes the seed, step, window and quota from the recording; nothing else is said.
    ASSERT_EQ(Run("--headless --replay run.tape --save-dir save2 --summary replayed.json "
                  "--screenshot replayed/shot.png --screenshot-every 40",
                  &out),
              0)
        << out;
    nlohmann::json played = ReadJson(dir / "played.json"), replayed = ReadJson(dir / "replayed.json");
    ASSERT_TRUE(played.is_object() && replayed.is_object()) << out;
    EXPECT_EQ(played["levels_cleared"], 2);
    // Time on the wall clock and the memory the process holds are not the game's.
    for (nlohmann::json* s : {&played, &replayed}) {
        s->erase("wall_seconds");
        for (auto& l : (*s)["levels"]) l.erase("resident_kb");
    }
    EXPECT_EQ(replayed, played);
    EXPECT_EQ(StoredProgress(dir / "save2"), StoredProgress(dir / "save1"));

    std::vector<std::string> shots;
    for (auto& e : fs::directory_iterator(dir / "played")) shots.push_back(e.path().filename().string());
    std::sort(shots.begin(), shots.end());
    ASSERT_GT(shots.size(), 10u);
    for (const std::string& name : shots) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(dir / "replayed" / name));
        EXPECT_TRUE(ReadFile(dir / "played" / name) == ReadFile(dir / "replayed" / name)) << "the pictures differ";
    }
    size_t replayedShots = std::distance(fs::directory_iterator(dir / "replayed"), fs::directory_iterator());
    EXPECT_EQ(replayedShots, shots.size());
}

// A tape keeps its taps in the screen's units: replayed at another size (--window) it is the same
// run; asked for the other orientation, whose layout differs, it is refused with one line.
TEST_F(AutoplayRunTest, ATapeReplaysAtAnotherSizeAndRefusesTheOtherOrientation) {
    std::string out;
    ASSERT_EQ(Run(AUTOPLAY + "--no-render --levels 1 --frames 20000 --save-dir save1 --record run.tape "
                             "--summary played.json",
                  &out),
              0)
        << out;
    ASSERT_EQ(Run("--headless --no-render --replay run.tape --window 270x480 --save-dir save2 --summary replayed.json "
                  "--log replayed.log",
                  &out),
              0)
        << out;
    EXPECT_EQ(Count(ReadFile(dir / "replayed.log"), "recorded on a 180x320 screen, on 270x480"), 1u) << out;
    nlohmann::json played = ReadJson(dir / "played.json"), replayed = ReadJson(dir / "replayed.json");
    ASSERT_TRUE(played.is_object() && replayed.is_object()) << out;
    EXPECT_EQ(played["levels_cleared"], 1);
    for (nlohmann::json* s : {&played, &replayed}) {
        s->erase("wall_seconds");
        for (auto& l : (*s)["levels"]) l.erase("resident_kb");
    }
    EXPECT_EQ(replayed, played);
    EXPECT_EQ(StoredProgress(dir / "save2"), StoredProgress(dir / "save1"));

    struct Case {
        const char* args;
        const char* says;
    } refused[] = {
        {"--window 320x180", "can't be replayed in landscape (--window 320x180)"},
        {"--orientation landscape", "can't be replayed in landscape (--orientation landscape)"},
        {"--window 180x320 --orientation landscape", "can't be replayed in landscape (--window 320x180)"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(std::string("--headless --no-render --replay run.tape --save-dir save3 ") + c.args, &out), 2);
        EXPECT_EQ(out, std::string("wirebuild: the input recording run.tape was made in portrait (180x320) and ") +
                           c.says + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "save3")) << "a refused replay ran";
}
