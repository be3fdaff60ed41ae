// The shipped program in a real window on a 1280x1024 X server with a window manager, worked by
// synthetic keys as a player at a desktop would: the window (with its frame) fits the screen,
// Enter on a fresh title starts the game, one arrow tap moves the focus one button, Escape closes
// the settings panel, F12 writes pictures into the pictures folder, closing the window through the
// window manager ends the run cleanly with the game and the window's size saved, and F11 and
// Alt+Enter switch fullscreen, which the next run remembers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/RunFiles.h"
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult Shell(const std::string& cmd) {
    RunResult r;
    r.exitCode = runfiles::RunShell(cmd, &r.output);
    return r;
}

using runfiles::ReadFile;

// The share of a picture's pixels in the settings card's cream, 0..1.
double CreamShare(const fs::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!px) return -1;
    size_t cream = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px + size_t(i) * 4;
        cream += p[0] > 245 && p[1] > 238 && p[2] > 220 && p[2] < 245;
    }
    stbi_image_free(px);
    return double(cream) / (double(w) * h);
}

// One session at the X server: the window manager, the game, then the keys of `keys` (xdotool key
// names, "F12" for a picture, "wait:TEXT" to wait for a log line, "sleep:S"), then the window closed.
const char* SESSION = R"(#!/bin/bash
set -u
cd "$DIR"
export HOME="$DIR/home" XDG_CONFIG_HOME="$DIR/home/.config" XDG_DATA_HOME="$DIR/data"
export XDG_RUNTIME_DIR="$DIR/xdg" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
openbox > "$DIR/wm.log" 2>&1 &
for i in $(seq 50); do wmctrl -m > /dev/null 2>&1 && break; sleep 0.1; done
"$GAME" --save-dir "$DIR/save" --log "$DIR/game.log" --summary "$DIR/summary.json" > "$DIR/game.out" 2>&1 &
PID=$!
# Generous waits: on a loaded machine a level's loading takes a while.
waitlog() { for i in $(seq 1200); do grep -qF "$1" "$DIR/game.log" 2>/dev/null && return 0; sleep 0.1; done; echo "NEVER: $1"; return 1; }
W=$(timeout 120 xdotool search --sync --onlyvisible --name '^Wirebuild$' | head -1)
echo "window $W"
waitlog "[MainProcessManager] MENU" || exit 1
sleep 1.5
xdotool windowactivate --sync "$W" > /dev/null 2>&1 || xdotool windowfocus --sync "$W"
xwininfo -id "$W" | grep -E 'Absolute|Width|Height'
xprop -id "$W" _NET_FRAME_EXTENTS
for k in $KEYS; do
  case "$k" in
    wait:*) waitlog "${k#wait:}" || exit 1 ;;
    sleep:*) sleep "${k#sleep:}" ;;
    *) xdotool key --clearmodifiers "$k"; sleep 0.6 ;;
  esac
done
wmctrl -c Wirebuild
for i in $(seq 600); do kill -0 $PID 2> /dev/null || break; sleep 0.1; done
kill -0 $PID 2> /dev/null && { echo "STILL RUNNING"; kill $PID; }
wait $PID
echo "exit $?"
kill %1 2> /dev/null
)";

