// The run the "...To" tweens share (RotationTo, ScaleTo, MoveingTo): from `start` to an end value
// along `curveSpeed`, one run taking 1 / timeSpeed seconds, held at the end, switched off there or
// looped back and forth.
//
// The tween (Derived) says how its value is read from and put on the target's transform, and where
// its end and its run flag live (SwappingTweenTo below holds them for the tweens that swap ends):
//   Value Read(const engine::Transform&)        the value at set-up, which becomes `start`
//   void Put(engine::Transform&, const Value&)  shows a value
//   Value& End()                                the end of the run
//   bool Running() const / void SetRunning(bool)
// and may add Prepare() (after set-up) and Face(engine::Transform&, const Value&) (before each
// step is shown).
#pragma once

#include <utility>

#include "engine/scene/SceneObject.h"
#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

// How a looping tween goes back.
enum class TweenLoop {
    SwapEnds,  // start and end trade places; the turn frame already counts as the first step back
    Reverse,   // the clock runs from 1 back to 0 over the same ends
};

template <typename Derived, typename Value, TweenLoop Mode>
class TweenTo : public TransformAnimation {
public:
    engine::SceneObject* target = nullptr;  // its own object when unset
    Value start{};                          // local value a run starts from
    AnimationCurve curveSpeed = DefaultCurve();
    float timeSpeed = 1.0f;                 // progress per second
    bool loop = false;
    bool timeupDisableScript = false;

    float time = 0;                         // progress 0..1
    bool hasInit = false;

protected:
    // The fields a prefab gives every tween, in the order they are written: the target, the
    // tween's own end (`ends`), the curve, speed and loop, its other fields (`extras`), the
    // switch-off at the end.
    template <typename Ends, typename Extras>
    static void ReflectRun(engine::TypeBuilder<Derived>& t, Ends ends, Extras extras) {
        t.template Base<TransformAnimation>().Field("target", &Derived::target);
        ends(t);
        t.Field("curveSpeed", &Derived::curveSpeed).Field("timeSpeed", &Derived::timeSpeed).Field("loop", &Derived::loop);
        extras(t);
        t.Field("timeupDisableScript", &Derived::timeupDisableScript);
    }
    template <typename Ends> static void ReflectRun(engine::TypeBuilder<Derived>& t, Ends ends) {
        ReflectRun(t, ends, [](engine::TypeBuilder<Derived>&) {});
    }

    void OnStart() override {
        if (!hasInit) Init();
    }
    void OnEnable() override { Restart(); }

    void OnUpdate() override {
        Derived& self = Self();
        if (!self.Running()) return;
        engine::SceneObject* t = Target();
        if (!t) {
            self.SetRunning(false);  // the animated object is gone
            return;
        }
        float step = GetDeltaTime() * timeSpeed;
        bool ended = AdvanceTime(time, step, forward_);
        if (ended) self.SetRunning(false);
        Value v = Value::Lerp(start, self.End(), curveSpeed.Evaluate(time));
        engine::Transform& tr = t->GetTransform();
        self.Face(tr, v);
        self.Put(tr, v);
        if (!ended) return;
        if (loop) {
            if constexpr (Mode == TweenLoop::SwapEnds) {
                std::swap(start, self.End());
                time = step;
            } else {
                forward_ = !forward_;
            }
            self.SetRunning(true);
        } else if (timeupDisableScript) {
            SetEnabled(false);
        }
    }

    // Puts the target back at `start` and runs forward from there.
    void Restart() {
        if (!hasInit) Init();
        time = 0;
        forward_ = true;
        Self().SetRunning(true);
        if (engine::SceneObject* t = Target()) Self().Put(t->GetTransform(), start);
    }

    void Init() {
        hasInit = true;
        if (!target) target = &Owner();
        if (engine::SceneObject* t = Target()) start = Self().Read(t->GetTransform());
        Self().Prepare();
    }

    // What a tween does without one of its own.
    void Prepare() {}
    void Face(engine::Transform&, const Value&) {}

    engine::SceneObject* Target() { return Alive(target, seenTarget_); }
    bool forward_ = true;  // Reverse loops: the clock runs toward 1

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    SeenObject seenTarget_;
};

// A tween whose loop swaps its ends (RotationTo, ScaleTo): the end it was set up with, and the
// flag of a run that has ended.
template <typename Derived, typename Value>
class SwappingTweenTo : public TweenTo<Derived, Value, TweenLoop::SwapEnds> {
public:
    Value to{};  // swapped with `start` at every turn of a loop
    bool isTimeup = false;

private:
    friend TweenTo<Derived, Value, TweenLoop::SwapEnds>;
    Value& End() { return to; }
    bool Running() const { return !isTimeup; }
    void SetRunning(bool on) { isTimeup = !on; }
};

}  // namespace Quillon::Library
