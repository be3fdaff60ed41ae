// The command line of the wirebuild program (kept stable: tests, tools and people rely on it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct AppOptions {
    bool headless = false;
    bool render = true;           // false (headless only): the counting renderer, no drawing at all
    int frames = -1;              // stop after this many frames (-1: until quit)
    double fixedFps = 0;          // > 0: deterministic frames of exactly 1/F s
    bool autoplay = false;
    bool devBuild = false;        // developer switch: build the nearest unbuilt block every few frames
    int windowWidth = 720;
    int windowHeight = 1280;
    bool windowGiven = false;     // --window was on the command line (else the window fits the display)
    std::string orientation;      // "", "portrait" or "landscape"
    std::string saveDir;
    std::string dataRoot;
    std::string screenshot;
    int screenshotEvery = 0;
    std::string audioOut;
    std::string logFile;
    std::string summaryFile;
    std::optional<uint64_t> seed;
    int levels = -1;              // the autoplay stops after this many level clears (-1: never)
    std::string recordFile;       // write the run's input stream here
    std::string replayFile;       // feed the input stream of this recording instead of the devices
    bool dev = false;             // switch the developer overlay on (F2 then shows and hides it)
    std::string importFile;       // a model (.glb, .gltf, .obj, .vox) to make a level of and play
    std::string importSize = "medium";  // small, medium or large
};

// Parses argv. Returns the exit code to stop with (0 after --help / --version, 2 on bad usage), or
// none to go on. Help and version go to stdout; a mistake is one plain line on stderr
// ("wirebuild: --frames wants a whole number ≥ 1, got "abc"").
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out);

// The same without printing: what would have been printed goes to `text` (help, version or the
// one line of a mistake, without the program's name).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& out, std::string& text);

}  // namespace engine
