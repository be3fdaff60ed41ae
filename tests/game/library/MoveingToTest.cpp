/*
 * Runs a MoveingTo on a rocket at (1, 2, 3) for whole frames and checks where the object stands. A
 * default frame lasts 1/16 s, so a run takes 16 frames at speed 1 and 8 at speed 2. Enabling
 * starts a run from the recorded start, while Play starts one between ends given in code.
 */
#include "game/library/MoveingTo.h"

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::AnimationCurve;
using Quillon::Library::MoveingTo;

namespace {

class MoveingToTest : public TweenTest {
protected:
    SceneObject* rocket = nullptr;
    MoveingTo* mover = nullptr;
    void SetUp() override {
        rocket = Object("Rocket", {1, 2, 3});
        mover = AddOff<MoveingTo>(rocket);
        // Only y differs from the start, so the height is 2 + 4 * progress.
        mover->toPosition = {1, 6, 3};
    }
    Vector3 Where() const { return rocket->GetTransform().LocalPosition(); }
};

TEST_F(MoveingToTest, SpeedTwoArrivesInHalfASecondAndLoopsBackInAnother) {
    mover->timeSpeed = 2;
    mover->loop = true;
    mover->SetEnabled(true);
    EXPECT_VEC_NEAR(Where(), Vector3(1, 2, 3), 0);
    Frames(3);  // 0.1875 s: progress 0.375
    EXPECT_VEC_NEAR(Where(), Vector3(1, 3.5f, 3), 1e-5f);
    Frames(5);  // 0.5 s
    EXPECT_VEC_NEAR(Where(), Vector3(1, 6, 3), 0);
    EXPECT_FALSE(mover->IsForward());
    EXPECT_TRUE(mover->isPlaying);
    Frames(4);
    EXPECT_VEC_NEAR(Where(), Vector3(1, 4, 3), 1e-5f);
    Frames(4);  // 1.0 s: back at the start, and off again
    EXPECT_VEC_NEAR(Where(), Vector3(1, 2, 3), 0);
    EXPECT_TRUE(mover->IsForward());
    Frames(1);
    EXPECT_GT(Where().y, 2.0f);
}

TEST_F(MoveingToTest, RunEndsHeldOrSwitchedOff) {
    struct Case {
        bool loop, disable;
        bool enabledAfter, playingAfter;
    } cases[] = {
        {false, false, true, false},
        {false, true, false, false},
        {true, true, true, true},  // a loop never ends, so it never switches itself off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " disable " << c.disable);
        rocket->GetTransform().SetLocalPosition({1, 2, 3});
        mover->loop = c.loop;
        mover->timeupDisableScript = c.disable;
        // The first case leaves the mover enabled, so it goes off first to make the next line
        // start a new run.
        mover->SetEnabled(false);
        mover->SetEnabled(true);
        Frames(16);  // exactly one run
        EXPECT_VEC_NEAR(Where(), Vector3(1, 6, 3), 0);
        EXPECT_EQ(mover->IsEnabled(), c.enabledAfter);
        EXPECT_EQ(mover->isPlaying, c.playingAfter);
        Frames(3);
        if (!c.loop) EXPECT_VEC_NEAR(Where(), Vector3(1, 6, 3), 0);
    }
}

TEST_F(MoveingToTest, DisablingPausesAndEnablingRestartsFromTheFirstStart) {
    mover->SetEnabled(true);
    Frames(4);
    Vector3 paused = Where();
    mover->SetEnabled(false);
    Frames(6);
    EXPECT_EQ(Where(), paused);
    // Someone else moves the object meanwhile: the recorded start wins.
    rocket->GetTransform().SetLocalPosition({9, 9, 9});
    mover->SetEnabled(true);
    // Enabling itself puts the object back, before a frame has run; neither the paused height of 3
    // nor (9, 9, 9) may survive.
    EXPECT_VEC_NEAR(Where(), Vector3(1, 2, 3), 0);
    EXPECT_EQ(mover->time, 0.0f);
}

TEST_F(MoveingToTest, PlayFromCodeFollowsTheCurveClampedToTheEnds) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float atHalf;  // expected height halfway through
    } cases[] = {
        {"straight", AnimationCurve::Linear(0, 0, 1, 1), 5.0f},
        {"ease", AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}), 5.0f},
        {"overshoot held at the end", AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}), 10.0f},
        {"undershoot held at the start", AnimationCurve::Constant(0, 1, -2), 0.0f},
    };
    mover->SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mover->curveSpeed = c.curve;
        mover->Play({0, 0, 0}, {0, 10, 0}, 1.0f);
        EXPECT_VEC_NEAR(Where(), Vector3(0, 0, 0), 0);
        // Halfway the curve is read at 0.5 and its value held to 0..1 before it scales the 10
        // units: 1.5 counts as 1, -2 as 0.
        Frames(8);
        EXPECT_NEAR(Where().y, c.atHalf, 1e-5f);
    }
    // A quarter of the way on the ease curve is less than a quarter of the way.
    mover->curveSpeed = cases[1].curve;
    mover->Play({0, 0, 0}, {0, 10, 0}, 1.0f);
    Frames(4);
    // Between two flat keys the curve is 3t^2 - 2t^3: 0.15625 at t = 0.25, so 1.5625 instead of a
    // straight 2.5. Halfway both give 5, so this check tells them apart.
    EXPECT_NEAR(Where().y, 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
}

TEST_F(MoveingToTest, FacingLooksAlongTheWayAndAnotherTargetMoves) {
    SceneObject* other = Object("Other", {0, 0, 0});
    mover->target = other;
    mover->facing = true;
    mover->toPosition = {8, 0, 0};
    mover->SetEnabled(true);
    // Two of 16 frames cover an eighth of the 8 units. The run starts at the target's own place,
    // not the rocket's.
    Frames(2);
    EXPECT_VEC_NEAR(rocket->GetTransform().LocalPosition(), Vector3(1, 2, 3), 0);
    EXPECT_VEC_NEAR(other->GetTransform().Position(), Vector3(1, 0, 0), 1e-5f);
    EXPECT_VEC_NEAR(other->GetTransform().Forward(), Vector3(1, 0, 0), 1e-5f);
}

TEST_F(MoveingToTest, AVanishedTargetStopsTheRunQuietly) {
    SceneObject* other = Object("Other");
    mover->target = other;
    mover->SetEnabled(true);
    Frames(2);
    // The target goes in mid-run, so the mover has to notice on a later frame and stop instead of
    // moving a destroyed object.
    world.DestroyImmediate(other);
    Frames(2);
    EXPECT_FALSE(mover->isPlaying);
    EXPECT_EQ(mover->target, nullptr);
}

}  // namespace
