// Resumable routines as C++20 coroutines, owned by a component:
//
//   engine::Routine Door::Open() {
//       co_await engine::WaitSeconds{0.5f};          // game time (stands still at time scale 0)
//       co_await engine::WaitRealSeconds{1.0f};      // real time
//       co_await engine::NextFrame{};
//       co_await engine::EndOfFrame{};
//       co_await engine::WaitUntil{[this] { return ready; }};
//       co_await Swing();                            // runs another routine and waits for it
//   }
//   StartRoutine(Open());
//
// Starting a routine runs it at once up to its first wait. Waits started in a frame resume in a later
// frame (end-of-frame waits resume at the end of the same frame).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, Routine };

struct RoutineHandle {
    int32_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                 // game or real time to resume at
    std::function<bool()> condition;  // Until: resume once it holds
    int32_t child = 0;                // Routine: resume when that routine has ended
    int64_t frame = 0;                // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool finished = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from another routine starts it (owned by the same component) and waits for it.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    std::coroutine_handle<promise_type> handle_{};
};

namespace detail {
// Records the wait in the suspended routine's promise; the scheduler stamps the frame.
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, {WaitKind::NextFrame, 0, {}});
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, {WaitKind::EndOfFrame, 0, {}});
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, {WaitKind::Until, 0, condition});
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        auto c = condition;
        detail::SetWait(h, {WaitKind::Until, 0, [c] { return !c(); }});
    }
    void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere (by handle) to end.
struct WaitRoutine {
    RoutineHandle routine;
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        detail::SetWait(h, {WaitKind::Routine, 0, {}, routine.id});
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
