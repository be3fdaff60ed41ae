// A run recorded headless at 720x1280 replayed in a real window on an X server (Xvfb) whose screen
// is too small for that window: the window is fitted to the display (540x960), the tape's taps are
// placed on it, and the replay is the same run as the recording, to the same summary and save.
// The replay runs with the tape's fixed step (shown at its pace in a window); the test waits for
// the program to end by itself (the tape's quota), with only a generous cap on the wall clock.
// Skipped when there is no xvfb-run.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

class ReplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
        dir = HeadlessFolder("wb-replay-window");
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure() && !dir.empty()) fs::remove_all(dir, ec);
    }

    // The program in a window on a 1280x1024 X screen of its own (no window manager: the display's
    // usable area is the whole screen, and the window fits into it under room for a title bar).
    int RunInWindow(const std::string& args, std::string* out) {
        return RunShell("cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + (dir / "xdg").string() +
                            "' XDG_DATA_HOME='" + (dir / "data").string() +
                            "' SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 timeout 900 xvfb-run -a -s "
                            "'-screen 0 1280x1024x24' '" +
                            std::string(WIREBUILD_BINARY_DIR) + "/wirebuild' " + args,
                        out);
    }

    fs::path dir;
};

// Time on the wall clock and the memory the process holds are not the game's.
nlohmann::json GameSide(nlohmann::json summary) {
    summary.erase("wall_seconds");
    for (auto& l : summary["levels"]) l.erase("resident_kb");
    return summary;
}

}  // namespace

TEST_F(ReplayWindowTest, AHeadlessTapeReplaysToTheSameRunInASmallerRealWindow) {
    std::string out;
    ASSERT_EQ(RunProgram(dir,
                         "--headless --autoplay --fixed-fps 30 --seed 5 --window 720x1280 --levels 1 --frames 20000 "
                         "--save-dir save1 --record run.tape --summary played.json",
                         &out),
              0)
        << out;
    const std::string tape = ReadFile(dir / "run.tape");
    nlohmann::json header = nlohmann::json::parse(tape.substr(0, tape.find('\n')), nullptr, false);
    ASSERT_TRUE(header.is_object());
    EXPECT_EQ(header["window_width"], 720);
    EXPECT_EQ(header["window_height"], 1280);

    ASSERT_EQ(RunInWindow("--replay run.tape --save-dir save2 --summary replayed.json --log replayed.log "
                          "--screenshot replayed.png",
                          &out),
              0)
        << out;
    const std::string log = ReadFile(dir / "replayed.log");
    ASSERT_EQ(Count(log, "(window, 540x960)"), 1u) << "not fitted into the display as expected\n" << log;
    EXPECT_EQ(Count(log, "recorded on a 720x1280 screen, on 540x960: its pointer positions are scaled"), 1u) << log;

    nlohmann::json played = ReadJson(dir / "played.json"), replayed = ReadJson(dir / "replayed.json");
    ASSERT_TRUE(played.is_object() && replayed.is_object()) << out;
    EXPECT_EQ(played["levels_cleared"], 1);
    EXPECT_EQ(GameSide(replayed), GameSide(played));
    EXPECT_EQ(StoredProgress(dir / "save2"), StoredProgress(dir / "save1"));
    EXPECT_TRUE(fs::exists(dir / "replayed.png"));
    // The player's own window is not the tape's: a replay leaves no window size behind.
    EXPECT_FALSE(fs::exists(dir / "save2/window.json"));
}
