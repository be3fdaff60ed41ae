#include "engine/app/Application.h"
#include "engine/app/AppFolders.h"
#include "engine/app/AppHotkeys.h"
#include "engine/app/FatalScreen.h"
#include "engine/app/RenderAssetKinds.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/anim/Anim.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/ui/UiSystem.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
Application* g_app = nullptr;
// The window's size and fullscreen state between runs, beside the saved game.
constexpr const char* WINDOW_MEMORY_FILE = "window.json";
constexpr const char* WINDOW_ICON = "Icon/Wirebuild_128.png";
constexpr int MIN_WINDOW_SIDE = 288, MIN_WINDOW_LONG = 512;
}

Application::Application() : world_(std::make_unique<World>()) { g_app = this; }

Application::~Application() { Shutdown(); }

void Application::Shutdown() {
    world_.reset();
    // Services go after the world: components talk to them while they are torn down.
    while (!services_.empty()) services_.pop_back();
    Log::CloseFile();
    if (g_app == this) g_app = nullptr;
}

Application* Application::Current() { return g_app; }

std::optional<int> Application::Configure(int argc, char** argv) {
    std::optional<int> code = ConfigureFromCommandLine(argc, argv);
#ifdef __EMSCRIPTEN__
    // The browser keeps the page alive after main returns: the page is told, and shows the refusal.
    if (code && *code != 0) TellPageTheRunEnded(*code);
#endif
    return code;
}

std::optional<int> Application::ConfigureFromCommandLine(int argc, char** argv) {
    AppOptions o;
    if (auto code = ParseCommandLine(argc, argv, o)) return code;
    Prepare(o);
    if (!startupErrors_.empty()) {
        for (const std::string& problem : startupErrors_) std::fprintf(stderr, "wirebuild: %s\n", problem.c_str());
        return 2;
    }
    // The assets are checked before anything opens: a run that can't load them stops here with one
    // line instead of showing a black window. A save folder that can't be written does not stop
    // the game: it runs, and the player is told on screen that the progress can't be kept.
    std::string problem;
    if (options_.dataRoot.empty() && FindAssetRoot({assetsRoot_}).empty())
        problem = "the game's assets were not found (looked in " + assetsSearched_ + ")";
    if (problem.empty()) problem = CheckAssetRoot(assetsRoot_, requiredAssets);
    if (!problem.empty()) {
        std::fprintf(stderr, "wirebuild: %s\n", problem.c_str());
        return 2;
    }
    Log::Info("Assets from {0}, saves in {1}", assetsRoot_, SaveDir());
    return std::nullopt;
}

void Application::Configure(const AppOptions& options) {
    Prepare(options);
    for (const std::string& problem : startupErrors_) Log::Error("{0}", problem);
}

void Application::Prepare(const AppOptions& options) {
    options_ = options;
    // Every file the run will write is proved writable now, not found unwritable after the run.
    startupErrors_ = CheckOutputPaths(options_);
    if (!options_.logFile.empty() && startupErrors_.empty() && !Log::OpenFile(options_.logFile))
        startupErrors_.push_back("the log file " + options_.logFile + " can't be written");
    if (std::string problem = OpenTape(); !problem.empty()) startupErrors_.push_back(problem);
    if (options_.seed) Random::Global().Seed(*options_.seed);
    FindAssetsRoot();
}

std::vector<std::string> Application::CheckOutputPaths(const AppOptions& o) {
    std::vector<std::string> problems;
    auto check = [&problems](std::string problem) {
        if (!problem.empty()) problems.push_back(std::move(problem));
    };
    if (!o.logFile.empty()) check(CheckOutputFile(o.logFile, "the log file"));
    if (!o.summaryFile.empty()) check(CheckOutputFile(o.summaryFile, "the summary file"));
    if (!o.audioOut.empty()) check(CheckOutputFile(o.audioOut, "the audio output file"));
    if (!o.screenshot.empty()) check(CheckScreenshotPath(o.screenshot));
    return problems;
}

