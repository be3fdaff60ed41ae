// Rotations and interpolation: look rotation, angle-axis, from-to, slerp and normalised lerp of
// rotations, slerp of vectors (direction and length), lerp clamped and unclamped, angle helpers and
// the critically damped SmoothDamp.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "tests/engine/core/TestMath.h"

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;
using testmath::Near;
using testmath::SameAngle;
using testmath::SameRotation;

namespace {

TEST(LookRotationTest, ForwardAlongTheDirectionUpAsCloseAsPossible) {
    const Vector3 ups[] = {{0, 1, 0}, {0, 1, 1}, {1, 0, 0}};
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -3}, {1, 2, 3}, {-4, -1, 0.5f}, {0, -1, 0.01f}};
    for (Vector3 up : ups)
        for (Vector3 dir : dirs) {
            if (Vector3::Cross(up, dir).SqrMagnitude() < 1e-6f) continue;
            Quaternion q = Quaternion::LookRotation(dir, up);
            EXPECT_TRUE(Near(q * Vector3::Forward(), dir.Normalized()));
            Vector3 u = q * Vector3::Up();
            // Up lies in the plane of forward and the wanted up, on its side, perpendicular to forward.
            EXPECT_NEAR(Vector3::Dot(u, dir.Normalized()), 0.0f, 1e-4f);
            EXPECT_NEAR(Vector3::Dot(u, Vector3::Cross(dir, up).Normalized()), 0.0f, 1e-4f);
            EXPECT_GT(Vector3::Dot(u, up), 0.0f);
        }
    // Straight up or down along `up`, or a zero direction: still a valid rotation, never NaN.
    for (Vector3 dir : {Vector3{0, 5, 0}, Vector3{0, -1, 0}, Vector3{0, 0, 0}}) {
        Quaternion q = Quaternion::LookRotation(dir);
        EXPECT_TRUE(q.IsFinite());
        if (dir.SqrMagnitude() > 0) EXPECT_TRUE(Near(q * Vector3::Forward(), dir.Normalized()));
    }
}

TEST(RotationTest, AngleAxisFromToAndAngles) {
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, {0, 7, 0}) * Vector3::Forward(), Vector3::Right()));  // any axis length
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity()));
    struct Case {
        Vector3 from, to;
    };
    for (Case tc : {Case{{1, 0, 0}, {0, 1, 0}}, Case{{1, 2, 3}, {-3, 0, 1}}, Case{{0, 0, 1}, {0, 0, -1}},
                    Case{{1, 0, 0}, {-1, 0, 0}}, Case{{0, 2, 0}, {0, 5, 0}}}) {
        Quaternion q = Quaternion::FromToRotation(tc.from, tc.to);
        EXPECT_TRUE(Near(q * tc.from.Normalized(), tc.to.Normalized()));
    }
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 100, 0)), 90.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0)), 20.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 30),
                             Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 20, 0), 30),
                             Quaternion::Euler(0, 20, 0)));
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
}

TEST(RotationTest, SlerpAndLerpTakeTheShortWayAndClamp) {
    struct Case {
        float fromHeading, toHeading, t, expected;
    };
    for (Case tc : {Case{0, 90, 0.5f, 45}, Case{350, 10, 0.5f, 0}, Case{10, 350, 0.25f, 5}, Case{0, 90, 2.0f, 90},
                    Case{0, 90, -1.0f, 0}, Case{0, 180, 0.5f, 90}}) {
        Quaternion a = Quaternion::Euler(0, tc.fromHeading, 0), b = Quaternion::Euler(0, tc.toHeading, 0);
        Quaternion s = Quaternion::Slerp(a, b, tc.t);
        if (tc.fromHeading == 0 && tc.toHeading == 180) {
            EXPECT_NEAR(Quaternion::Angle(s, a), 90.0f, 1e-2f);  // half way, either way round
        } else {
            EXPECT_TRUE(SameAngle(s.EulerAngles().y, tc.expected, 1e-2f)) << tc.fromHeading << "->" << tc.toHeading;
            // Normalised lerp agrees at the ends and the middle of a symmetric turn.
            EXPECT_TRUE(SameAngle(Quaternion::Lerp(a, b, tc.t).EulerAngles().y, tc.expected, 1e-2f));
        }
    }
    // Constant angular speed: a quarter of the way is a quarter of the angle (lerp is not).
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 160, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 40.0f, 1e-2f);
    // Unclamped it goes on past the end: a heading of 200.
    EXPECT_TRUE(SameAngle(Quaternion::SlerpUnclamped(a, b, 1.25f).EulerAngles().y, 200.0f, 1e-2f));
}

