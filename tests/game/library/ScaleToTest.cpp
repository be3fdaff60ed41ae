/*
 * Checks a ScaleTo that grows a balloon from (1, 1, 1) to (3, 2, 1) in 16 frames at the default
 * speed. With loop it swaps its ends at the turn and runs back; a curve value above 1 is held at
 * the target.
 */
#include "game/library/ScaleTo.h"

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::AnimationCurve;
using Quillon::Library::ScaleTo;

namespace {

class ScaleToTest : public TweenTest {
protected:
    SceneObject* balloon = nullptr;
    ScaleTo* grow = nullptr;
    void SetUp() override {
        balloon = Object("Balloon");
        balloon->GetTransform().SetLocalScale({1, 1, 1});
        grow = AddOff<ScaleTo>(balloon);
        grow->toScale = {3, 2, 1};
    }
    Vector3 Scale() const { return balloon->GetTransform().LocalScale(); }
};

TEST_F(ScaleToTest, GrowsToItsScaleAndWithLoopShrinksBack) {
    grow->loop = true;
    grow->SetEnabled(true);
    Frames(8);
    EXPECT_VEC_NEAR(Scale(), Vector3(2, 1.5f, 1), 1e-5f);
    Frames(8);
    EXPECT_VEC_NEAR(Scale(), Vector3(3, 2, 1), 1e-5f);
    EXPECT_EQ(grow->start, Vector3(3, 2, 1));  // swapped for the way back
    // The turn frame counts as the first step back: half way after 7 more frames, home after 15.
    Frames(7);
    EXPECT_VEC_NEAR(Scale(), Vector3(2, 1.5f, 1), 1e-5f);
    Frames(8);
    EXPECT_VEC_NEAR(Scale(), Vector3(1, 1, 1), 1e-5f);
}

TEST_F(ScaleToTest, ACurvePastTheEndIsHeldAtTheTargetScale) {
    grow->curveSpeed = AnimationCurve::Constant(0, 1, 4);
    grow->SetEnabled(true);
    Frames(1);
    // Unheld, the curve's 4 would blow x up to 1 + 4 * 2 = 9 on the first frame.
    EXPECT_VEC_NEAR(Scale(), Vector3(3, 2, 1), 0);
    Frames(20);
    // The run still ends by time, although the scale has not changed since its first frame.
    EXPECT_TRUE(grow->isTimeup);
    EXPECT_VEC_NEAR(Scale(), Vector3(3, 2, 1), 0);
}

}  // namespace
