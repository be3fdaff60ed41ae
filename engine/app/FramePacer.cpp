#include "engine/app/FramePacer.h"

namespace engine {

namespace {
// A frame that comes much later than the display's interval (a hidden page, a long load) says
// nothing about the display's rate.
constexpr double LATE_FRAME_FACTOR = 3.0;
}  // namespace

bool FramePacer::Due(double nowMs, double targetFps) {
    if (last_ >= 0) {
        const double delta = nowMs - last_;
        if (delta > 0 && (interval_ <= 0 || delta < interval_ * LATE_FRAME_FACTOR))
            interval_ = interval_ <= 0 ? delta : interval_ * 0.9 + delta * 0.1;
    }
    last_ = nowMs;
    if (targetFps <= 0) return true;
    const double step = 1000.0 / targetFps;
    if (interval_ <= 0 || step <= interval_ * 1.05) {
        due_ = nowMs + step;
        return true;
    }
    // Half a display frame early still counts: the display's frame nearest to when the game frame
    // is due runs it, so 30 game frames a second come out of 60, 90 or 120 display frames.
    if (due_ >= 0 && nowMs < due_ - interval_ * 0.5) return false;
    // Behind by more than a game frame (the page was hidden): start counting again from now
    // instead of running the missed frames back to back.
    due_ = (due_ < 0 || nowMs - due_ > step) ? nowMs + step : due_ + step;
    return true;
}

}  // namespace engine