class DesktopWindowTest : public ::testing::Test {
protected:
    DesktopWindowTest() {
        dir = fs::temp_directory_path() / ("wb-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        fs::create_directories(dir / "home/.config");
        std::ofstream(dir / "session.sh") << SESSION;
        fs::permissions(dir / "session.sh", fs::perms::owner_all);
    }
    ~DesktopWindowTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs a session; a second try when the X server itself did not come up (xvfb-run's display
    // search can race with another test starting one at the same moment).
    RunResult Session(const std::string& keys) {
        RunResult r;
        for (int attempt = 0; attempt < 3; ++attempt) {
            r = SessionOnce(keys);
            if (r.output.find("window ") != std::string::npos) break;
        }
        return r;
    }
    RunResult SessionOnce(const std::string& keys) {
        fs::remove(dir / "game.log");
        return Shell("DIR='" + dir.string() + "' GAME='" + std::string(WIREBUILD_BINARY_DIR) + "/wirebuild' KEYS='" +
                     keys + "' timeout 400 xvfb-run -a -s '-screen 0 1280x1024x24' '" + (dir / "session.sh").string() +
                     "'");
    }
    std::vector<fs::path> Pictures() {
        std::vector<fs::path> out;
        if (fs::is_directory(dir / "home/Pictures"))
            for (auto& e : fs::directory_iterator(dir / "home/Pictures")) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
};

int Number(const std::string& text, const std::string& after) {
    size_t at = text.find(after);
    return at == std::string::npos ? -100000 : std::atoi(text.c_str() + at + after.size());
}

}  // namespace

TEST_F(DesktopWindowTest, KeysWorkTheTitleAndSettingsAndClosingTheWindowSaves) {
    for (const char* tool : {"xvfb-run", "openbox", "xdotool", "wmctrl", "xprop", "xwininfo"})
        ASSERT_EQ(Shell(std::string("command -v ") + tool).exitCode, 0) << tool << " is missing (wirebuild.sh installs it)";

    // A fresh title: Enter starts the game.
    RunResult first = Session("Return wait:TAP_TO_START F12");
    ASSERT_NE(first.output.find("exit 0"), std::string::npos) << first.output << ReadFile(dir / "game.out");
    // The window and its frame fit the 1280x1024 screen.
    const int x = Number(first.output, "Absolute upper-left X:"), y = Number(first.output, "Absolute upper-left Y:");
    const int w = Number(first.output, "Width:"), h = Number(first.output, "Height:");
    int left = 0, right = 0, top = 0, bottom = 0;
    if (size_t at = first.output.find("_NET_FRAME_EXTENTS(CARDINAL) = "); at != std::string::npos)
        std::sscanf(first.output.c_str() + at + 31, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    EXPECT_GT(w, 200) << first.output;
    EXPECT_GE(x - left, 0) << first.output;
    EXPECT_GE(y - top, 0) << first.output;
    EXPECT_LE(x + w + right, 1280) << first.output;
    EXPECT_LE(y + h + bottom, 1024) << first.output;
    EXPECT_NEAR(double(w) / h, 720.0 / 1280.0, 0.01) << "the portrait shape is kept";
    const std::string log1 = ReadFile(dir / "game.log");
    EXPECT_NE(log1.find("[MainProcessManager] LOAD"), std::string::npos) << log1;
    ASSERT_EQ(Pictures().size(), 1u);
    // Closing the window ended the run the normal way: the summary, the save and the window's size.
    nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "summary.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_EQ(runfiles::StoredProgress(dir / "save")["soundState"], 1);
    nlohmann::json window = nlohmann::json::parse(ReadFile(dir / "save/window.json"), nullptr, false);
    ASSERT_FALSE(window.is_discarded());
    EXPECT_EQ(window["values"]["width"]["value"], w);
    EXPECT_EQ(window["values"]["height"]["value"], h);

    // The settings panel by keys: one tap down to SETTINGS, Enter opens the panel on SOUND ON, one
    // tap down to SOUND OFF, Enter switches the sound off, Escape closes the panel (and stores it).
    // A lost tap would switch nothing; a doubled one would land on the language row.
    RunResult second = Session("Down Return sleep:0.5 F12 Down Return Escape sleep:0.5 F12");
    ASSERT_NE(second.output.find("exit 0"), std::string::npos) << second.output << ReadFile(dir / "game.out");
    EXPECT_EQ(Number(second.output, "Width:"), w) << "the window came back as it was";
    EXPECT_EQ(runfiles::StoredProgress(dir / "save")["soundState"], 0) << ReadFile(dir / "game.log");
    EXPECT_EQ(runfiles::StoredProgress(dir / "save")["language"], 0);
    std::vector<fs::path> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 3u) << second.output << ReadFile(dir / "game.log");
    const double open = CreamShare(pictures[1]), closed = CreamShare(pictures[2]);
    EXPECT_GT(open, 0.2) << "the open panel's card fills much of the picture: " << pictures[1];
    EXPECT_LT(closed, 0.05) << "and is gone after Escape: " << pictures[2];
    EXPECT_NE(ReadFile(dir / "game.log").find("Screenshot saved to " + pictures[2].string()), std::string::npos);

    // F11 goes fullscreen, and the next run starts that way; Alt+Enter comes back to the window,
    // which keeps the size it had.
    RunResult third = Session("F11 sleep:1");
    ASSERT_NE(third.output.find("exit 0"), std::string::npos) << third.output;
    window = nlohmann::json::parse(ReadFile(dir / "save/window.json"), nullptr, false);
    EXPECT_EQ(window["values"]["fullscreen"]["value"], 1);
    EXPECT_EQ(window["values"]["width"]["value"], w) << "the windowed size is what is remembered";
    RunResult fourth = Session("alt+Return sleep:1");
    ASSERT_NE(fourth.output.find("exit 0"), std::string::npos) << fourth.output;
    EXPECT_EQ(Number(fourth.output, "Width:"), 1280) << "started fullscreen\n" << fourth.output;
    EXPECT_EQ(Number(fourth.output, "Height:"), 1024) << fourth.output;
    window = nlohmann::json::parse(ReadFile(dir / "save/window.json"), nullptr, false);
    EXPECT_EQ(window["values"]["fullscreen"]["value"], 0);
    EXPECT_EQ(window["values"]["width"]["value"], w);
    EXPECT_EQ(window["values"]["height"]["value"], h);
}