TEST(VectorTest, SlerpTurnsTheDirectionAndLerpsTheLength) {
    Vector3 a{2, 0, 0}, b{0, 0, 4};
    Vector3 mid = Vector3::Slerp(a, b, 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(mid, a), 45.0f, 1e-2f);
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, 0), a));
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, 1), b));
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, 3), b));  // clamped
    // Opposite directions: it still turns (perpendicular half way) instead of passing through zero.
    Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(half, {1, 0, 0}), 0.0f, 1e-4f);
    // A zero vector at one end degrades to a lerp.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Zero(), b, 0.5f), {0, 0, 2}));
    // Almost equal directions.
    EXPECT_TRUE(Near(Vector3::Slerp({1, 0, 0}, {1, 1e-6f, 0}, 0.5f), {1, 0, 0}));
}

TEST(ScalarTest, LerpsAnglesAndSteps) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    for (Case tc : {Case{0, 10, 0.5f, 5, 5}, Case{0, 10, 1.5f, 10, 15}, Case{0, 10, -0.5f, 0, -5}, Case{4, -4, 0.25f, 2, 2}}) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(tc.a, tc.b, tc.t), tc.clamped);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(tc.a, tc.b, tc.t), tc.unclamped);
        EXPECT_TRUE(Near(Vector3::Lerp({tc.a, 0, 0}, {tc.b, 0, 0}, tc.t), {tc.clamped, 0, 0}));
        EXPECT_TRUE(Near(Vector3::LerpUnclamped({tc.a, 0, 0}, {tc.b, 0, 0}, tc.t), {tc.unclamped, 0, 0}));
    }
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {0, 4, 0}, 1), {0, 1, 0}));
}

// The spring-damper approximation must follow the exact critically damped motion
// x(t) = target + (x0 - target + (v0 + w (x0 - target)) t) e^(-w t), w = 2 / smoothTime.
TEST(SmoothDampTest, FollowsTheCriticallyDampedCurveWithoutOvershoot) {
    struct Case {
        float from, to, v0, smoothTime, dt;
    };
    for (Case tc : {Case{0, 10, 0, 1.0f, 1 / 30.0f}, Case{5, -3, 0, 0.3f, 0.02f}, Case{0, 1, 4, 0.5f, 1 / 60.0f}}) {
        float x = tc.from, v = tc.v0;
        float w = 2.0f / tc.smoothTime;
        float prevDist = std::fabs(tc.to - x);
        for (int i = 1; i <= 120; ++i) {
            x = Mathf::SmoothDamp(x, tc.to, v, tc.smoothTime, tc.dt);
            double t = i * tc.dt;
            double x0 = tc.from - tc.to;
            double exact = tc.to + (x0 + (tc.v0 + w * x0) * t) * std::exp(-w * t);
            EXPECT_NEAR(x, exact, 0.01 * std::max(1.0f, std::fabs(tc.to - tc.from))) << "step " << i;
            if (tc.v0 == 0) {
                EXPECT_LE(std::fabs(tc.to - x), prevDist + 1e-6f);  // never moves away
                EXPECT_GE((tc.to - x) * (tc.to - tc.from), -1e-6f);  // never passes the target
            }
            prevDist = std::fabs(tc.to - x);
        }
    }
    // No time passes: nothing moves. The speed limit holds.
    float v = 0;
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, v, 0.5f, 0), 1.0f);
    v = 0;
    float x = 0;
    for (int i = 0; i < 30; ++i) {
        float before = x;
        x = Mathf::SmoothDamp(x, 100, v, 0.2f, 0.02f, 5.0f);
        EXPECT_LE((x - before) / 0.02f, 5.0f + 1e-3f);
    }
    // The vector form moves along the line to the target as the scalar form does along one axis.
    Vector3 vel, pos;
    float sv = 0, sx = 0;
    for (int i = 0; i < 20; ++i) {
        pos = Vector3::SmoothDamp(pos, {0, 0, 10}, vel, 0.5f, 0.05f);
        sx = Mathf::SmoothDamp(sx, 10, sv, 0.5f, 0.05f);
    }
    EXPECT_TRUE(Near(pos, {0, 0, sx}, 1e-4f));
    // The angle form goes the short way round.
    float av = 0;
    float a = Mathf::SmoothDampAngle(350, 10, av, 0.2f, 0.05f);
    EXPECT_GT(a, 350.0f);  // moved up through 360, not down through 180
    for (int i = 0; i < 40; ++i) a = Mathf::SmoothDampAngle(a, 10, av, 0.2f, 0.05f);
    EXPECT_TRUE(SameAngle(a, 10, 0.05f));
}

}  // namespace
