// The game in a real window on an X server (Xvfb), played as a person plays it: the mouse is moved
// and pressed through the X server (xdotool's synthetic events, which reach the game the way a
// mouse's do). The game runs with a fixed step (a frame is 1/30 s of game time, shown for 1/30 s),
// and the player is paced by the frames the game shows, not by the clock: it looks at each picture
// the game writes (one every fifth frame, numbered) and answers it, so a slow or busy machine only
// makes the run longer. It presses PLAY, clicks to start, drags the builder where the hint arrow
// points when it is up, else toward the nearest wireframe it sees on the screen, and walks off
// another way when the progress bar has not moved for a while, until the level is built; closes
// the advert with its X, presses NEXT, and the run (quota one level) ends with the progress saved.
// The run's input is recorded, so that a failed run can be replayed headless. Where the
// buttons are comes from the portrait layout (PLAY at 69% of the height, NEXT 330 of 1280 units
// above the bottom, the advert's X in its top right corner); when the game has got to a screen is
// read from its log, and what is on the screen from the screenshots it writes, as a person would
// see them. The screenshots it leaves are looked at by hand. Wall-clock limits are only a safety
// net, generous for a loaded two-core machine.
// Skipped when there is no Xvfb or xdotool.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "support/RunFiles.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace runfiles;
using namespace std::chrono_literals;

