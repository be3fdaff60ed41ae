/*
 * Drives coroutine routines through their waits. Each started routine becomes a record that owns
 * its coroutine frame, and Resume runs it until it suspends or ends. While it runs, a static
 * pointer names the current scheduler, through which awaitables stamp the wait into the routine's
 * promise. The two frame passes test these waits with Ready, resume what is due and then drop
 * spent records. Frames that are still executing are only marked dead, and Resume destroys them
 * once control comes back.
 */
#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/RoutineScheduler.h"

namespace engine {

// ---------------------------------------------------------------- Routine

void Routine::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type for the log. The exception ends here, so a parent
    // awaiting this routine goes on as after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("A routine stopped with an error: {0}", e.what());
    } catch (...) {
        Log::Error("A routine stopped with an unknown error");
    }
    finished = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// Frees a routine that was never started; Release empties the handle once a scheduler has taken
// over the frame.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineScheduler* s = RoutineScheduler::Running();
    if (!s) return false;
    RoutineHandle child = s->StartChild(parent, std::move(*this));
    // Returning false resumes the parent immediately. OnFinished could not wake it, because the
    // parent is still marked as resuming.
    if (!child.Valid()) return false;  // it ended in its first run: go on without waiting
    s->StampWait(parent, {WaitKind::Routine, 0, {}, child.id});
    return true;
}

void detail::SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait) {
    if (RoutineScheduler* s = RoutineScheduler::Running()) s->StampWait(h, std::move(wait));
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineScheduler* s = RoutineScheduler::Running();
    double now = s ? s->RunningClock().time : 0.0;
    // The deadline counts from the moment of the await: at time 12.0, waiting 0.5 seconds gives
    // 12.5. A loop of such waits therefore adds up each frame's overshoot.
    detail::SetWait(h, {WaitKind::GameSeconds, now + seconds, {}});
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineScheduler* s = RoutineScheduler::Running();
    double now = s ? s->RunningClock().realtime : 0.0;
    detail::SetWait(h, {WaitKind::RealSeconds, now + seconds, {}});
}

bool WaitRoutine::await_ready() const {
    RoutineScheduler* s = RoutineScheduler::Running();
    // A routine that has already ended, or an invalid handle, does not suspend the caller.
    return !s || !s->IsRunning(routine);
}

// ---------------------------------------------------------------- RoutineScheduler

namespace {
// Keeps the running scheduler and clock for awaitables, restoring them for nested starts.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler::Record* RoutineScheduler::FindRecord(int32_t id) {
    for (auto& r : records_)
        if (r.id == id && !r.dead) return &r;
    return nullptr;
}

const RoutineScheduler::Record* RoutineScheduler::FindRecord(int32_t id) const {
    for (auto& r : records_)
        if (r.id == id && !r.dead) return &r;
    return nullptr;
}

RoutineScheduler::Record* RoutineScheduler::FindRecord(std::coroutine_handle<Routine::promise_type> h) {
    for (auto& r : records_)
        if (r.handle == h && !r.dead) return &r;
    return nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, const Clock& clock) {
    auto h = routine.Release();
    if (!h) return {};
    int32_t id = nextId_++;
    records_.push_back({id, h, owner});
    const Clock* previousClock = clock_;
    // The first run may already reach a wait, which needs this clock for its frame stamp and
    // deadline.
    clock_ = &clock;
    Resume(id);
    clock_ = previousClock ? previousClock : clock_;
    return FindRecord(id) ? RoutineHandle{id} : RoutineHandle{};
}

RoutineHandle RoutineScheduler::StartChild(std::coroutine_handle<Routine::promise_type> parent, Routine child) {
    Record* p = FindRecord(parent);
    // The child inherits the parent's owner, so StopAll for that component ends both.
    const Component* owner = p ? p->owner : nullptr;
    auto h = child.Release();
    if (!h) return {};
    int32_t id = nextId_++;
    records_.push_back({id, h, owner});
    Resume(id);
    return FindRecord(id) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::StampWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait) {
    wait.frame = clock_ ? clock_->frameCount : 0;
    h.promise().wait = std::move(wait);
}

