// The world's conventions, pinned with the numbers the game depends on: left-handed, y up, Euler
// angles applied roll, pitch, heading (q = qy * qx * qz), read back in [0, 360).
#include <gtest/gtest.h>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "tests/engine/core/TestMath.h"

using engine::Quaternion;
using engine::Vector3;
using testmath::Near;
using testmath::SameAngle;
using testmath::SameRotation;

namespace {

TEST(ConventionsTest, AxesAndHandedness) {
    // Looking along +z with +y up, +x is on the right: right = up x forward.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
    // Positive heading turns forward from +z toward +x; positive pitch turns it downward.
    struct Case {
        Vector3 euler, forward;
    };
    const float s = std::sqrt(0.5f);
    for (Case tc : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{0, 180, 0}, {0, 0, -1}},
                    Case{{0, 45, 0}, {s, 0, s}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{30, 0, 0}, {0, -0.5f, std::sqrt(0.75f)}},
                    Case{{0, 0, 90}, {0, 0, 1}}})
        EXPECT_TRUE(Near(Quaternion::Euler(tc.euler) * Vector3::Forward(), tc.forward))
            << tc.euler.x << "," << tc.euler.y << "," << tc.euler.z;
    // Positive roll turns up toward -x (counter-clockwise seen from behind in a left-handed world).
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::Up(), {-1, 0, 0}));
}

TEST(ConventionsTest, EulerComposesRollThenPitchThenHeading) {
    const Vector3 e{20, 130, -40};
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                          Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
    // The other order is a different rotation: the test above would catch a swapped order.
    Quaternion swapped = Quaternion::AngleAxis(e.x, Vector3::Right()) * Quaternion::AngleAxis(e.y, Vector3::Up()) *
                         Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_FALSE(SameRotation(Quaternion::Euler(e), swapped, 1.0f));
}

TEST(ConventionsTest, ADragUpTheScreenAtHeading90MovesAlongPlusX) {
    // A drag of screen pixels (dx, dy) is read as (dx, 0, dy) and turned by the camera's heading.
    struct Case {
        float heading;
        Vector3 drag, world;
    };
    for (Case tc : {Case{90, {0, 0, 25}, {1, 0, 0}}, Case{0, {0, 0, 25}, {0, 0, 1}}, Case{90, {40, 0, 0}, {0, 0, -1}},
                    Case{270, {0, 0, 3}, {-1, 0, 0}}, Case{180, {0, 0, 3}, {0, 0, -1}}}) {
        Vector3 d = (Quaternion::Euler(0, tc.heading, 0) * tc.drag).Normalized();
        EXPECT_TRUE(Near(d, tc.world)) << "heading " << tc.heading;
    }
}

TEST(ConventionsTest, ACameraAtTenOnXLookingAtTheOriginHasHeading270) {
    const Vector3 camera{10, 0, 0};
    Quaternion look = Quaternion::LookRotation(Vector3::Zero() - camera, Vector3::Up());
    Vector3 e = look.EulerAngles();
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);  // -90 read back in [0, 360)
    EXPECT_TRUE(SameAngle(e.x, 0));
    EXPECT_TRUE(SameAngle(e.z, 0));

    // The orbit camera keeps that heading with its pitch set to 30 and sits 10 units behind the
    // builder along its forward axis (radius -10): above and beyond the builder, away from the centre.
    Quaternion orbit = Quaternion::Euler(30, e.y, e.z);
    Vector3 back = orbit.EulerAngles();
    EXPECT_NEAR(back.x, 30.0f, 1e-3f);
    EXPECT_NEAR(back.y, 270.0f, 1e-3f);
    Vector3 forward = orbit * Vector3::Forward();
    EXPECT_TRUE(Near(forward, {-std::sqrt(0.75f), -0.5f, 0}));
    Vector3 position = camera + forward * -10.0f;
    EXPECT_TRUE(Near(position, {10 + 10 * std::sqrt(0.75f), 5, 0}, 1e-3f));
}

TEST(ConventionsTest, EulerAnglesReadBackInZeroTo360AndRoundTrip) {
    struct Case {
        Vector3 in, expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},          {{0, -90, 0}, {0, 270, 0}},     {{-30, 0, 0}, {330, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},    {{0, 360, 0}, {0, 0, 0}},       {{0, 450, 0}, {0, 90, 0}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}}, {{45, 200, -10}, {45, 200, 350}}, {{89, 0, 0}, {89, 0, 0}},
    };
    for (const Case& tc : cases) {
        Vector3 e = Quaternion::Euler(tc.in).EulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_TRUE(SameAngle(e.x, tc.expected.x, 2e-3f)) << tc.in.x << "," << tc.in.y << "," << tc.in.z;
        EXPECT_TRUE(SameAngle(e.y, tc.expected.y, 2e-3f)) << tc.in.x << "," << tc.in.y << "," << tc.in.z;
        EXPECT_TRUE(SameAngle(e.z, tc.expected.z, 2e-3f)) << tc.in.x << "," << tc.in.y << "," << tc.in.z;
    }
    // Any rotation read back and rebuilt is the same rotation, gimbal poles included.
    for (float x = -180; x <= 180; x += 22.5f)
        for (float y = -360; y <= 360; y += 45)
            for (float z = -180; z <= 180; z += 60) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << x << "," << y << "," << z;
            }
}

TEST(ConventionsTest, MatricesAgreeWithQuaternionsAndComposeTranslationRotationScale) {
    Quaternion r = Quaternion::Euler(15, 60, -20);
    Vector3 t{1, -2, 3}, s{2, 0.5f, -1};
    engine::Matrix4x4 trs = engine::Matrix4x4::TRS(t, r, s);
    engine::Matrix4x4 manual = engine::Matrix4x4::Translate(t) * engine::Matrix4x4::Rotate(r) * engine::Matrix4x4::Scale(s);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(trs.m[i], manual.m[i], 1e-5f) << i;
    Vector3 p{0.3f, -1.2f, 4};
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(trs.MultiplyVector(p), r * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(trs.Inverse().MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p));
    EXPECT_TRUE(Near(engine::Matrix4x4::Rotate(r).GetColumn3(2), r * Vector3::Forward()));
    EXPECT_TRUE(Near(trs.GetPosition(), t));
}

}  // namespace
