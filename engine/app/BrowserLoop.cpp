// The frame loop in the browser: a page must get control back after every frame to draw it and to
// deliver input, so the frames are called back by the browser (requestAnimationFrame) instead of
// being run by Run()'s blocking loop. The page (web/page/) is told when the run is over.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cmath>

#include "engine/app/Application.h"

namespace engine {

namespace {

// Frames at the game's target rate on a display of about 60 Hz: every n-th animation frame.
int AnimationFramesPerFrame(int targetFrameRate) {
    if (targetFrameRate <= 0 || targetFrameRate >= 60) return 1;
    return static_cast<int>(std::lround(60.0 / targetFrameRate));
}

}  // namespace

void Application::BrowserFrame(void* arg) {
    auto* app = static_cast<Application*>(arg);
    // A deterministic run (?fixed-fps=F: tests, benchmarks) goes as fast as it can, as it does
    // headless on the desktop; the browser shows the latest frame at its own rate.
    static int interval = -1;
    const bool fixed = app->Options().fixedFps > 0;
    const int wanted = fixed ? 0 : AnimationFramesPerFrame(app->GetWorld().GetClock().targetFrameRate);
    if (wanted != interval) {
        interval = wanted;
        if (fixed) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        else emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
    }
    if (app->StepFrame()) return;
    emscripten_cancel_main_loop();
    const int code = app->EndRun();
    app->Shutdown();
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
}

void Application::RunInBrowser() {
    // Does not return: main's stack stays as it is, and the page calls BrowserFrame from now on.
    emscripten_set_main_loop_arg(BrowserFrame, this, 0, 1);
}

}  // namespace engine

#endif
