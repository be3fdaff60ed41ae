// The browser's frame pacing: a 30 fps game on displays of any rate, from the display's timestamps.
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"

namespace {

struct Display {
    double hz;
    double jitterMs;  // each frame comes this much early or late, alternately
};

// Game frames run in `seconds` of display frames at `d`'s rate, starting at `startMs`.
int GameFrames(engine::FramePacer& pacer, Display d, double targetFps, double seconds, double startMs = 1000) {
    const double interval = 1000.0 / d.hz;
    const int frames = static_cast<int>(seconds * d.hz);
    int ran = 0;
    for (int i = 0; i < frames; ++i) {
        const double jitter = (i % 2 ? d.jitterMs : -d.jitterMs);
        if (pacer.Due(startMs + i * interval + jitter, targetFps)) ++ran;
    }
    return ran;
}

TEST(FramePacerTest, ThirtyGameFramesASecondAtAnyDisplayRate) {
    const Display displays[] = {{60, 0}, {60, 1.5}, {75, 0.5}, {90, 1}, {120, 0}, {120, 1},
                                {144, 0.7}, {165, 0.5}, {240, 0.3}, {30, 1}, {45, 0.5}};
    for (Display d : displays) {
        SCOPED_TRACE(testing::Message() << d.hz << " Hz, jitter " << d.jitterMs << " ms");
        engine::FramePacer pacer;
        const int ran = GameFrames(pacer, d, 30, 10);
        EXPECT_NEAR(ran, 300, 2);
        if (d.hz >= 55) EXPECT_NEAR(pacer.DisplayIntervalMs(), 1000.0 / d.hz, 0.5);
    }
}

TEST(FramePacerTest, AGameAsFastAsTheDisplayOrUnpacedRunsEveryDisplayFrame) {
    for (double target : {0.0, -1.0, 60.0, 120.0}) {
        SCOPED_TRACE(target);
        engine::FramePacer pacer;
        EXPECT_EQ(GameFrames(pacer, {60, 1}, target, 2), 120);
    }
}

TEST(FramePacerTest, AfterAHiddenPageTheMissedFramesAreNotRunBackToBack) {
    engine::FramePacer pacer;
    GameFrames(pacer, {120, 0}, 30, 2, 0);
    // Five seconds without a display frame, then the display goes on at 120 Hz.
    const int afterGap = GameFrames(pacer, {120, 0}, 30, 0.5, 7000);
    EXPECT_NEAR(afterGap, 15, 1);
    EXPECT_NEAR(pacer.DisplayIntervalMs(), 1000.0 / 120, 0.5) << "the gap is not taken for the display's rate";
}

}  // namespace
