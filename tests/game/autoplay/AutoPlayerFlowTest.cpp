// The bot on every screen of the flow, in this process, with the shipped scenes and screens but a
// stand-in level controller whose levels end by themselves a moment after play starts (the second
// level fails its first attempt): the bot presses PLAY, taps to start, presses RETRY after the
// failure, answers the rating question after the third level with NO, lets each advert run out and
// presses NEXT; with a quota of five levels the run ends on its own after the fifth clear with that
// progress saved. The run record behind the summary tells the same story. A recording of such a run
// replays to the same summary without the bot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "engine/scene/Routine.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GameSetting.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "support/FlowFixture.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Levels that play themselves: each attempt ends `playSeconds` after play starts, failing the
// first attempt of the levels in `failFirstAttempt`, clearing every other one with all its blocks.
class SelfPlayingLevelsStandIn : public flowtest::TestLevelController {
public:
    float playSeconds = 2.0f;
    std::set<int> failFirstAttempt{1};
    std::map<int, int> attempts;
    int built = 0, total = 0;

    void Load(std::function<void()> done) override {
        built = 0;
        total = 40 + levelIndex;
        TestLevelController::Load(std::move(done));
    }
    void StartGame() override {
        GamePlayBase::StartGame();
        StartRoutine(Play());
    }
    int CurrentBlocks() const override { return built; }
    int TotalBlocks() const override { return total; }

private:
    Routine Play() {
        const int level = levelIndex;
        const int attempt = attempts[level]++;
        co_await WaitSeconds{playSeconds / 2};
        built = TotalBlocks() / 2;
        co_await WaitSeconds{playSeconds / 2};
        using Quillon::Game::EventManager;
        using Quillon::Game::QnEventType;
        if (attempt == 0 && failFirstAttempt.count(level)) {
            EventManager::Notify(QnEventType::GAME_OVER);
        } else {
            built = TotalBlocks();
            EventManager::Notify(QnEventType::GAME_CLEAR);
        }
    }
};

using runfiles::ReadFile;
using runfiles::StoredProgress;

class AutoPlayerFlow : public ::testing::Test {
protected:
    AutoPlayerFlow() : dir(runfiles::HeadlessFolder("wb-autoplay")) {}
    ~AutoPlayerFlow() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the program as main() does, with the stand-in controller on the main process's object.
    // Returns the exit code; the controller's attempts land in `attempts`.
    int Run(AppOptions o, std::map<int, int>* attempts = nullptr) {
        using namespace Quillon::Library;
        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
        // Nothing needs drawing here: the screens lay themselves out and take presses all the same.
        o.headless = true;
        o.render = false;
        if (o.replayFile.empty()) o.fixedFps = 30;
        if (o.saveDir.empty()) o.saveDir = (dir / "save").string();
        if (o.dataRoot.empty()) o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        auto boot = app.onStart;
        SelfPlayingLevelsStandIn* levels = nullptr;
        app.onStart = [boot, &levels](Application& a) {
            boot(a);
            a.GetWorld().RegisterScene("Main_Project_1", [&levels](World& w, Scene& s) {
                if (!AssetStore::Current()->LoadSceneDocument(w, s.name)) return false;
                SceneObject* main = w.Find("MainProcess");
                if (!main) return false;
                // The shipped controller makes way for the stand-in.
                if (auto* shipped = main->GetComponent<Quillon::Library::GamePlayBase>()) w.DestroyImmediate(shipped);
                levels = main->AddComponent<SelfPlayingLevelsStandIn>();
                levels->maxLevel = 4;
                levels->randomLevelMax = 2;
                return true;
            });
        };
        int code = app.Run();
        if (attempts && levels) *attempts = levels->attempts;
        return code;
    }

    fs::path dir;
};

}  // namespace