void RoutineScheduler::Resume(int32_t id) {
    Record* r = FindRecord(id);
    // A coroutine that is already executing must not be resumed again.
    if (!r || r->resuming) return;
    r->resuming = true;
    auto h = r->handle;
    // Clears the wait that has just ended; with kind None, Ready never picks the routine until a
    // new wait is stamped.
    h.promise().wait = {};
    RoutineScheduler* previous = running_;
    running_ = this;
    h.resume();
    running_ = previous;
    // `records_` may have grown: look the record up again.
    r = nullptr;
    // Searches dead records too, unlike FindRecord: a routine that stopped itself still has a
    // frame to destroy here.
    for (auto& rec : records_)
        if (rec.id == id) r = &rec;
    if (!r) return;
    r->resuming = false;
    if (h.promise().finished || h.done()) {
        if (!r->dead) {
            r->dead = true;
            r->handle.destroy();
            r->handle = {};
            // Comes last because resumed parents may start routines, which can grow the vector and
            // invalidate r.
            OnFinished(id);
        } else if (r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    } else if (r->dead && r->handle) {
        // Stopped while it ran: now that it is suspended, end it.
        r->handle.destroy();
        r->handle = {};
    }
}

void RoutineScheduler::OnFinished(int32_t id) {
    // Parents waiting on this routine go on at once.
    std::vector<int32_t> parents;
    // Ids are gathered first, since resuming a parent can add records and break this iteration.
    for (auto& r : records_)
        if (!r.dead && !r.resuming && r.handle && r.handle.promise().wait.kind == WaitKind::Routine &&
            r.handle.promise().wait.child == id)
            parents.push_back(r.id);
    for (int32_t p : parents) Resume(p);
}

bool RoutineScheduler::Ready(const Record& r, const Clock& clock, bool endOfFrame) const {
    const RoutineWait& w = r.handle.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    if (w.kind == WaitKind::EndOfFrame || w.kind == WaitKind::None) return false;
    // A wait stamped in frame 10 is ready in frame 11 at the earliest, even one of zero seconds.
    if (clock.frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        // The tolerance absorbs rounding: a deadline of 0.5 is met at 0.4999995.
        case WaitKind::GameSeconds: return clock.time + TIME_EPSILON >= w.until;
        case WaitKind::RealSeconds: return clock.realtime + TIME_EPSILON >= w.until;
        case WaitKind::Until: return w.condition && w.condition();
        // Covers children ended by Stop or StopAll, which do not call OnFinished; their parents go
        // on in a later frame pass.
        case WaitKind::Routine: return !IsRunning({w.child});
        default: return false;
    }
}

void RoutineScheduler::ResumeFrame(const Clock& clock) {
    const Clock* previousClock = clock_;
    clock_ = &clock;
    // Routines started during the pass lie beyond n and are left for the next one. Indexing stays
    // valid when the vector grows.
    size_t n = records_.size();
    for (size_t i = 0; i < n && i < records_.size(); ++i) {
        Record& r = records_[i];
        if (r.dead || r.resuming || !r.handle) continue;
        if (Ready(r, clock, false)) Resume(r.id);
    }
    clock_ = previousClock;
    Collect();
}

void RoutineScheduler::ResumeEndOfFrame(const Clock& clock) {
    const Clock* previousClock = clock_;
    clock_ = &clock;
    // Taking the list up front gives each routine one turn per pass: one that awaits the end of
    // frame again is not picked twice. An id stopped meanwhile is ignored by Resume.
    std::vector<int32_t> due;
    for (auto& r : records_)
        if (!r.dead && !r.resuming && r.handle && Ready(r, clock, true)) due.push_back(r.id);
    for (int32_t id : due) Resume(id);
    clock_ = previousClock;
    Collect();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Record* r = FindRecord(handle.id);
    if (!r) return;
    r->dead = true;
    // Destroying a frame while it executes is undefined, so a routine stopping itself runs on to
    // its next suspension, where Resume frees it.
    if (!r->resuming) {
        r->handle.destroy();
        r->handle = {};
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& r : records_) {
        if (r.dead || r.owner != owner) continue;
        r.dead = true;
        if (!r.resuming) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void RoutineScheduler::Clear() {
    for (auto& r : records_) {
        if (r.handle && !r.resuming) r.handle.destroy();
        r.handle = {};
        r.dead = true;
    }
    Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return handle.id != 0 && FindRecord(handle.id) != nullptr; }

int RoutineScheduler::Count() const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.dead; }));
}

void RoutineScheduler::Collect() {
    if (running_ == this) return;  // never shuffle records under a running routine
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [](const Record& r) { return r.dead && !r.resuming && !r.handle; }),
                   records_.end());
}

}  // namespace engine