namespace {
std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
const char* ShapeOf(int w, int h) { return w > h ? "landscape" : "portrait"; }
}  // namespace

std::string Application::OpenTape() {
    tape_.reset();
    tapeWidth_ = tapeHeight_ = 0;
    std::string error;
    if (!options_.replayFile.empty()) {
        tape_ = InputTape::Replay(options_.replayFile, error);
        if (!tape_) return error;
        // The run is rebuilt from what the recording says; the devices stay silent.
        const Json& h = tape_->Header();
        options_.autoplay = false;
        if (h.contains("seed") && h["seed"].is_number_unsigned()) options_.seed = h["seed"].get<uint64_t>();
        else options_.seed.reset();
        if (h.contains("fixed_fps") && h["fixed_fps"].is_number()) options_.fixedFps = h["fixed_fps"].get<double>();
        // The screen: the recorded one, or the size --window asks for with the taps placed on it.
        // The layout differs between the orientations, so a tape replays only in its own.
        int tapeW = options_.windowWidth, tapeH = options_.windowHeight;
        if (!tape_->RecordedScreen(tapeW, tapeH) && h.contains("orientation") && h["orientation"] == "landscape" &&
            tapeW < tapeH)
            std::swap(tapeW, tapeH);
        tapeWidth_ = tapeW, tapeHeight_ = tapeH;
        int askedW = tapeW, askedH = tapeH;
        std::string asked;
        if (options_.windowGiven) {
            askedW = options_.windowWidth, askedH = options_.windowHeight;
            if ((options_.orientation == "landscape" && askedW < askedH) ||
                (options_.orientation == "portrait" && askedW > askedH))
                std::swap(askedW, askedH);
            asked = "--window " + SizeText(askedW, askedH);
        } else if (!options_.orientation.empty()) {
            if ((options_.orientation == "landscape") != (askedW > askedH)) std::swap(askedW, askedH);
            asked = "--orientation " + options_.orientation;
        }
        if ((askedW > askedH) != (tapeW > tapeH)) {
            tape_.reset();
            return "the input recording " + options_.replayFile + " was made in " + ShapeOf(tapeW, tapeH) + " (" +
                   SizeText(tapeW, tapeH) + ") and can't be replayed in " + ShapeOf(askedW, askedH) + " (" + asked +
                   ")";
        }
        options_.windowWidth = askedW;
        options_.windowHeight = askedH;
        if (h.contains("orientation") && h["orientation"].is_string())
            options_.orientation = h["orientation"].get<std::string>();
        if (h.contains("levels") && h["levels"].is_number_integer()) options_.levels = h["levels"].get<int>();
        // The developer switch builds blocks by itself: a run recorded with it replays only with it.
        if (h.contains("dev_build") && h["dev_build"].is_boolean()) options_.devBuild = h["dev_build"].get<bool>();
        if (options_.frames < 0 && h.contains("frames") && h["frames"].is_number_integer())
            options_.frames = h["frames"].get<int>();
        if (options_.fixedFps <= 0)
            Log::Warning("The input recording {0} was made without --fixed-fps; its replay may differ",
                         options_.replayFile);
        return "";
    }
    if (!options_.recordFile.empty()) {
        // The tape adds the size of the screen when the first frame runs: a window fitted to the
        // display is smaller than the one asked for.
        Json h = Json::object();
        if (options_.seed) h["seed"] = *options_.seed;
        h["fixed_fps"] = options_.fixedFps;
        h["orientation"] = options_.orientation;
        h["levels"] = options_.levels;
        h["frames"] = options_.frames;
        h["autoplay"] = options_.autoplay;
        h["dev_build"] = options_.devBuild;
        tape_ = InputTape::Record(options_.recordFile, h, error);
        if (!tape_) return error;
    }
    return "";
}

