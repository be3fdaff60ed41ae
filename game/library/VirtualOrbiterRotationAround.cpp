/*
 * Orbits a bare point that can itself drift along moveDirection. Creation takes the object's own
 * position as the centre and decides which of the three motions are on; each update then moves the
 * centre, changes the radius, and either sets the object straight out along the direction or turns
 * it around the centre.
 */
#include "game/library/VirtualOrbiterRotationAround.h"

#include <cmath>

#include "game/library/RotationAround2.h"

namespace Quillon::Library {

namespace {
bool NotNearZero(float v) { return std::fabs(v) > 1e-7f; }
}  // namespace

void VirtualOrbiterRotationAround::OnCreate() {
    engine::Transform& tr = GetTransform();
    orbiterPosition = startPositon = tr.Position();
    tr.SetRotation(engine::Quaternion::LookRotation(moveDirection));
    // Decided once from the values at creation; Set does not work these flags out again.
    hasMoveing = NotNearZero(moveSpeed);
    hasAddAngle = NotNearZero(addAngle);
    hasAddRadius = NotNearZero(addRadius);
    nowAngle = startAngle;
    nowRadius = startRadius;
}

void VirtualOrbiterRotationAround::Set(engine::Vector3 position, engine::Vector3 direction) {
    orbiterPosition = startPositon = position;
    // Unit length makes moveSpeed the distance the centre covers per second.
    moveDirection = direction.Normalized();
    GetTransform().SetRotation(engine::Quaternion::LookRotation(moveDirection));
}

void VirtualOrbiterRotationAround::OnUpdate() {
    float dt = GetDeltaTime();
    // The constant turn is counted per frame; a stopped clock (the game paused) stops it too.
    if (dt <= 0.0f) return;
    engine::Transform& tr = GetTransform();
    if (hasMoveing) orbiterPosition += moveDirection * (dt * moveSpeed);
    // An addRadius of 2 with addRadiusSpeed 0.5 widens the circle by 1 unit per second.
    if (hasAddRadius) nowRadius += dt * addRadius * addRadiusSpeed;
    if (!hasAddAngle) {
        tr.SetPosition(orbiterPosition + moveDirection * nowRadius);
        return;
    }
    nowAngle += dt * addAngle * addAngleSpeed;
    float a = ConstantRotateSpeed
                  ? RotationAround2::ConstantTurn(engine::Vector3::Distance(tr.Position(), orbiterPosition), nowRadius)
                  : nowAngle;
    if (facingOrbiter) {
        TurnAndKeepRadius(tr, orbiterPosition, axis, a, nowRadius);
    } else {
        // RotateAround turns the orientation as well, so the forward direction carries the heading
        // from one frame to the next.
        tr.SetPosition(orbiterPosition + tr.Forward() * nowRadius);
        tr.RotateAround(orbiterPosition, axis, a);
    }
}

}  // namespace Quillon::Library
