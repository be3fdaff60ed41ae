// The shipped game killed (SIGKILL) at random moments while the bot plays, over and over on one
// save folder: each next-level press saves, and without drawing the bot clears a level every few
// hundredths of a second, so the kills land before, during and after saves. The levels are the
// trial level's few blocks on every stage (the designed levels take the bot a minute or two of play
// each, and saves would come too seldom to be hit). Each run is killed
// only once it has saved at least once, at a random moment within the next few levels. After every kill each
// file in the folder parses (the settings file and its backup as JSON, the analytics journal line
// by line), and the saved progress is never behind the best progress seen before by more than one
// level (each next start reads it and goes on from there).
//
// Short form (the test command): 25 kills. Long form, by hand:
//   WIREBUILD_KILLS=400 build/release/tests/test_e2e --gtest_filter='KillDuringSave*'
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/TrialPlay.h"
#include "support/RunFiles.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

// Starts the program in `folder` with `args`; its output goes to `folder`/out.txt.
pid_t Start(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> all = {std::string(WIREBUILD_BINARY_DIR) + "/wirebuild"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string outPath = (folder / "out.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// Where the player is, as one number that only grows while playing.
int Reached(const std::map<std::string, int>& progress) {
    auto it = progress.find("displayLevel");
    return it == progress.end() ? 0 : it->second;
}

// Every file of the save folder, read as what it is; a message for each that does not parse.
std::vector<std::string> Unreadable(const fs::path& save) {
    std::vector<std::string> bad;
    for (auto& e : fs::directory_iterator(save)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file()) continue;
        if (name.find(".jsonl") != std::string::npos) {
            std::ifstream in(e.path());
            int n = 0;
            for (std::string line; std::getline(in, line); ++n)
                if (nlohmann::json::parse(line, nullptr, false).is_discarded())
                    bad.push_back(name + " line " + std::to_string(n + 1) + ": " + line);
        } else if (name == "settings.json" || name == "settings.json.bak") {
            if (!nlohmann::json::parse(ReadFile(e.path()), nullptr, false).is_object()) bad.push_back(name);
        }
    }
    return bad;
}

// The shipped assets whose stages, as many as the shipped stage table has (the random stages name
// them by row), all play the trial level on the small stage.
void MakeQuickLevelsRoot(const fs::path& root) {
    const std::string shipped = ReadFile(fs::path(WIREBUILD_SOURCE_DIR) / "assets/Resources/Static/StageInfoList.json");
    const auto rows = nlohmann::json::parse(shipped, nullptr, false);
    ASSERT_TRUE(rows.is_object() && rows["data"].is_array() && !rows["data"].empty());
    trial::MakeDataRoot(root);
    std::ofstream table(root / "Resources" / "Static" / "StageInfoList.json");
    table << "{\"data\": [";
    for (int id = 0; id < int(rows["data"].size()); ++id)
        table << (id ? ", " : "") << "{\"ID\": " << id << R"(, "LevelPrefabID": 1, "Size": "S", "ColorGroupID": )" << id % 8
              << R"(, "ColorGroupID1": 1, "ColorGroupID2": 2, "ColorGroupID3": 3})";
    table << "]}";
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

}  // namespace

TEST(KillDuringSave, EveryFileParsesAndProgressNeverGoesBackMoreThanOneLevel) {
    const int kills = EnvInt("WIREBUILD_KILLS", 25);
    const fs::path dir = HeadlessFolder("wb-kill");
    ASSERT_NO_FATAL_FAILURE(MakeQuickLevelsRoot(dir / "root"));
    const std::vector<std::string> args = {"--headless", "--no-render", "--autoplay", "--fixed-fps", "30",
                                           "--window", "180x320", "--save-dir", (dir / "save").string(),
                                           "--data-root", (dir / "root").string(), "--frames", "2000000"};
    std::mt19937 random(20261224);
    // Each run is let go until it has saved once (so every run plays on from the last), then killed
    // at a random moment within the next few levels.
    std::uniform_int_distribution<int> afterMs(0, 400);
    int best = 0, killed = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const int before = Reached(StoredProgress(dir / "save"));
        pid_t pid = Start(dir, args);
        ASSERT_GT(pid, 0);
        // Bounded by the clock, not by a count of naps: a loaded machine or a sanitizer build starts
        // the program and plays its first level many times slower.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        bool saved = false;
        while (!(saved = Reached(StoredProgress(dir / "save")) > before) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(saved) << "the run saved nothing within three minutes";
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs(random)));
        killed += ::kill(pid, SIGKILL) == 0;
        int status = 0;
        ::waitpid(pid, &status, 0);

        ASSERT_TRUE(fs::exists(dir / "save" / "settings.json")) << ReadFile(dir / "out.txt");
        std::vector<std::string> bad = Unreadable(dir / "save");
        EXPECT_TRUE(bad.empty()) << bad.front();
        const int now = Reached(StoredProgress(dir / "save"));
        EXPECT_GT(now, 0) << "no progress could be read back";
        EXPECT_GE(now, best - 1) << "the progress went back from level " << best << " to " << now;
        best = std::max(best, now);
    }
    EXPECT_EQ(killed, kills);
    // Every run went on from the save before it (a lost save would start again from level 1): each
    // run saved a level beyond the one it started from, so the runs together came at least one
    // level each. (A slow build may manage no more than that one before its kill.)
    EXPECT_GE(best, kills);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
