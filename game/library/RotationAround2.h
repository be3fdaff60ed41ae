// Orbits its own object around another object or a fixed point in the horizontal plane. Without
// `facingOrbiter` the object is placed on the circle of `nowRadius` at the heading `nowAngle`
// (degrees, 0 along +z), which grows every frame; with it the object turns about `axis` through
// the centre (position and orientation together) and is pulled back onto its radius. Either way the
// turn per frame is the animated angle plus, with `constantRotateSpeed`, a step that keeps the
// speed along the circle steady (both are degrees per frame). It runs every frame while enabled
// and its clock runs, and never ends.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class RotationAround2 : public TransformAnimation {
public:
    engine::SceneObject* orbiterObject = nullptr;  // the centre when set (followed every frame)
    engine::Vector3 orbiterPosition;               // the centre otherwise
    engine::Vector3 axis;                          // world axis of the turn with facingOrbiter
    bool facingOrbiter = false;
    float nowAngle = 0;   // degrees
    float nowRadius = 0;

    bool hasAniAngle = false;
    AnimationCurve aniAddAngle = DefaultCurve();  // over a one-second cycle, from minAngle to maxAngle
    float minAngle = 0, maxAngle = 0;
    bool constantRotateSpeed = true;

    bool hasAniRadius = false;
    AnimationCurve aniAddRadius = DefaultCurve();  // over a one-second cycle, added to nowRadius
    float minRadius = 0, maxRadius = 0;

    // Carried for the level assets; nothing reads them.
    float nowTimeSpeed = 0;
    bool hasAniTimeSpeed = false;
    AnimationCurve aniAddTimeSpeed = DefaultCurve();
    float minTimeSpeed = 0, maxTimeSpeed = 0;

    float radiusTime = 0;  // clocks of the two one-second cycles
    float angleTime = 0;
    engine::Vector3 startPositon;

    // Orbits `orbiter` (none: the current orbiterPosition) starting at `angle` degrees and `radius`.
    void Set(engine::SceneObject* orbiter, float angle, float radius);
    // A fixed centre; the direction is not used.
    void Set(engine::Vector3 position, engine::Vector3 moveDirection);
    // Back to no centre, no animation and straight-line curves (constantRotateSpeed is kept).
    void Reset();

    static void Reflect(engine::TypeBuilder<RotationAround2>& t) {
        t.Base<TransformAnimation>()
            .Field("orbiterObject", &RotationAround2::orbiterObject)
            .Field("orbiterPosition", &RotationAround2::orbiterPosition)
            .Field("axis", &RotationAround2::axis)
            .Field("facingOrbiter", &RotationAround2::facingOrbiter)
            .Field("nowAngle", &RotationAround2::nowAngle)
            .Field("nowRadius", &RotationAround2::nowRadius)
            .Field("hasAniAngle", &RotationAround2::hasAniAngle)
            .Field("aniAddAngle", &RotationAround2::aniAddAngle)
            .Field("minAngle", &RotationAround2::minAngle)
            .Field("maxAngle", &RotationAround2::maxAngle)
            .Field("constantRotateSpeed", &RotationAround2::constantRotateSpeed)
            .Field("hasAniRadius", &RotationAround2::hasAniRadius)
            .Field("aniAddRadius", &RotationAround2::aniAddRadius)
            .Field("minRadius", &RotationAround2::minRadius)
            .Field("maxRadius", &RotationAround2::maxRadius)
            .Field("nowTimeSpeed", &RotationAround2::nowTimeSpeed)
            .Field("hasAniTimeSpeed", &RotationAround2::hasAniTimeSpeed)
            .Field("aniAddTimeSpeed", &RotationAround2::aniAddTimeSpeed)
            .Field("minTimeSpeed", &RotationAround2::minTimeSpeed)
            .Field("maxTimeSpeed", &RotationAround2::maxTimeSpeed);
    }

    // The extra turn (degrees per frame) that keeps the speed along a circle of `radius` steady
    // for an object `distance` away from the centre; 0 on a circle of no radius.
    static float ConstantTurn(float distance, float radius);
    // Every component of `v` within 1e-7 of 0.
    static bool NearlyZero(engine::Vector3 v);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Setup();
    void PlaceOnCircle();
    engine::SceneObject* Orbiter() { return Alive(orbiterObject, seenOrbiter_); }

    SeenObject seenOrbiter_;
};

// Shared by the orbiters: turn about `axis` through `centre`, then pull the object back toward the
// circle of `radius` around the centre by at most `radius`.
void TurnAndKeepRadius(engine::Transform& tr, engine::Vector3 centre, engine::Vector3 axis, float degrees, float radius);

}  // namespace Quillon::Library
