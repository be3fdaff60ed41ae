/*
 * Moves an object around a centre that is either a followed scene object or a fixed point. Each
 * update refreshes the centre, works out the radius and then the turn, and applies that turn in
 * one of two ways: by recomputing the position from the heading, or by rotating the transform and
 * correcting its distance. The second way builds on the position the last frame left and does not
 * advance nowAngle.
 */
#include "game/library/RotationAround2.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Transform.h"

namespace Quillon::Library {

namespace {
constexpr float NEAR_ZERO = 1e-7f;
constexpr float DEGREES_PER_RADIAN = 57.295776f;
}  // namespace

bool RotationAround2::NearlyZero(engine::Vector3 v) {
    return std::fabs(v.x) <= NEAR_ZERO && std::fabs(v.y) <= NEAR_ZERO && std::fabs(v.z) <= NEAR_ZERO;
}

float RotationAround2::ConstantTurn(float distance, float radius) {
    // A circle of no radius has no speed to keep; dividing by it would turn the object by infinity
    // and leave its placement not a number.
    if (std::fabs(radius) <= NEAR_ZERO) return 0.0f;
    // This is the angle in degrees that spans one unit of arc at the given distance; a distance
    // near zero counts as 1 to avoid the division. Distance 2 and radius 2 give about 28.65 / 2 =
    // 14.32 degrees.
    float perUnit = std::fabs(distance) <= NEAR_ZERO ? DEGREES_PER_RADIAN : 180.0f / (distance * engine::PI);
    return perUnit / radius;
}

void TurnAndKeepRadius(engine::Transform& tr, engine::Vector3 centre, engine::Vector3 axis, float degrees, float radius) {
    tr.RotateAround(centre, axis, degrees);
    engine::Vector3 p = tr.Position();
    // Rotating keeps whatever distance the object had, so the point at the wanted radius in the
    // same direction is the goal. The step is at most `radius`: from distance 5 with radius 2 the
    // object first comes in to 3, and reaches 2 on the next call.
    engine::Vector3 onCircle = centre + (p - centre).Normalized() * radius;
    tr.SetPosition(engine::Vector3::MoveTowards(p, onCircle, radius));
}

void RotationAround2::OnCreate() { Setup(); }

void RotationAround2::Setup() {
    if (engine::SceneObject* o = Orbiter()) {
        const engine::Transform& ot = o->GetTransform();
        orbiterPosition = ot.Position();
        startPositon = orbiterPosition;
        GetTransform().SetRotation(engine::Quaternion::LookRotation(ot.Forward()));
    } else {
        startPositon = orbiterPosition;
    }
    // A centre at the world origin is nudged a tiny way along the axis; with a zero axis it stays
    // at the origin.
    if (NearlyZero(orbiterPosition)) orbiterPosition = axis * 0.000001f;
    PlaceOnCircle();
}

void RotationAround2::PlaceOnCircle() {
    // A heading of 90 degrees with radius 2 puts the object 2 units along +x from the centre, at
    // the centre's height.
    float rad = nowAngle * engine::DEG2RAD;
    GetTransform().SetPosition(orbiterPosition +
                               engine::Vector3(std::sin(rad) * nowRadius, 0.0f, std::cos(rad) * nowRadius));
}

void RotationAround2::Set(engine::SceneObject* orbiter, float angle, float radius) {
    // Angle and radius are stored before Setup runs, because it places the object from them at
    // once.
    nowAngle = angle;
    nowRadius = radius;
    orbiterObject = orbiter;
    Setup();
}

void RotationAround2::Set(engine::Vector3 position, engine::Vector3) {
    // Nothing moves until an update runs, and an orbiterObject that is still set replaces this
    // centre there.
    orbiterPosition = position;
    startPositon = position;
}

void RotationAround2::Reset() {
    orbiterObject = nullptr;
    orbiterPosition = startPositon = axis = engine::Vector3::Zero();
    facingOrbiter = false;
    nowAngle = nowRadius = 0;
    minAngle = maxAngle = minRadius = maxRadius = minTimeSpeed = maxTimeSpeed = 0;
    nowTimeSpeed = 0;
    hasAniAngle = hasAniRadius = hasAniTimeSpeed = false;
    aniAddAngle = aniAddRadius = aniAddTimeSpeed = DefaultCurve();
}

void RotationAround2::OnUpdate() {
    float dt = GetDeltaTime();
    // The turn is counted per frame, not per second; a stopped clock (the game paused) stops it too.
    if (dt <= 0.0f) return;
    if (engine::SceneObject* o = Orbiter()) {
        orbiterPosition = o->GetTransform().Position();
        if (NearlyZero(orbiterPosition)) orbiterPosition = axis * 0.000001f;
    }

    float r = nowRadius;
    if (hasAniRadius) {
        radiusTime += dt;
        r += engine::Mathf::Lerp(minRadius, maxRadius, aniAddRadius.Evaluate(radiusTime));
        if (radiusTime >= 1.0f) radiusTime = 0;
    }

    engine::Transform& tr = GetTransform();
    float a = 0;
    if (hasAniAngle) {
        angleTime += dt;
        // With the default curve, limits of 2 and 6 give a turn of 4 degrees at time 0.5. The
        // clock restarts only after the curve has been read.
        a = engine::Mathf::Lerp(minAngle, maxAngle, aniAddAngle.Evaluate(angleTime));
        if (angleTime >= 1.0f) angleTime = 0;
    }
    if (constantRotateSpeed) a += ConstantTurn(engine::Vector3::Distance(tr.Position(), orbiterPosition), r);

    if (facingOrbiter) {
        TurnAndKeepRadius(tr, orbiterPosition, axis, a, r);
    } else {
        nowAngle += a;
        PlaceOnCircle();
    }
}

}  // namespace Quillon::Library
