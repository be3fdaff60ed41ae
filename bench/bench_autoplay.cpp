// How fast the game simulates: the autoplay bot plays the first designed level of the shipped game
// headless at a fixed 30 frames per second, once drawing every frame offscreen at the phone's
// 720x1280 and once without drawing (--no-render), and the game seconds of the level's play (from
// the tap that starts it to its clear) are divided by the wall seconds they took. Prints both speeds
// and their ratio. Goals: drawn, the level plays at least as fast as real time (1 game second per
// wall second); undrawn, at least 20 times faster than drawn (the simulation is cheap next to the
// software renderer, which is what long tests lean on).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "game/GameSetup.h"
#include "game/autoplay/MainState.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"

namespace fs = std::filesystem;
using namespace engine;
using State = Quillon::Library::MainProcessState;

namespace {

// Times the play of the first level: from entering START_GAME to entering GAME_CLEAR.
class LevelTimer : public System {
public:
    using WallClock = std::chrono::steady_clock;
    std::optional<WallClock::time_point> wallStart, wallEnd;
    double gameStart = 0, gameEnd = 0;

    void EndFrame() override {
        std::optional<State> s = CurrentMainState();
        const double now = World::Current().GetClock().time;
        if (s == State::START_GAME && !wallStart) {
            wallStart = WallClock::now();
            gameStart = now;
        }
        if (s == State::GAME_CLEAR && wallStart && !wallEnd) {
            wallEnd = WallClock::now();
            gameEnd = now;
        }
    }
    double GameSeconds() const { return gameEnd - gameStart; }
    double WallSeconds() const { return wallEnd ? std::chrono::duration<double>(*wallEnd - *wallStart).count() : 0; }
};

struct Speed {
    double gameSeconds = 0, wallSeconds = 0;
    double PerWallSecond() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
};

std::optional<Speed> PlayOneLevel(bool render, const fs::path& saveDir) {
    using namespace Quillon::Library;
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
    fs::remove_all(saveDir);
    AppOptions o;
    o.headless = true;
    o.render = render;
    o.autoplay = true;
    o.levels = 1;
    o.fixedFps = 30;
    o.frames = 30 * 600;
    o.seed = 1;
    o.saveDir = saveDir.string();
    o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    o.logFile = (saveDir.parent_path() / (render ? "drawn.log" : "undrawn.log")).string();
    Application app;
    app.Configure(o);
    Wirebuild::InstallGame(app);
    LevelTimer timer;
    auto boot = app.onStart;
    app.onStart = [boot, &timer](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&timer);
    };
    int code = app.Run();
    app.GetWorld().RemoveSystem(&timer);
    if (code != 0 || !timer.wallEnd) return std::nullopt;
    return Speed{timer.GameSeconds(), timer.WallSeconds()};
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("wb-bench-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsole(true, LogLevel::Warning);

    std::optional<Speed> drawn = PlayOneLevel(true, dir / "drawn");
    std::optional<Speed> undrawn = PlayOneLevel(false, dir / "undrawn");
    if (!drawn || !undrawn) {
        std::printf("FAIL: the bot did not clear the first level (logs in %s)\n", dir.c_str());
        return 1;
    }
    const double ratio = undrawn->PerWallSecond() / drawn->PerWallSecond();
    std::printf("autoplay, first designed level, %.1f game seconds of play at 30 fps:\n", drawn->gameSeconds);
    std::printf("  drawn at 720x1280   %8.1f game s per wall s (%.2f s)\n", drawn->PerWallSecond(), drawn->wallSeconds);
    std::printf("  not drawn           %8.1f game s per wall s (%.3f s)\n", undrawn->PerWallSecond(), undrawn->wallSeconds);
    std::printf("  ratio (not drawn / drawn) %.1f\n", ratio);
    const bool pass = drawn->PerWallSecond() >= 1.0 && ratio >= 20.0;
    std::printf("%s: goals drawn >= 1.0 game s per wall s, not drawn >= 20x drawn\n", pass ? "PASS" : "FAIL");
    fs::remove_all(dir);
    return pass ? 0 : 1;
}