void Application::FindAssetsRoot() {
    if (!options_.dataRoot.empty()) {
        assetsRoot_ = options_.dataRoot;
        return;
    }
    const std::vector<std::string> candidates = AssetRootCandidates(ExecutableDir(), ProcessEnvironment());
    assetsSearched_.clear();
    for (const std::string& c : candidates) assetsSearched_ += (assetsSearched_.empty() ? "" : ", ") + c;
    assetsRoot_ = FindAssetRoot(candidates);
    if (assetsRoot_.empty()) assetsRoot_ = candidates.empty() ? std::string("assets") : candidates.front();
}

void Application::AddService(std::unique_ptr<System> service) {
    world_->AddSystem(service.get());
    services_.push_back(std::move(service));
}

// Each engine module adds its service here, in frame order: input first (it pumps the window's
// events), physics, audio, rendering, then the UI that draws over the scene.
void Application::CreateServices() {
    // assets (first: the modules below register their kinds of asset with it)
    {
        AssetSettings as;
        as.completeNextFrame = options_.fixedFps > 0;  // fixed-step runs repeat exactly
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        as.workerThreads = 0;  // a browser build without threads reads its files on the main thread
#endif
        auto store = std::make_unique<AssetStore>(ResourcesRoot(), DataRoot(), as);
        store->InstallSceneSource(*world_);
        // Animation has no service of its own: its clips, controllers and component are registered here.
        RegisterAnimationAssetKinds(*store);
        RegisterAnimationComponents();
        AddService(std::move(store));
    }

    // input
    {
        InputOptions in;
        in.screenWidth = options_.windowWidth;
        in.screenHeight = options_.windowHeight;
        // The same shape the window gets: screen positions are measured in it.
        if ((options_.orientation == "landscape" && in.screenWidth < in.screenHeight) ||
            (options_.orientation == "portrait" && in.screenWidth > in.screenHeight))
            std::swap(in.screenWidth, in.screenHeight);
        auto input = std::make_unique<Input>(in);
        if (tape_) input->SetTape(std::move(tape_));
        AddService(std::move(input));
        AddService(std::make_unique<AppHotkeys>(PicturesFolder(ProcessEnvironment())));
    }

    // physics
    AddService(std::make_unique<PhysicsWorld>());

    // audio
    {
        AudioOptions ao;
        ao.openDevice = !options_.headless;  // headless runs mix by the clock alone
        ao.outFile = options_.audioOut;
        AddService(std::make_unique<AudioEngine>(ao));
    }

    // render
    {
        RendererOptions ro;
        ro.headless = options_.headless;
        // A window is always drawn into; only a headless run may skip drawing.
        ro.allowGl = options_.render || !options_.headless;
        ro.width = options_.windowWidth;
        ro.height = options_.windowHeight;
        if (options_.orientation == "landscape" && ro.width < ro.height) std::swap(ro.width, ro.height);
        if (options_.orientation == "portrait" && ro.width > ro.height) std::swap(ro.width, ro.height);
        ro.screenshot = options_.screenshot;
        ro.screenshotEvery = options_.screenshotEvery;
#ifdef __EMSCRIPTEN__
        const bool desktopWindow = false;  // the page sizes the browser's canvas
#else
        const bool desktopWindow = !options_.headless;
#endif
        if (desktopWindow) {
            // A window fits the display and comes back as the player left it (unless --window says).
            ro.fitToDisplay = true;
            ro.iconPath = ResourcesRoot() + "/" + WINDOW_ICON;
            // A replay takes its size from the tape (or --window) and leaves the player's window as it was.
            if (options_.replayFile.empty()) {
                windowMemory_ = std::make_unique<StoredSettings>(SaveDir(), WINDOW_MEMORY_FILE);
                const int w = windowMemory_->GetInt("width"), h = windowMemory_->GetInt("height");
                if (!options_.windowGiven && w >= MIN_WINDOW_SIDE && h >= MIN_WINDOW_SIDE && w <= 16384 && h <= 16384 &&
                    (options_.orientation.empty() || (options_.orientation == "landscape") == (w > h))) {
                    ro.width = w;
                    ro.height = h;
                }
                ro.fullscreen = windowMemory_->GetInt("fullscreen") == 1;
            }
            // Small enough for a corner of the desktop, large enough to read the buttons.
            const bool wide = ro.width > ro.height;
            ro.minWidth = wide ? MIN_WINDOW_LONG : MIN_WINDOW_SIDE;
            ro.minHeight = wide ? MIN_WINDOW_SIDE : MIN_WINDOW_LONG;
        }
        RegisterRenderComponents();
        if (AssetStore* store = AssetStore::Current()) RegisterRenderAssetKinds(*store);
        auto renderer = std::make_unique<Renderer>(ro);
        Renderer* r = renderer.get();
        summaryWriters.push_back([r](Json& j) {
            j["draw_calls"] = r->LastFrame().drawCalls;
            j["instances"] = r->LastFrame().instances;
        });
        if (!ro.screenshot.empty()) world_->onQuit.push_back([r, path = ro.screenshot] { r->SaveScreenshot(path); });
        AddService(std::move(renderer));
        // Pointer positions are measured in what is drawn, which a fitted window changes.
        if (Input* input = Input::Current()) input->SetScreenSize(r->Width(), r->Height());
        if (tapeWidth_ > 0 && (tapeWidth_ != r->Width() || tapeHeight_ != r->Height())) {
            Log::Info("Replaying {0}, recorded on a {1}x{2} screen, on {3}x{4}: its pointer positions are scaled",
                      options_.replayFile, tapeWidth_, tapeHeight_, r->Width(), r->Height());
            // Taps land on the same part of the screen; of another shape, the layout may have moved.
            const double recorded = double(tapeWidth_) / tapeHeight_, drawn = double(r->Width()) / r->Height();
            if (std::fabs(recorded / drawn - 1.0) > 0.02)
                Log::Warning("The screen's shape differs from the recording's; replayed taps may miss what they hit");
        }
    }

    // ui
    AddService(std::make_unique<UiSystem>());

    // platform
    {
        PlatformOptions po;
        po.saveDir = SaveDir();
        po.device.orientation = options_.orientation;
        po.device.openUrls = !options_.headless;
#ifdef __EMSCRIPTEN__
        po.device.canQuit = false;  // a page is closed by its browser, not by the game
#endif
        AddService(std::make_unique<PlatformServices>(po));
    }
}

