// Runs the routines of the world's components (see Routine.h for the waits).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"

namespace engine {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; an invalid handle when it finished in that first run.
    RoutineHandle Start(Component* owner, Routine routine, const Clock& clock);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void Clear();
    bool IsRunning(RoutineHandle handle) const;
    int Count() const;

    // Step 3 of the frame: next-frame, timed, conditional and child waits.
    void ResumeFrame(const Clock& clock);
    // Step 5: end-of-frame waits.
    void ResumeEndOfFrame(const Clock& clock);

    // For awaitables: the routine currently running (its promise) and the clock.
    static RoutineScheduler* Running() { return running_; }
    const Clock& RunningClock() const { return *clock_; }
    void StampWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait);
    RoutineHandle StartChild(std::coroutine_handle<Routine::promise_type> parent, Routine child);

private:
    struct Record {
        int32_t id;
        std::coroutine_handle<Routine::promise_type> handle;
        const Component* owner;
        bool dead = false;
        bool resuming = false;
    };
    Record* FindRecord(int32_t id);
    const Record* FindRecord(int32_t id) const;
    Record* FindRecord(std::coroutine_handle<Routine::promise_type> h);
    void Resume(int32_t id);
    bool Ready(const Record& r, const Clock& clock, bool endOfFrame) const;
    void Collect();
    void OnFinished(int32_t id);

    std::vector<Record> records_;
    int32_t nextId_ = 1;
    const Clock* clock_ = nullptr;
    static inline RoutineScheduler* running_ = nullptr;
};

}  // namespace engine
