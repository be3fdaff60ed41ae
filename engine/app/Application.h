// The program: command line, the world, the engine services (window or headless rendering, input,
// audio, physics, UI) and the frame loop. The game registers its scenes and components, then Run().
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace engine {

class InputTape;
class StoredSettings;

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Parses the command line; returns an exit code when the program should stop now.
    std::optional<int> Configure(int argc, char** argv);
    // Configures from options directly (tests, tools).
    void Configure(const AppOptions& options);
    const AppOptions& Options() const { return options_; }
    static Application* Current();

    World& GetWorld() { return *world_; }

    // Called once after the services exist and before the first frame (load the first scene here).
    std::function<void(Application&)> onStart;
    // Files (relative to the assets root) the game cannot start without; the command-line start
    // refuses an assets root that lacks one. Set before Configure(argc, argv).
    std::vector<std::string> requiredAssets;
    // Adds the game's members to the --summary object.
    std::vector<std::function<void(Json&)>> summaryWriters;

    // Asked when a run that did not fail ends, after the summary is written: a non-zero answer
    // (the first) becomes the exit code, for a run that ended short of what it was asked to do.
    std::vector<std::function<int()>> outcomeChecks;

    // Runs the frame loop until the frame limit, a quit request or the window closes. Exit code:
    // 0, FATAL_EXIT_CODE after FailFatal, or what an outcome check answered.
    int Run();
    // What the destructor does, at once: the world, then the services. The browser never returns
    // from main, so its run ends through this.
    void Shutdown();

    // The game cannot go on without `file` (a boot scene, the main scene, the default font): after
    // the current frame everything in the world is torn down and the window shows one plain error
    // screen naming the file (FatalScreen.h) until it is closed; a headless run draws that screen
    // once and stops. Logs one error unless `alreadyLogged` (the reader has reported the file).
    // The first failure wins.
    static constexpr int FATAL_EXIT_CODE = 3;
    void FailFatal(std::string file, std::string problem, bool alreadyLogged = false);
    bool HasFailed() const { return !fatalFile_.empty(); }

    // Folders the services use.
    const std::string& AssetsRoot() const { return assetsRoot_; }  // holds Resources/ and data/
    std::string ResourcesRoot() const { return assetsRoot_ + "/Resources"; }
    std::string DataRoot() const { return assetsRoot_ + "/data"; }
    // The user's data folder (--save-dir, else $XDG_DATA_HOME/wirebuild or ~/.local/share/wirebuild).
    std::string SaveDir() const;

    // The engine services in the order they were created (not owned by the world).
    template <typename T> T* Service() const {
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void AddService(std::unique_ptr<System> service);

private:
    // The frame loop in three steps, so the browser can call a frame back each time it draws
    // (BrowserLoop.cpp) instead of the blocking loop of Run().
    bool BeginRun();   // the services and the first scene; false when the configuration can't run
    bool StepFrame();  // one frame; false once the run is over
    void PaceFrame();  // a windowed run waits for the target frame rate (not in the browser)
    int EndRun();      // the quit hooks, the window's memory and the summary; the exit code
    void RunInBrowser();
    static void BrowserFrame(void* app);
    // The page is told the run is over (or never began), with its exit code.
    static void TellPageTheRunEnded(int code);
    std::optional<int> ConfigureFromCommandLine(int argc, char** argv);
    struct RunClock {
        std::chrono::steady_clock::time_point start, last;
        int frame = 0;
        int stopAt = -1;  // a headless run that failed draws its error screen once
    };
    RunClock run_;
    void CreateServices();
    void WriteSummary(double wallSeconds);
    // Keeps the window's size and fullscreen state for the next run.
    void RememberWindow();
    void FindAssetsRoot();
    // Configure without reporting: what stops the run is left in startupErrors_.
    void Prepare(const AppOptions& options);
    // The files and folders the run will write (--log, --summary, --audio-out, --screenshot's folder),
    // each proved writable: one sentence for each that is not.
    static std::vector<std::string> CheckOutputPaths(const AppOptions& options);
    // Opens the --record or --replay tape; a replay takes its seed, step and window from it (or
    // the size --window asks for, of the same orientation). "" or what stops the run.
    std::string OpenTape();
    void ShowFatalScreen();

    AppOptions options_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<System>> services_;
    std::string assetsRoot_;
    std::string assetsSearched_;  // where FindAssetsRoot looked, for the message when nothing was there
    std::unique_ptr<InputTape> tape_;  // handed to the input service when it is created
    std::unique_ptr<StoredSettings> windowMemory_;  // windowed runs only
    // What stops a configuration from running, one sentence each (Run returns exit code 2).
    std::vector<std::string> startupErrors_;
    int tapeWidth_ = 0, tapeHeight_ = 0;  // the screen a replayed tape was recorded on
    std::string fatalFile_, fatalProblem_;
    bool fatalShown_ = false;
};

}  // namespace engine
