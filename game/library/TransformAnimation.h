// Base of the movers, rotators, scalers and orbiters that level objects carry: a dynamic model
// piece enables all of them on its object when it comes alive, and the flying block copies and
// firework rockets build on it too. It holds the run flag and the choice of clock.
#pragma once

#include "engine/core/InstanceId.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/library/AnimationCurve.h"

namespace Quillon::Library {

class TransformAnimation : public engine::Component {
public:
    // The animation is running (for the members that use it).
    bool isPlaying = false;
    // Advance by the unscaled frame time, so the tween keeps going while the game's time scale is 0.
    bool useUnscaleTime = false;

    // This frame's step in seconds on the chosen clock.
    float GetDeltaTime() const;

    static void Reflect(engine::TypeBuilder<TransformAnimation>& t) {
        t.Field("useUnscaleTime", &TransformAnimation::useUnscaleTime);
    }

protected:
    // Moves a tween's time by `step` toward 1 (forward) or 0 and stops it there; true when it
    // reached that end this frame.
    static bool AdvanceTime(float& time, float step, bool forward = true) {
        if (forward) {
            time += step;
            if (time < 1.0f) return false;
            time = 1.0f;
        } else {
            time -= step;
            if (time > 0.0f) return false;
            time = 0.0f;
        }
        return true;
    }

    // The straight line (0, 0)-(1, 1), the curve every tween starts with.
    static AnimationCurve DefaultCurve() { return AnimationCurve::Linear(0, 0, 1, 1); }

    // What an object reference pointed at when it was last checked.
    struct SeenObject {
        const engine::SceneObject* object = nullptr;
        engine::InstanceId id = 0;
    };
    // Follows an object reference that the level may destroy under the tween: the object when it is
    // still alive, else none (and the reference is cleared).
    engine::SceneObject* Alive(engine::SceneObject*& object, SeenObject& seen) const;
};

}  // namespace Quillon::Library
