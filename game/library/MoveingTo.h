// Moves its target's local position from `start` to `toPosition` along a curve, one run taking
// 1 / timeSpeed seconds. Every enabling starts a run from `start`; with `loop` it goes back and forth
// for ever (ping-pong: the next run goes back from the end to the start). The firework rockets ride
// on one (played from code), and model pieces carry them in the level assets.
#pragma once

#include "game/library/TweenTo.h"

namespace Quillon::Library {

class MoveingTo : public TweenTo<MoveingTo, engine::Vector3, TweenLoop::Reverse> {
public:
    engine::Vector3 toPosition;  // local position
    bool facing = false;         // turn toward each new point before moving onto it

    // Starts a run from `startPosition` to `to` at once.
    void Play(engine::Vector3 startPosition, engine::Vector3 to, float speed);
    bool IsForward() const { return forward_; }

    static void Reflect(engine::TypeBuilder<MoveingTo>& t) {
        ReflectRun(
            t, [](auto& b) { b.Field("start", &MoveingTo::start).Field("toPosition", &MoveingTo::toPosition); },
            [](auto& b) { b.Field("facing", &MoveingTo::facing); });
    }

private:
    friend TweenTo;
    engine::Vector3 Read(const engine::Transform& t) const { return t.LocalPosition(); }
    void Put(engine::Transform& t, const engine::Vector3& p) const { t.SetLocalPosition(p); }
    // The local point is looked at as a world point: the same for rockets and pieces at the root.
    void Face(engine::Transform& t, const engine::Vector3& p) const {
        if (facing) t.LookAt(p);
    }
    engine::Vector3& End() { return toPosition; }
    void Prepare() { isPlaying = false; }
    bool Running() const { return isPlaying; }
    void SetRunning(bool on) { isPlaying = on; }
};

}  // namespace Quillon::Library
