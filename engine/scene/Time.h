// The frame clock. Game time is scaled by the time scale (0 freezes it); real time is not.
#pragma once

#include <cstdint>

namespace engine {

struct Clock {
    double time = 0;            // game seconds since start (scaled)
    double unscaledTime = 0;    // unscaled seconds since start
    double realtime = 0;        // real seconds since start (the loop's measured or fixed frame times)
    double fixedTime = 0;       // game time of the current or last fixed step
    float deltaTime = 0;        // this frame's scaled step
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this much game time
    int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;   // -1: as fast as allowed (or vsync)
    int vSyncCount = 0;         // 0 off, 1 every refresh
};

// Static reads of the running world's clock, for game code.
class Time {
public:
    static float DeltaTime();          // fixedDeltaTime inside fixed steps
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float GameTime();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static int64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace engine