void Application::RememberWindow() {
    Renderer* r = Service<Renderer>();
    int w = 0, h = 0;
    if (!windowMemory_ || !r || !r->WindowedSize(w, h)) return;
    windowMemory_->SetInt("width", w);
    windowMemory_->SetInt("height", h);
    windowMemory_->SetInt("fullscreen", r->IsFullscreen() ? 1 : 0);
    windowMemory_->Save();
}

std::string Application::SaveDir() const {
    if (!options_.saveDir.empty()) return options_.saveDir;
    return DefaultSaveFolder(ProcessEnvironment());
}

int Application::Run() {
#ifdef __EMSCRIPTEN__
    // Nothing on the page would show a start that failed: the page is told, and shows why.
    bool begun = false;
    try {
        begun = BeginRun();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wirebuild: the game could not start: %s\n", e.what());
    }
    if (!begun) {
        TellPageTheRunEnded(2);
        return 2;
    }
    RunInBrowser();  // hands the frames to the page; does not come back
#endif
    if (!BeginRun()) return 2;
    while (StepFrame()) PaceFrame();
    return EndRun();
}

bool Application::BeginRun() {
    run_ = RunClock{};
    run_.start = run_.last = std::chrono::steady_clock::now();
    if (!startupErrors_.empty()) return false;
    world_->MakeCurrent();
    CreateServices();
    if (onStart) onStart(*this);
    return true;
}

