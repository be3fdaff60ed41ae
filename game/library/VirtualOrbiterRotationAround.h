// Orbits its own object around a virtual centre that starts where the object stands and may travel
// along `moveDirection`, with a radius and a turn that can grow over time. It runs every frame while
// enabled and never ends.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class VirtualOrbiterRotationAround : public TransformAnimation {
public:
    engine::Vector3 axis;           // world axis of the turn
    bool facingOrbiter = false;
    engine::Vector3 moveDirection;  // the centre's travel (and the object's first forward axis)
    float moveSpeed = 0;            // units per second of the centre
    float startAngle = 0;
    float addAngle = 0;             // degrees per second added to the turn
    float addAngleSpeed = 1.0f;
    bool ConstantRotateSpeed = true;
    float startRadius = 0;
    float addRadius = 0;            // units per second added to the radius
    float addRadiusSpeed = 1.0f;

    engine::Vector3 orbiterPosition;
    engine::Vector3 startPositon;
    bool hasMoveing = false;
    bool hasAddAngle = false;
    bool hasAddRadius = false;
    float nowAngle = 0;
    float nowRadius = 0;

    // Restarts the centre at `position`, travelling along `direction` (made unit length).
    void Set(engine::Vector3 position, engine::Vector3 direction);

    static void Reflect(engine::TypeBuilder<VirtualOrbiterRotationAround>& t) {
        t.Base<TransformAnimation>()
            .Field("axis", &VirtualOrbiterRotationAround::axis)
            .Field("facingOrbiter", &VirtualOrbiterRotationAround::facingOrbiter)
            .Field("moveDirection", &VirtualOrbiterRotationAround::moveDirection)
            .Field("moveSpeed", &VirtualOrbiterRotationAround::moveSpeed)
            .Field("startAngle", &VirtualOrbiterRotationAround::startAngle)
            .Field("addAngle", &VirtualOrbiterRotationAround::addAngle)
            .Field("addAngleSpeed", &VirtualOrbiterRotationAround::addAngleSpeed)
            .Field("ConstantRotateSpeed", &VirtualOrbiterRotationAround::ConstantRotateSpeed)
            .Field("startRadius", &VirtualOrbiterRotationAround::startRadius)
            .Field("addRadius", &VirtualOrbiterRotationAround::addRadius)
            .Field("addRadiusSpeed", &VirtualOrbiterRotationAround::addRadiusSpeed);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Quillon::Library
