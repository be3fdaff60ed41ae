#include "engine/app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/core/BuildInfo.h"

namespace engine {

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Wirebuild: walk the builder around and watch the model build itself.", "wirebuild"};
    app.set_version_flag("--version", std::string("wirebuild ") + BuildInfo::VERSION);
    std::string window;
    uint64_t seed = 0;
    app.add_flag("--headless", o.headless, "Run without a window (offscreen rendering when possible)");
    app.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--fixed-fps", o.fixedFps, "Deterministic frames of exactly 1/F seconds")->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", o.autoplay, "Play the game through synthetic input");
    app.add_flag("--dev-build", o.devBuild,
                 "Developer switch: while a level plays, build the unbuilt block nearest the builder every few frames");
    app.add_option("--window", window, "Window size WxH (default 720x1280)");
    app.add_option("--orientation", o.orientation, "portrait or landscape")
        ->check(CLI::IsMember({"portrait", "landscape"}));
    app.add_option("--save-dir", o.saveDir, "Folder of the stored settings and logs");
    app.add_option("--data-root", o.dataRoot, "Folder holding Resources/ and data/ instead of the shipped assets");
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (or of every Nth frame)");
    app.add_option("--screenshot-every", o.screenshotEvery, "Write a screenshot every N frames")
        ->check(CLI::PositiveNumber);
    app.add_option("--audio-out", o.audioOut, "Write what was mixed to a WAV file");
    app.add_option("--log", o.logFile, "Write the log to FILE");
    app.add_option("--summary", o.summaryFile, "Write a JSON summary at exit");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random source");
    app.add_option("--levels", o.levels, "With --autoplay: quit after N cleared levels")->check(CLI::PositiveNumber);
    app.add_option("--record", o.recordFile, "Write the run's input (with its seed and step) to FILE");
    auto* replayOpt = app.add_option("--replay", o.replayFile,
                                     "Replay the input recorded in FILE (its seed, step and window too)");
    replayOpt->excludes(app.get_option("--autoplay"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("wirebuild %s\n", BuildInfo::VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "wirebuild: %s\n%s", e.what(), app.help().c_str());
        return 2;
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(window.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "wirebuild: --window wants WxH, for example 720x1280\n%s", app.help().c_str());
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (*seedOpt) o.seed = seed;
    return std::nullopt;
}

}  // namespace engine