namespace {

constexpr int W = 360, H = 640;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    for (char** p = environ; *p; ++p) {
        // Ours replace the inherited ones of the same name.
        const std::string inherited = *p;
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || inherited.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
        if (!replaced) e.push_back(inherited);
    }
    std::vector<char*> envp;
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "no Xvfb or xdotool here";
        dir = HeadlessFolder("wb-window");
        for (int n = 140 + ::getpid() % 300;; ++n)
            if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                display = ":" + std::to_string(n);
                break;
            }
        xvfb = Spawn({"Xvfb", display, "-screen", "0", "800x1400x24", "-nolisten", "tcp"}, {}, dir / "xvfb.txt");
        ASSERT_GT(xvfb, 0);
        const fs::path socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 2400 && !fs::exists(socket); ++i) std::this_thread::sleep_for(25ms);
        ASSERT_TRUE(fs::exists(socket)) << ReadFile(dir / "xvfb.txt");
        // The socket comes before the server takes clients; ask it something until it answers.
        bool answers = false;
        for (int i = 0; i < 2400 && !(answers = X("getmouselocation")); ++i) std::this_thread::sleep_for(25ms);
        ASSERT_TRUE(answers) << "the X server does not answer\n" << ReadFile(dir / "xvfb.txt");
    }
    void TearDown() override {
        for (pid_t* p : {&game, &xvfb})
            if (*p > 0) {
                ::kill(*p, SIGTERM);
                ::waitpid(*p, nullptr, 0);
            }
    }

    // An xdotool command against the display (and the game's window, as %1 of `search`).
    bool X(const std::string& command) {
        return std::system(("DISPLAY=" + display + " xdotool " + command + " >/dev/null 2>&1").c_str()) == 0;
    }
    void MoveTo(int x, int y) { X("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y)); }
    // A press and a release with a few of the game's frames between them, as a finger's tap is.
    void Click(double fx, double fy) {
        MoveTo(int(fx * W), int(fy * H));
        WaitFrames(SHOT_EVERY);
        X("mousedown 1");
        WaitFrames(SHOT_EVERY);
        X("mouseup 1");
    }
    // The game ended (its quota, its frame cap or a crash).
    bool GameEnded() {
        if (game > 0 && ::waitpid(game, &status, WNOHANG) == game) game = -1;
        return game <= 0;
    }
    // Waits until the game's log holds `line` (after `from` lines of it), or the game ends.
    bool WaitForLog(const std::string& line, size_t* count = nullptr) {
        auto until = std::chrono::steady_clock::now() + SAFETY;
        const size_t before = count ? *count : 0;
        while (std::chrono::steady_clock::now() < until) {
            const bool ended = GameEnded();
            size_t n = Count(ReadFile(dir / "game.log"), line);
            if (n > before) {
                if (count) *count = n;
                return true;
            }
            if (ended) return false;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // The frame of the newest picture the game has finished writing (the newest file may still be
    // being written), -1 before the second.
    int ShownFrame() {
        std::vector<fs::path> shots;
        for (auto& e : fs::directory_iterator(dir / "shots")) shots.push_back(e.path());
        std::sort(shots.begin(), shots.end());
        if (shots.size() < 2) return -1;
        const std::string stem = shots[shots.size() - 2].stem().string();
        return std::atoi(stem.c_str() + stem.rfind('_') + 1);
    }
    // Waits until the game has shown `frames` more frames (or has ended).
    bool WaitFrames(int frames) {
        const int from = ShownFrame();
        auto until = std::chrono::steady_clock::now() + SAFETY;
        while (std::chrono::steady_clock::now() < until && !GameEnded()) {
            if (ShownFrame() >= from + frames) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool Logged(const std::string& line) { return Count(ReadFile(dir / "game.log"), line) > 0; }

    // What a glance at the screen tells: where the builder stands (its hat) and the wireframe edge
    // nearest to it, in window pixels (y down). Read from the newest screenshot the game wrote.
    struct Sight {
        std::pair<double, double> builder, wire;
        double progress = 0;  // how much of the HUD's bar is filled, 0 to 1
    };
    std::optional<Sight> Look() {
        const int frame = ShownFrame();
        if (frame < 0) return std::nullopt;
        char name[32];
        std::snprintf(name, sizeof name, "window_%06d.png", frame);
        const std::string bytes = ReadFile(dir / "shots" / name);
        auto t = engine::Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "look");
        if (!t || t->Width() != W || t->Height() != H) return std::nullopt;
        double hx = 0, hy = 0;
        int hat = 0;
        std::vector<std::pair<int, int>> wire, pink;
        for (int py = 0; py < H; py += 2)
            for (int px = 0; px < W; px += 2) {
                engine::Color c = t->GetPixel(px, py);
                // The hat, below the HUD (whose album picture has a yellow sun).
                if (py > H / 4 && c.r > 0.92f && c.g > 0.67f && c.g < 0.88f && c.b < 0.43f) hx += px, hy += py, ++hat;
                // The slate edges of unbuilt blocks: bluish grey, darker than any ground; not the
                // outline of the HUD's percentage.
                const bool percentage = px > 0.40 * W && px < 0.60 * W && py > 0.12 * H && py < 0.185 * H;
                if (!percentage && c.b - c.r > 0.14f && c.b > 0.47f && c.b < 0.8f && c.g < c.b && c.r < 0.55f)
                    wire.emplace_back(px, py);
                // The pink hint arrow over the builder, pointing at a block still to build.
                if (c.r > 0.75f && c.g < 0.4f && c.b > 0.35f && c.b < 0.65f && c.b > c.g + 0.15f) pink.emplace_back(px, py);
            }
        if (hat < 4) return std::nullopt;
        Sight s;
        // The progress bar across the top: its filled part is salmon, the rest a pale blue.
        int filled = 0, bar = 0;
        for (int px = int(0.22 * W); px < int(0.78 * W); ++px) {
            engine::Color c = t->GetPixel(px, int(H * 65.0 / 640.0));
            if (c.r > 0.9f && c.g > 0.45f && c.g < 0.62f && c.b > 0.3f && c.b < 0.5f) ++filled, ++bar;
            else if (c.b > 0.78f && c.g > 0.72f && c.r < 0.8f) ++bar;
        }
        s.progress = bar > 0 ? double(filled) / bar : 0;
        s.builder = {hx / hat, hy / hat};
        // The builder's own blue trousers and shoes (below its hat) are not a block.
        auto onBuilder = [&](int px, int py) {
            return std::fabs(px - s.builder.first) < 45 && py > s.builder.second - 30 && py < s.builder.second + 95;
        };
        // Nothing unbuilt in sight: follow the hint arrow if it is up (its head, the wider end, is
        // where the mass of its pixels lies along its length); else the model is behind the camera,
        // and a player walks back toward the camera (down the screen) until it comes into view.
        s.wire = {s.builder.first, s.builder.second + 100};
        // Nor is a spot the builder has walked into for a while without it going away: a blue
        // window of the model looks much like a wireframe's edge, and a person gives it up.
        auto givenUp = [&](int px, int py) {
            for (auto [gx, gy] : givenUp_)
                if (std::hypot(px - gx, py - gy) < 30) return true;
            return false;
        };
        wire.erase(std::remove_if(wire.begin(), wire.end(),
                                  [&](auto p) { return onBuilder(p.first, p.second) || givenUp(p.first, p.second); }),
                   wire.end());
        // The arrow is the game pointing at a block still to build: when it is up, the player goes
        // that way rather than toward a blue edge that may be a built window.
        if (pink.size() >= 12) {
            double cx = 0, cy = 0;
            for (auto [px, py] : pink) cx += px, cy += py;
            cx /= double(pink.size()), cy /= double(pink.size());
            double sxx = 0, syy = 0, sxy = 0;
            for (auto [px, py] : pink) sxx += (px - cx) * (px - cx), syy += (py - cy) * (py - cy), sxy += (px - cx) * (py - cy);
            const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
            double ax = std::cos(angle), ay = std::sin(angle), ahead = 0;
            // The head is the wide end: its half holds the pixels far from the axis.
            for (auto [px, py] : pink) {
                const double along = (px - cx) * ax + (py - cy) * ay, across = std::fabs((px - cx) * -ay + (py - cy) * ax);
                ahead += along > 0 ? across : -across;
            }
            if (ahead < 0) ax = -ax, ay = -ay;
            s.wire = {s.builder.first + 100 * ax, s.builder.second + 100 * ay};
            return s;
        }
        if (wire.size() < 6) return s;
        double best = 1e18;
        for (auto [px, py] : wire) {
            double d = (px - s.builder.first) * (px - s.builder.first) + (py - s.builder.second) * (py - s.builder.second);
            if (!onBuilder(px, py) && d < best) best = d, s.wire = {double(px), double(py)};
        }
        return s;
    }

    // Where the player stopped believing there was a wireframe (window pixels, y down).
    std::vector<std::pair<double, double>> givenUp_;

    // A glance every fifth frame; no wait longer than this (a net, not a pace).
    static constexpr int SHOT_EVERY = 5;
    static constexpr auto SAFETY = 600s;

    fs::path dir;
    std::string display, window;
    pid_t xvfb = -1, game = -1;
    int status = 0;
};

}  // namespace

TEST_F(RealWindowTest, APersonWithAMouseClearsALevelInARealWindow) {
    // Minutes of a person's play, run alone: the release pass has it; under the sanitizers the
    // window's own paths are DesktopWindowTest's and ReplayWindowTest's, much shorter.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a person's play is the release pass's";
#endif
#endif
    fs::create_directories(dir / "shots");
    game = Spawn({std::string(WIREBUILD_BINARY_DIR) + "/wirebuild", "--window", std::to_string(W) + "x" + std::to_string(H),
                  "--levels", "1", "--fixed-fps", "30", "--frames", std::to_string(30 * 720), "--save-dir",
                  (dir / "save").string(), "--log", (dir / "game.log").string(), "--summary",
                  (dir / "summary.json").string(), "--screenshot", (dir / "shots/window.png").string(),
                  "--screenshot-every", std::to_string(SHOT_EVERY), "--record", (dir / "tape.txt").string()},
                 {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"}, dir / "game.txt");
    ASSERT_GT(game, 0);
    // The window, found by its title.
    for (int i = 0; i < 1200 && window.empty(); ++i) {
        std::string id;
        FILE* p = popen(("DISPLAY=" + display + " xdotool search --onlyvisible --name Wirebuild 2>/dev/null").c_str(), "r");
        char buf[64] = {};
        if (p && fgets(buf, sizeof buf, p)) id = buf;
        if (p) pclose(p);
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        window = id;
        if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(window.empty()) << "no game window\n" << ReadFile(dir / "game.txt");
    ASSERT_TRUE(WaitForLog("Renderer: ")) << ReadFile(dir / "game.txt");
    ASSERT_EQ(Count(ReadFile(dir / "game.log"), "(window,"), 1u) << "the game did not draw into its window\n"
                                                                 << ReadFile(dir / "game.log");

    // The title: look, then press PLAY.
    ASSERT_TRUE(WaitForLog("[MainProcessManager] MENU")) << ReadFile(dir / "game.txt");
    WaitFrames(30);
    Click(0.5, 0.69);
    ASSERT_TRUE(WaitForLog("[MainProcessManager] TAP_TO_START")) << "PLAY did not start a level";
    WaitFrames(24);
    Click(0.5, 0.5);
    ASSERT_TRUE(WaitForLog("[MainProcessManager] START_GAME")) << "the tap did not start play";

    // Drag as a player does: look at the screen (the game's latest picture, every tenth frame: a
    // third of a second of play), find the builder by its yellow hat and the nearest wireframe edge
    // of an unbuilt block, and move the finger a little that way (with no wireframe in view, the
    // way the hint arrow points, or down the screen); then hold it still while the builder walks.
    // A designed level of several hundred blocks takes the bot about a minute of play; a hand, a
    // few; the game's frame cap (twelve minutes of play) ends a run that never gets there.
    int x = W / 2, y = H * 6 / 10, pressX = x, pressY = y;
    MoveTo(x, y);
    X("mousedown 1");
    int looks = 0, steered = 0, stuck = 0;
    std::pair<double, double> target{-1000, -1000};
    double closest = 1e9;
    // The bar not filling for fifteen seconds of play: the player is lost (under a roof, say, with
    // nothing to see) and walks off a few seconds another way before looking again; each time a
    // different way, so that in a while the builder has been round the whole model.
    double bestProgress = -1;
    int stalled = 0, excursion = 0, excursions = 0;
    auto pressAtMiddle = [&] {
        X("mouseup 1");
        x = pressX = W / 2, y = pressY = H * 6 / 10;
        MoveTo(x, y);
        X("mousedown 1");
        WaitFrames(SHOT_EVERY);
    };
    while (!Logged("[MainProcessManager] GAME_CLEAR") && WaitFrames(2 * SHOT_EVERY)) {
        ++looks;
        std::optional<Sight> seen = Look();
        if (excursion > 0) {
            --excursion;
            if (excursion == 0) pressAtMiddle();
            continue;
        }
        if (!seen) continue;
        if (seen->progress > bestProgress + 0.004) bestProgress = seen->progress, stalled = 0;
        else if (++stalled >= 45) {
            stalled = 0;
            const double angle = ++excursions * 137.5 * 3.14159265 / 180;
            pressAtMiddle();
            x += int(std::lround(60 * std::cos(angle))), y += int(std::lround(60 * std::sin(angle)));
            MoveTo(x, y);
            excursion = 12;
            ++steered;
            continue;
        }
        // Ten seconds of play walking at one spot without getting any closer to it: give that spot
        // up (and after a while give the given-up spots another chance: the camera has moved).
        const double away = std::hypot(seen->wire.first - seen->builder.first, seen->wire.second - seen->builder.second);
        if (std::hypot(seen->wire.first - target.first, seen->wire.second - target.second) > 40) closest = 1e9, stuck = 0;
        target = seen->wire;
        if (away < closest - 3) closest = away, stuck = 0;
        else if (++stuck >= 30) {
            givenUp_.push_back(seen->wire);
            closest = 1e9, stuck = 0;
        }
        if (looks % 300 == 0) givenUp_.clear();
        const double dx = seen->wire.first - seen->builder.first, dy = seen->wire.second - seen->builder.second;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len < 1) continue;
        // The drag so far points well away from where the player now wants to go (the builder
        // keeps the way a held drag set off in), or the finger has wandered to the edge: lift it
        // and put it down in the middle again, then drag straight the new way.
        const double vx = x - pressX, vy = y - pressY, vlen = std::hypot(vx, vy);
        const bool turned = vlen > 8 && (vx * dx + vy * dy) / (vlen * len) < std::cos(50 * 3.14159265 / 180);
        int stride = 4;
        if (turned || x < 40 || y < 40 || x > W - 40 || y > H - 40) {
            pressAtMiddle();
            stride = 12;
        }
        x += int(std::lround(stride * dx / len));
        y += int(std::lround(stride * dy / len));
        MoveTo(x, y);
        ++steered;
    }
    // Inside a big model the builder is often hidden behind what it has built; still, it is seen.
    EXPECT_GT(steered, looks / 4) << "the builder was seldom seen";
    X("mouseup 1");
    ASSERT_TRUE(Logged("[MainProcessManager] GAME_CLEAR")) << "the level was not built in time";

    // The advert after the clear: its X; then NEXT on the clear screen, until the game moves on.
    for (int i = 0; i < 40 && !GameEnded() && !Logged("[Event] OnNextLevel"); ++i) {
        WaitFrames(20);
        const bool adUp = Logged("CP:InterstitialOnAdOpening") && !Logged("CP:InterstitialOnAdClosed") &&
                          !Logged("CP:InterstitialOnAdClick");
        if (adUp) Click(0.856, 0.144);
        else Click(0.5, 1.0 - 330.0 / 1280.0);
    }
    ASSERT_TRUE(WaitForLog("[RunRecord] 1 levels cleared")) << ReadFile(dir / "game.log");
    for (auto until = std::chrono::steady_clock::now() + SAFETY; !GameEnded() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(game, -1) << "the game did not end after its quota";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;

    nlohmann::json summary = ReadJson(dir / "summary.json");
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["levels_cleared"], 1);
    EXPECT_EQ(StoredProgress(dir / "save")["levelIndex"], 1);
    // The pictures stay for looking at.
    const fs::path kept = fs::path(WIREBUILD_BINARY_DIR) / "e2e_real_window";
    fs::remove_all(kept);
    fs::create_directories(kept);
    int n = 0;
    for (auto& e : fs::directory_iterator(dir / "shots"))
        if (n++ % 9 == 0) fs::copy(e.path(), kept / e.path().filename());
    EXPECT_GT(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 5);
    if (!HasFailure()) fs::remove_all(dir);
}
