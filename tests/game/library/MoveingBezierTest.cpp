/*
 * Checks a mover that carries a target along a Bezier spline, with the points taken through the
 * track's scale and position. Enabling starts a run at time 0, each frame advances it, and the end
 * stops it or begins the next loop. Without a target the mover moves its own object, and without a
 * spline it stops. With the fixture's default frame, 16 frames cover the whole spline.
 */
#include "game/library/MoveingBezier.h"

#include "engine/core/Log.h"
#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::MoveingBezier;

namespace {

class MoveingBezierTest : public TweenTest {
protected:
    SceneObject* track = nullptr;
    SceneObject* cart = nullptr;
    BezierSplineBehaviour* spline = nullptr;
    MoveingBezier* mover = nullptr;
    // The default spline: one straight curve of 8 along +z.
    void SetUp() override {
        track = Object("Track", {1, 0, 0});
        spline = track->AddComponent<BezierSplineBehaviour>();
        cart = Object("Cart", {0, 0, 0});
        mover = AddOff<MoveingBezier>(track);
        mover->bezierSplineBehaviour = spline;
        mover->target = cart;
    }
    Vector3 Cart() const { return cart->GetTransform().LocalPosition(); }
};

TEST_F(MoveingBezierTest, PointsTakeTheTracksScaleAndPlace) {
    struct Case {
        Vector3 scale, place;
    } cases[] = {{{1, 1, 1}, {1, 0, 0}}, {{2, 1, 0.5f}, {1, 0, 0}}, {{1, 3, 2}, {-4, 2, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale z " << c.scale.z << " place x " << c.place.x);
        track->GetTransform().SetLocalScale(c.scale);
        track->GetTransform().SetLocalPosition(c.place);
        mover->SetEnabled(false);
        // Switching off and on again restarts the run, so each case begins at time 0 with the new
        // scale and place.
        mover->SetEnabled(true);
        EXPECT_EQ(mover->time, 0.0f);
        Frames(8);  // half way along the spline
        // Scale comes before place: in the third case z is 4 * 2 + 6 = 14 half way.
        EXPECT_VEC_NEAR(Cart(), Vector3::Scale({0, 0, 4}, c.scale) + c.place, 1e-4f);
        Frames(8);
        EXPECT_VEC_NEAR(Cart(), Vector3::Scale({0, 0, 8}, c.scale) + c.place, 1e-4f);
        EXPECT_FALSE(mover->isPlaying);
    }
}

TEST_F(MoveingBezierTest, MovingItsOwnObjectKeepsThePathWhereItWas) {
    // The track now moves itself and carries the spline too. The path has to stay where it was at
    // the start, or every step would push the rest of it further on.
    mover->target = nullptr;
    mover->SetEnabled(true);
    Frames(8);
    EXPECT_VEC_NEAR(track->GetTransform().LocalPosition(), Vector3(1, 0, 4), 1e-4f);
    Frames(8);
    EXPECT_VEC_NEAR(track->GetTransform().LocalPosition(), Vector3(1, 0, 8), 1e-4f);
}

TEST_F(MoveingBezierTest, LoopRestartsFromTheBeginningOrComesBack) {
    struct Case {
        // Four frames after the end are a quarter of the spline's 8 units: 2 from the beginning,
        // or 8 - 2 = 6 on the way back.
        bool fromStart;
        float zAfterAQuarterMore;
    } cases[] = {{true, 2.0f}, {false, 6.0f}};
    mover->loop = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromStart);
        mover->loopFromStart = c.fromStart;
        mover->SetEnabled(false);
        mover->SetEnabled(true);
        Frames(16);
        EXPECT_NEAR(Cart().z, 8, 1e-4f);
        EXPECT_TRUE(mover->isPlaying);
        Frames(4);
        EXPECT_NEAR(Cart().z, c.zAfterAQuarterMore, 1e-4f);
    }
}

TEST_F(MoveingBezierTest, FacingLooksAlongTheRiseAndAlignHorizontalLevelsIt) {
    // Height and depth grow equally, so the path climbs at 45 degrees and has a pitch to level.
    spline->bezierSpline.points = {{0, 0, 0}, {0, 2, 2}, {0, 4, 4}, {0, 6, 6}};
    track->GetTransform().SetLocalPosition({0, 0, 0});
    mover->facing = true;
    for (bool level : {false, true}) {
        SCOPED_TRACE(level);
        // Clears the pitch left by the pass before, so the level case can't start from a turned
        // cart.
        cart->GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
        mover->alignHorizontal = level;
        mover->SetEnabled(false);
        mover->SetEnabled(true);
        Frames(4);
        Vector3 e = cart->GetTransform().EulerAngles();
        if (level) EXPECT_NEAR(e.x, 0, 1e-3f);
        else EXPECT_NEAR(e.x, 315, 0.1f);  // pitched 45 degrees up the slope
        EXPECT_NEAR(e.y, 0, 1e-3f);
    }
}

TEST_F(MoveingBezierTest, WithoutASplineItWarnsOnceAndStops) {
    engine::ScopedLogCapture log;
    mover->bezierSplineBehaviour = nullptr;
    mover->SetEnabled(true);
    Frames(3);
    EXPECT_FALSE(mover->isPlaying);
    EXPECT_EQ(Cart(), Vector3(0, 0, 0));
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    Frames(3);
    // Enabled twice without a spline, yet warned once: the second start adds no message.
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log->Contains("[MoveingBezier] 'Track' has no spline to follow"));

    // A spline destroyed with its object under a running mover.
    SceneObject* other = Object("OtherTrack");
    mover->bezierSplineBehaviour = other->AddComponent<BezierSplineBehaviour>();
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    Frames(2);
    EXPECT_TRUE(mover->isPlaying);
    // Destroys the spline in the middle of a run; the next frames must stop the mover, and the
    // reference must then read as null.
    world.DestroyImmediate(other);
    Frames(2);
    EXPECT_FALSE(mover->isPlaying);
    EXPECT_EQ(mover->bezierSplineBehaviour, nullptr);
}

}  // namespace
