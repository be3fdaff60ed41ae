// Which of the display's frames run a game frame, when the display calls back at its own rate (the
// browser's animation frames: 60, 90, 120 or 144 Hz, with the odd late one) and the game wants
// fewer. The times are the display's own timestamps, in milliseconds.
#pragma once

namespace engine {

class FramePacer {
public:
    // True when the display frame at `nowMs` should run a game frame at `targetFps` (≤ 0, or not
    // below the display's rate: every display frame runs one).
    bool Due(double nowMs, double targetFps);

    // The display's frame interval as measured so far (ms; 0 before the second frame).
    double DisplayIntervalMs() const { return interval_; }

private:
    double last_ = -1;      // the previous display frame
    double interval_ = 0;   // a running average of the display's frame interval
    double due_ = -1;       // when the next game frame is due
};

}  // namespace engine