bool Application::StepFrame() {
    World& world = *world_;
    if (world.QuitRequested() || (options_.frames >= 0 && run_.frame >= options_.frames) ||
        (run_.stopAt >= 0 && run_.frame >= run_.stopAt))
        return false;
    if (HasFailed() && !fatalShown_) {
        ShowFatalScreen();
        if (options_.headless) run_.stopAt = run_.frame + 1;
    }
    const bool fixed = options_.fixedFps > 0;
    auto now = std::chrono::steady_clock::now();
    double real = std::chrono::duration<double>(now - run_.last).count();
    run_.last = now;
    double dt = fixed ? 1.0 / options_.fixedFps : (run_.frame == 0 ? 1.0 / 60.0 : real);
    world.Step(dt);
    ++run_.frame;
    return true;
}

// Paces windowed runs to the target frame rate, or a fixed-step run to its step: in a window a
// frame of 1/F s is shown for 1/F s, so a person can play it; a machine too slow for that only
// makes it slower, never different. Headless runs go as fast as they can.
void Application::PaceFrame() {
    const double target = options_.fixedFps > 0 ? options_.fixedFps : world_->GetClock().targetFrameRate;
    if (options_.headless || target <= 0) return;
    using clock = std::chrono::steady_clock;
    auto frameEnd = run_.last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target));
    std::this_thread::sleep_until(frameEnd);
}

int Application::EndRun() {
    for (auto& f : world_->onQuit) f();
    RememberWindow();
    WriteSummary(std::chrono::duration<double>(std::chrono::steady_clock::now() - run_.start).count());
    if (HasFailed()) return FATAL_EXIT_CODE;
    for (auto& check : outcomeChecks)
        if (int code = check()) return code;
    return 0;
}

void Application::FailFatal(std::string file, std::string problem, bool alreadyLogged) {
    if (HasFailed()) return;
    if (file.empty()) file = "(unnamed file)";
    if (alreadyLogged)
        Log::Info("[Fatal] The game cannot go on without {0}; it stops with exit code {1}", file, FATAL_EXIT_CODE);
    else
        Log::Error("[Fatal] {0}: {1}; the game cannot go on and stops with exit code {2}", file, problem, FATAL_EXIT_CODE);
    fatalFile_ = std::move(file);
    fatalProblem_ = std::move(problem);
}

// Between frames: nothing of the game may run on, so every object goes (those that survive scene
// loads too) and the error screen is the only thing left.
void Application::ShowFatalScreen() {
    fatalShown_ = true;
    World& world = *world_;
    for (int guard = 0; guard < 8 && !world.Roots().empty(); ++guard) {
        const std::vector<SceneObject*> roots = world.Roots();
        for (SceneObject* root : roots) world.DestroyImmediate(root);
    }
    SceneObject* o = world.CreateObject("FatalScreen");
    FatalScreen* screen = o->AddComponent<FatalScreen>();
    screen->file = fatalFile_;
    screen->problem = fatalProblem_;
}

void Application::WriteSummary(double wallSeconds) {
    if (options_.summaryFile.empty()) return;
    const Clock& c = world_->GetClock();
    Json j;
    j["frames"] = c.frameCount;
    j["game_seconds"] = c.time;
    j["wall_seconds"] = wallSeconds;
    j["state"] = "";
    j["levels_cleared"] = 0;
    j["blocks_built"] = 0;
    j["draw_calls"] = 0;
    j["instances"] = 0;
    WorldCounters counters = world_->Counters();
    j["objects"] = counters.objects;
    j["routines"] = counters.routines;
    for (auto& w : summaryWriters) w(j);
    std::ofstream out(options_.summaryFile);
    if (!out) {
        Log::Error("The summary file {0} couldn't be written", options_.summaryFile);
        return;
    }
    out << j.dump(2) << "\n";
}

}  // namespace engine