TEST_F(AutoPlayerFlow, PressesThroughEveryScreenAndStopsAfterTheQuotaWithTheProgressSaved_StandInLevels) {
    AppOptions o;
    o.autoplay = true;
    o.levels = 5;
    o.frames = 9000;  // far more than five short levels need
    o.summaryFile = (dir / "summary.json").string();
    o.logFile = (dir / "log.txt").string();
    o.recordFile = (dir / "run.tape").string();
    std::map<int, int> attempts;
    ASSERT_EQ(Run(o, &attempts), 0);

    nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "summary.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_LT(summary["frames"].get<int>(), o.frames) << "the quota did not end the run";
    EXPECT_EQ(summary["failures"], 1);
    ASSERT_EQ(summary["levels"].size(), 5u) << summary.dump(1);
    const char* names[] = {"Level-1", "Level-2", "Level-3", "Level-4", "Level-5"};
    for (int i = 0; i < 5; ++i) {
        const auto& l = summary["levels"][i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(l["name"], names[i]);
        EXPECT_EQ(l["cleared"], true);
        EXPECT_EQ(l["random"], i >= 4);
        EXPECT_EQ(l["failures"], i == 1 ? 1 : 0);
        EXPECT_EQ(l["blocks"], 40 + i);
        EXPECT_EQ(l["total_blocks"], 40 + i);
        // From the load to the clear: at least the two seconds of play (twice for the retried level).
        EXPECT_GE(l["game_seconds"].get<double>(), i == 1 ? 4.0 : 2.0);
        EXPECT_NEAR(l["frames"].get<double>(), l["game_seconds"].get<double>() * 30, 1.0);
    }
    EXPECT_EQ(attempts[1], 2);
    EXPECT_EQ(attempts[0], 1);
    // The desktop's house ads: one advert, after the third clear (at most one in three clears);
    // no rating question, as the desktop has no store page.
    EXPECT_EQ(summary["interstitials"], 1);

    // The fifth clear's NEXT saved the progress before the run ended: the sixth level is next.
    auto progress = StoredProgress(dir / "save");
    EXPECT_EQ(progress["levelIndex"], 4);
    EXPECT_EQ(progress["randomLevelIndex"], 1);
    EXPECT_EQ(progress["displayLevel"], 6);

    // The presses, in order: what a person would press, and nothing else.
    std::string log = ReadFile(dir / "log.txt");
    std::vector<std::string> presses;
    for (std::istringstream lines(log); !lines.eof();) {
        std::string line;
        std::getline(lines, line);
        auto at = line.find("[AutoPlayer] ");
        if (at != std::string::npos && line.find('.', at) != std::string::npos) presses.push_back(line.substr(at + 13));
    }
    std::vector<std::string> expected = {"UIGameTitle.OnClick_Start", "UITapToStart.OnStartGame", "UIGameClear.ToNextLevel",
                                         "UITapToStart.OnStartGame",  "UIGameOver.Restart",       "UITapToStart.OnStartGame",
                                         "UIGameClear.ToNextLevel",   "UITapToStart.OnStartGame",
                                         "UIGameClear.ToNextLevel",   "UITapToStart.OnStartGame", "UIGameClear.ToNextLevel",
                                         "UITapToStart.OnStartGame",  "UIGameClear.ToNextLevel"};
    EXPECT_EQ(presses, expected);
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    // The same input fed back without the bot: the same run, to the frame.
    AppOptions r;
    r.replayFile = (dir / "run.tape").string();
    r.saveDir = (dir / "replay-save").string();
    r.summaryFile = (dir / "replay.json").string();
    ASSERT_EQ(Run(r), 0);
    nlohmann::json again = nlohmann::json::parse(ReadFile(dir / "replay.json"), nullptr, false);
    ASSERT_FALSE(again.is_discarded());
    // Time on the wall clock and the memory the process holds are not the game's.
    for (nlohmann::json* s : {&summary, &again}) {
        s->erase("wall_seconds");
        for (auto& l : (*s)["levels"]) l.erase("resident_kb");
    }
    EXPECT_EQ(again, summary);
    EXPECT_EQ(StoredProgress(dir / "replay-save"), progress);
}
