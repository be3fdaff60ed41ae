// Whether an idle drawn level holds its memory: the shipped game boots headless at a fixed 30
// frames a second, drawn offscreen with OpenGL at the phone's 720x1280, loads the first designed
// level (the title's start button pressed) and waits on its "tap to start" screen with nobody playing. From the 30th frame of that wait
// the process's resident memory is read every frame for 600 frames. The driver may queue at most
// two frames, so the growth over the 600 frames (last less first) stays small; the peak above the
// first reading is printed beside it. Goal: growth ≤ 5 MB.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/GameSetup.h"
#include "game/autoplay/MainState.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/ui/UIGameTitle.h"

namespace fs = std::filesystem;
using namespace engine;
using State = Quillon::Library::MainProcessState;

namespace {

constexpr int SETTLE_FRAMES = 30;
constexpr int MEASURED_FRAMES = 600;

// Resident bytes of this process (the second field of /proc/self/statm, in pages).
long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<long long>(::sysconf(_SC_PAGESIZE));
}

// Presses the title's start button once it is up, then reads the resident memory at the end of
// every frame spent waiting on the level's start screen.
class ResidentSampler : public System {
public:
    std::vector<long long> samples;
    int waited = 0;
    bool started = false;

    void EndFrame() override {
        const std::optional<State> state = CurrentMainState();
        if (state == State::MENU && !started) {
            if (UIGameTitle* title = World::Current().FindFirstActive<UIGameTitle>()) {
                title->OnClick_Start();
                started = true;
            }
        }
        if (state != State::TAP_TO_START) return;
        if (++waited <= SETTLE_FRAMES || static_cast<int>(samples.size()) >= MEASURED_FRAMES) return;
        samples.push_back(ResidentBytes());
        if (static_cast<int>(samples.size()) == MEASURED_FRAMES) World::Current().RequestQuit();
    }
};

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("wb-bench-idle-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsole(true, LogLevel::Warning);

    using namespace Quillon::Library;
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    AppOptions o;
    o.headless = true;
    o.render = true;
    o.fixedFps = 30;
    o.frames = 30 * 120;  // a safety net: the sampler ends the run long before
    o.seed = 1;
    o.saveDir = (dir / "save").string();
    o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    o.logFile = (dir / "run.log").string();
    Application app;
    app.Configure(o);
    Wirebuild::InstallGame(app);
    ResidentSampler sampler;
    auto boot = app.onStart;
    app.onStart = [boot, &sampler](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&sampler);
    };
    const int code = app.Run();
    app.GetWorld().RemoveSystem(&sampler);
    if (code != 0 || static_cast<int>(sampler.samples.size()) < MEASURED_FRAMES) {
        std::printf("FAIL: the level's start screen was not reached for %d frames (log in %s)\n",
                    SETTLE_FRAMES + MEASURED_FRAMES, dir.c_str());
        return 1;
    }
    const long long first = sampler.samples.front(), last = sampler.samples.back();
    long long peak = first;
    for (long long s : sampler.samples) peak = std::max(peak, s);
    const double mb = 1024.0 * 1024.0;
    std::printf("idle drawn level (first designed level, 720x1280, OpenGL offscreen), %d frames:\n", MEASURED_FRAMES);
    std::printf("  resident at the first frame  %8.1f MB\n", first / mb);
    std::printf("  resident at the last frame   %8.1f MB\n", last / mb);
    std::printf("  peak above the first         %8.1f MB\n", (peak - first) / mb);
    const double growth = (last - first) / mb;
    const bool pass = growth <= 5.0;
    std::printf("%-44s %10.2f MB  goal <= 5.00 MB  %s\n", "resident growth over 600 idle frames", growth,
                pass ? "PASS" : "FAIL");
    fs::remove_all(dir);
    return pass ? 0 : 1;
}
