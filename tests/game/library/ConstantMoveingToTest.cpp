/*
 * Checks a mover that carries an object at constant speed to an end point. Play sets the line and
 * speed, each frame advances the object, and arrival puts it on the end and clears isPlaying.
 * UpdateTo changes the end while the object is under way, and enabling returns it to its first
 * position.
 */
#include "game/library/ConstantMoveingTo.h"

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::ConstantMoveingTo;

namespace {

class ConstantMoveingToTest : public TweenTest {
protected:
    SceneObject* lift = nullptr;
    ConstantMoveingTo* mover = nullptr;
    void SetUp() override {
        lift = Object("Lift", {0, 1, 0});
        mover = AddOff<ConstantMoveingTo>(lift);
        mover->toPosition = {0, 1, 5};
    }
    Vector3 Where() const { return lift->GetTransform().Position(); }
};

TEST_F(ConstantMoveingToTest, SpeedThreeOnALineOfOneArrivesAfterAThirdAndStopsOnTheEnd) {
    mover->SetEnabled(true);
    mover->Play({2, 0, 0}, {3, 0, 0}, 3.0f);
    const float frame = 1.0f / 30.0f;
    // Speed 3 for 1/30 s is 0.1 a frame, so nine frames reach 2.9 and the tenth covers the rest.
    Frames(9, frame);
    EXPECT_TRUE(mover->isPlaying);
    EXPECT_NEAR(Where().x, 2.9f, 1e-4f);
    Frames(1, frame);
    EXPECT_FALSE(mover->isPlaying);
    EXPECT_EQ(Where(), Vector3(3, 0, 0));  // exactly, not a step past or short of it
    Frames(5, frame);
    EXPECT_EQ(Where(), Vector3(3, 0, 0));
}

TEST_F(ConstantMoveingToTest, WaitsForPlayAndEnablingPutsItBackAtTheFirstPosition) {
    mover->SetEnabled(true);
    Frames(10);
    EXPECT_EQ(Where(), Vector3(0, 1, 0));
    EXPECT_FALSE(mover->isPlaying);
    mover->Play(mover->toPosition, 4.0f);  // from where it stands
    // The fixture's default frame is 1/16 s: four frames at speed 4 move the object by 1.
    Frames(4);
    EXPECT_VEC_NEAR(Where(), Vector3(0, 1, 1), 1e-5f);
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    EXPECT_EQ(Where(), Vector3(0, 1, 0));
    EXPECT_FALSE(mover->isPlaying);
}

TEST_F(ConstantMoveingToTest, UpdateToTakesTheDirectionFromTheFirstStart) {
    mover->SetEnabled(true);
    mover->Play({0, 0, 0}, {0, 0, 4}, 2.0f);
    Frames(8);  // half way: (0, 0, 1)
    mover->UpdateTo({0, 0, 2});
    // The end is now only 1 away, which eight frames at speed 2 cover exactly.
    Frames(8);
    EXPECT_EQ(Where(), Vector3(0, 0, 2));
    EXPECT_FALSE(mover->isPlaying);

    // A new end point off the line: the target moves parallel to the line from the start to it.
    mover->Play({0, 0, 0}, {0, 0, 4}, 2.0f);
    Frames(8);
    mover->UpdateTo({3, 0, 4});
    Frames(8);
    // The direction is (3, 0, 4) / 5 = (0.6, 0, 0.8). One unit of it from (0, 0, 1) gives (0.6, 0,
    // 1.8), a path that misses the end point, so the mover is still playing.
    EXPECT_VEC_NEAR(Where(), Vector3(0.6f, 0, 1.8f), 1e-5f);
    EXPECT_TRUE(mover->isPlaying);
}

TEST_F(ConstantMoveingToTest, AStartOnTheEndArrivesAtOnce) {
    mover->SetEnabled(true);
    // A line of length zero has no direction to move in, so this must end without one.
    mover->Play({1, 1, 1}, {1, 1, 1}, 5.0f);
    Frames(1);
    EXPECT_FALSE(mover->isPlaying);
    EXPECT_EQ(Where(), Vector3(1, 1, 1));
}

}  // namespace
