// Moves its target in world space toward an end point at a constant speed, and stops exactly on
// it. It does not run by itself: enabling puts the target back on its first position and waits for
// Play. The direction is always that of the line from `start` to the end point, so after UpdateTo
// the target moves parallel to the line from `start` to the new end point, not straight at it.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class ConstantMoveingTo : public TransformAnimation {
public:
    engine::SceneObject* target = nullptr;  // its own object when unset
    engine::Vector3 toPosition;              // world position
    float moveSpeed = 1.0f;                  // units per second

    engine::Vector3 start;                   // world position the current line starts from
    engine::Vector3 to;                      // the end point in use
    bool hasInit = false;

    // From the target's current world position.
    void Play(engine::Vector3 destination, float speed);
    void Play(engine::Vector3 startPosition, engine::Vector3 destination, float speed);
    // Changes only the end point (the direction is then taken from `start` toward it).
    void UpdateTo(engine::Vector3 destination) { to = destination; }

    static void Reflect(engine::TypeBuilder<ConstantMoveingTo>& t) {
        t.Base<TransformAnimation>()
            .Field("target", &ConstantMoveingTo::target)
            .Field("toPosition", &ConstantMoveingTo::toPosition)
            .Field("moveSpeed", &ConstantMoveingTo::moveSpeed);
    }

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void Init();
    engine::SceneObject* Target() { return Alive(target, seenTarget_); }

    SeenObject seenTarget_;
};

}  // namespace Quillon::Library
