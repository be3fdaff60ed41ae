// The frame loop in the browser: a page must get control back after every frame to draw it and to
// deliver input, so the frames are called back by the browser (requestAnimationFrame) instead of
// being run by Run()'s blocking loop. The page (web/page/) is told when the run is over.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/app/Application.h"
#include "engine/app/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// The display frame's timestamp: the page keeps the one its own animation-frame callback was given
// (every callback of a display frame gets the same one); the clock now when it has none.
double DisplayFrameMs() {
    return EM_ASM_DOUBLE({ return Module.displayFrameTime > 0 ? Module.displayFrameTime : performance.now(); });
}

}  // namespace

void Application::BrowserFrame(void* arg) {
    auto* app = static_cast<Application*>(arg);
    // A deterministic run (?fixed-fps=F: tests, benchmarks) goes as fast as it can, as it does
    // headless on the desktop; the browser shows the latest frame at its own rate. A played one is
    // called back on every display frame and runs a game frame on those the pacer picks, so the
    // game keeps its rate on a 60, 90 or 120 Hz display.
    static int timing = -1;
    static FramePacer pacer;
    const bool fixed = app->Options().fixedFps > 0;
    if (timing != (fixed ? 0 : 1)) {
        timing = fixed ? 0 : 1;
        if (fixed) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    const int target = app->GetWorld().GetClock().targetFrameRate;
    static int pacedAt = -1;
    if (!fixed && target != pacedAt && target > 0) {
        pacedAt = target;
        Log::Info("[Browser] From frame {0} on the game runs at {1} frames a second, paced by the display's frames",
                  app->GetWorld().GetClock().frameCount, target);
    }
    if (!fixed && !pacer.Due(DisplayFrameMs(), target)) return;
    if (app->StepFrame()) {
        // The page keeps its loading bar up until the game has drawn something: no blank canvas
        // between the bar and the title.
        static bool drawn = false;
        if (Renderer* r = Renderer::Current(); !drawn && r && r->LastFrame().drawCalls > 0) {
            drawn = true;
            EM_ASM({ if (Module.onFirstPicture) Module.onFirstPicture(); });
        }
        return;
    }
    emscripten_cancel_main_loop();
    const int code = app->EndRun();
    app->Shutdown();
    TellPageTheRunEnded(code);
}

void Application::TellPageTheRunEnded(int code) {
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
}

void Application::RunInBrowser() {
    // Does not return: main's stack stays as it is, and the page calls BrowserFrame from now on.
    emscripten_set_main_loop_arg(BrowserFrame, this, 0, 1);
}

}  // namespace engine

#endif
