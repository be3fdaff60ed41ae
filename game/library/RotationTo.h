// Turns its target from the local rotation it had at set-up to the Euler angles `toAngle`, one run
// taking 1 / timeSpeed seconds; with `loop` it swings back and forth without resting at the turns.
#pragma once

#include "engine/core/Quaternion.h"
#include "game/library/TweenTo.h"

namespace Quillon::Library {

class RotationTo : public SwappingTweenTo<RotationTo, engine::Quaternion> {
public:
    engine::Vector3 toAngle;  // Euler degrees

    static void Reflect(engine::TypeBuilder<RotationTo>& t) {
        ReflectRun(t, [](auto& b) { b.Field("toAngle", &RotationTo::toAngle); });
    }

private:
    friend TweenTo;
    engine::Quaternion Read(const engine::Transform& t) const { return t.LocalRotation(); }
    void Put(engine::Transform& t, const engine::Quaternion& q) const { t.SetLocalRotation(q); }
    void Prepare() { to = engine::Quaternion::Euler(toAngle); }
};

}  // namespace Quillon::Library
