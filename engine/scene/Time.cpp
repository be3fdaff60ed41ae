/*
 * Answers clock questions from whichever world is current at the time of the call, so the same
 * call can give another result once another world steps.
 */
#include "engine/scene/Time.h"

#include "engine/scene/World.h"

namespace engine {

static Clock& C() { return World::Current().GetClock(); }

float Time::DeltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
// The floor keeps the step above zero: the fixed loop subtracts it until less than one step is
// left, and would not end with 0.
void Time::SetFixedDeltaTime(float s) { C().fixedDeltaTime = s > 0.0001f ? s : 0.0001f; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float s) { C().timeScale = s < 0 ? 0 : s; }
// Inside a fixed step this is the step's own time, which advances by whole steps and can differ
// from the frame's time.
float Time::GameTime() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
float Time::UnscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(C().realtime); }
int64_t Time::FrameCount() { return C().frameCount; }
int Time::TargetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }
int Time::VSyncCount() { return C().vSyncCount; }
void Time::SetVSyncCount(int count) { C().vSyncCount = count; }

}  // namespace engine
