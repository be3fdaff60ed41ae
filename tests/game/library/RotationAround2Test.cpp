/*
 * Checks how a RotationAround2 places and moves a moon on a circle. Without facing, the angle
 * grows and the position is worked out anew from centre, angle and radius; with facing, the moon
 * itself is turned about the axis and its angle field stays put. Orbit creates the component with
 * its fields filled in, so the moon already stands on its circle when a test gets the pointer, and
 * the frames after that make it travel.
 */
#include "game/library/RotationAround2.h"

#include <functional>

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::AnimationCurve;
using Quillon::Library::RotationAround2;

namespace {

class RotationAround2Test : public TweenTest {
protected:
    SceneObject* moon = nullptr;
    void SetUp() override { moon = Object("Moon", {0, 0, 0}); }
    // Fields set before the component's creation, as a level prefab sets them.
    RotationAround2* Orbit(const std::function<void(RotationAround2&)>& configure) {
        // The batch holds the component's creation back until it goes out of scope at the return,
        // so configure runs first.
        engine::World::Batch batch(world);
        RotationAround2* r = moon->AddComponent<RotationAround2>();
        configure(*r);
        return r;
    }
    Vector3 Where() const { return moon->GetTransform().Position(); }
    // Angle 0 lies on +z and 90 on +x, so sine goes to x and cosine to z, and the circle is level.
    static Vector3 OnCircle(Vector3 centre, float degrees, float radius) {
        float a = degrees * engine::DEG2RAD;
        return centre + Vector3(std::sin(a) * radius, 0, std::cos(a) * radius);
    }
};

TEST_F(RotationAround2Test, ConstantTurnKeepsTheSpeedAlongTheCircle) {
    struct Case {
        float distance, radius, turn;
    } cases[] = {
        {0.0f, 1.0f, 57.295776f},
        {0.0f, 2.0f, 57.295776f / 2},
        {2.0f, 2.0f, 180.0f / (2 * engine::PI) / 2},
        {0.5f, 4.0f, 180.0f / (0.5f * engine::PI) / 4},
        {3.0f, 0.0f, 0.0f},  // no circle: no turn rather than an endless one
    };
    // The expected turn is 180 / (distance * pi) / radius, with a distance of 0 counted as 1:
    // radius 2 at distance 2 gives 14.32 degrees.
    for (const Case& c : cases)
        EXPECT_NEAR(RotationAround2::ConstantTurn(c.distance, c.radius), c.turn, 1e-4f) << c.distance << " " << c.radius;
}

TEST_F(RotationAround2Test, SetPlacesOnTheCircleAroundAnObjectOrAPoint) {
    SceneObject* planet = Object("Planet", {5, 1, 0});
    // The planet's own quarter turn must not shift the angle: 90 at radius 2 still means +x, so
    // (5, 1, 0) becomes (7, 1, 0).
    planet->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    RotationAround2* r = Orbit([](RotationAround2& o) { o.constantRotateSpeed = false; });
    r->Set(planet, 90, 2);
    EXPECT_VEC_NEAR(Where(), Vector3(7, 1, 0), 1e-5f);
    EXPECT_VEC_NEAR(moon->GetTransform().Forward(), Vector3(1, 0, 0), 1e-5f);
    EXPECT_EQ(r->startPositon, Vector3(5, 1, 0));

    // A centre at the origin is nudged along the axis.
    r->Set(nullptr, 0, 3);
    EXPECT_EQ(r->orbiterPosition, Vector3(5, 1, 0));  // no object: the last centre stays
    r->orbiterPosition = {0, 0, 0};
    r->axis = {0, 1, 0};
    r->Set(nullptr, 180, 3);
    EXPECT_VEC_NEAR(Where(), Vector3(0, 0.000001f, -3), 1e-5f);
    // The nudge of 1e-6 is smaller than the tolerance of the position check, so this line is the
    // one that proves it.
    EXPECT_NEAR(r->orbiterPosition.y, 0.000001f, 1e-9f);
}

TEST_F(RotationAround2Test, WithoutFacingTheAngleGrowsByTheAnimatedTurnAndFollowsTheCentre) {
    SceneObject* planet = Object("Planet", {0, 0, 0});
    planet->GetTransform().SetPosition({1, 0, 1});
    RotationAround2* r = Orbit([&](RotationAround2& o) {
        o.orbiterObject = planet;
        o.nowAngle = 0;
        o.nowRadius = 2;
        o.constantRotateSpeed = false;
        o.hasAniAngle = true;
        // Equal limits fix the animated turn at 10 degrees a frame.
        o.minAngle = o.maxAngle = 10;
    });
    EXPECT_VEC_NEAR(Where(), Vector3(1, 0, 3), 1e-5f);
    Frames(3);
    EXPECT_NEAR(r->nowAngle, 30, 1e-4f);
    EXPECT_VEC_NEAR(Where(), OnCircle({1, 0, 1}, 30, 2), 1e-5f);
    // The centre is read from the planet again on the next frame, so the circle moves along while
    // the angle goes on to 40.
    planet->GetTransform().SetPosition({4, 0, 0});
    Frames(1);
    EXPECT_VEC_NEAR(Where(), OnCircle({4, 0, 0}, 40, 2), 1e-5f);

    // With the constant turn on, a moon on its circle adds 180 / (2 pi) / 2 degrees a frame.
    r->constantRotateSpeed = true;
    r->hasAniAngle = false;
    Frames(2);
    EXPECT_NEAR(r->nowAngle, 40 + 2 * (180 / (2 * engine::PI) / 2), 1e-3f);
}

TEST_F(RotationAround2Test, FacingTurnsAboutTheAxisAndHoldsTheAnimatedRadius) {
    RotationAround2* r = Orbit([](RotationAround2& o) {
        o.orbiterPosition = {2, 0, 2};
        o.axis = {0, 1, 0};
        o.facingOrbiter = true;
        o.nowAngle = 0;
        o.nowRadius = 3;
        o.constantRotateSpeed = false;
        o.hasAniAngle = true;
        o.minAngle = o.maxAngle = 15;
    });
    EXPECT_VEC_NEAR(Where(), Vector3(2, 0, 5), 1e-5f);
    Frames(2);
    EXPECT_VEC_NEAR(Where(), OnCircle({2, 0, 2}, 30, 3), 1e-4f);
    // Position and orientation turn together.
    EXPECT_NEAR(moon->GetTransform().EulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(r->nowAngle, 0.0f);

    // The radius animation pulls the moon out to 3 + 1 over the one-second cycle.
    r->hasAniRadius = true;
    r->minRadius = 1;
    r->maxRadius = 1;
    Frames(1);
    EXPECT_NEAR(Vector3::Distance(Where(), {2, 0, 2}), 4, 1e-4f);
}

// Nothing is configured, so centre, axis and radius keep their defaults. A division by a zero
// radius would put a NaN or infinity in the transform, and later frames would build on it.
TEST_F(RotationAround2Test, ADefaultOrbiterWithNoRadiusStaysANumber) {
    RotationAround2* r = Orbit([](RotationAround2&) {});
    for (bool facing : {false, true}) {
        r->facingOrbiter = facing;
        Frames(5);
        EXPECT_TRUE(Where().IsFinite()) << facing;
        EXPECT_TRUE(moon->GetTransform().Rotation().IsFinite()) << facing;
    }
}

TEST_F(RotationAround2Test, ResetClearsEverythingButTheConstantTurnSwitch) {
    SceneObject* planet = Object("Planet", {3, 0, 0});
    RotationAround2* r = Orbit([&](RotationAround2& o) {
        o.orbiterObject = planet;
        o.axis = {0, 1, 0};
        o.facingOrbiter = true;
        o.nowAngle = 45;
        o.nowRadius = 2;
        o.hasAniAngle = o.hasAniRadius = o.hasAniTimeSpeed = true;
        o.aniAddAngle = AnimationCurve::Constant(0, 1, 0.5f);
        // Values other than zero, so that a field Reset misses shows up below.
        o.minAngle = o.maxAngle = o.minRadius = o.maxRadius = o.minTimeSpeed = o.maxTimeSpeed = o.nowTimeSpeed = 7;
        o.constantRotateSpeed = false;
    });
    r->Reset();
    EXPECT_EQ(r->orbiterObject, nullptr);
    EXPECT_EQ(r->orbiterPosition, Vector3());
    EXPECT_EQ(r->startPositon, Vector3());
    EXPECT_EQ(r->axis, Vector3());
    EXPECT_FALSE(r->facingOrbiter || r->hasAniAngle || r->hasAniRadius || r->hasAniTimeSpeed);
    for (float v : {r->nowAngle, r->nowRadius, r->minAngle, r->maxAngle, r->minRadius, r->maxRadius, r->minTimeSpeed,
                    r->maxTimeSpeed, r->nowTimeSpeed})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(r->aniAddAngle, AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_FALSE(r->constantRotateSpeed);
}

}  // namespace
