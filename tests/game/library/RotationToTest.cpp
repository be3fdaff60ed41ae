#include "game/library/RotationTo.h"

#include <vector>

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::RotationTo;

namespace {

class RotationToTest : public TweenTest {
protected:
    SceneObject* flag = nullptr;
    RotationTo* swing = nullptr;
    void SetUp() override {
        flag = Object("Flag");
        swing = AddOff<RotationTo>(flag);
        swing->toAngle = {0, 0, 60};
        swing->timeSpeed = 2;  // a swing of 0.5 s: 8 frames
    }
    float Roll() const {  // signed, in (-180, 180]
        float z = flag->GetTransform().LocalEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(RotationToTest, LoopSwingsBackAndForthWithoutRestingAtTheTurns) {
    swing->loop = true;
    swing->SetEnabled(true);
    std::vector<float> rolls;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        rolls.push_back(Roll());
    }
    std::vector<int> turns;  // frames at an end of the swing
    for (size_t i = 0; i < rolls.size(); ++i) {
        if (i > 0) EXPECT_GT(std::fabs(rolls[i] - rolls[i - 1]), 1.0f) << "frame " << i << " repeats the last";
        if (std::fabs(rolls[i] - 60) < 0.01f || (i > 0 && std::fabs(rolls[i]) < 0.05f)) turns.push_back(static_cast<int>(i));
    }
    ASSERT_GE(turns.size(), 4u);
    EXPECT_NEAR(rolls[turns[0]], 60, 0.01f);
    EXPECT_NEAR(rolls[turns[1]], 0, 0.05f);
    EXPECT_EQ(turns[0], 7);  // the first swing takes 8 frames from the start
    for (size_t k = 1; k < turns.size(); ++k) {
        int length = turns[k] - turns[k - 1];
        // Each later swing counts its turn frame as its first step: within a frame of 0.5 s.
        EXPECT_GE(length, 7);
        EXPECT_LE(length, 8);
    }
}

TEST_F(RotationToTest, WithoutLoopItStopsAtTheEndAndEnablingStartsOverFromTheFirstRotation) {
    flag->GetTransform().SetLocalEulerAngles({0, 0, 10});
    swing->SetEnabled(true);
    Frames(4);
    EXPECT_NEAR(Roll(), 35, 0.05f);
    Frames(6);
    EXPECT_TRUE(swing->isTimeup);
    EXPECT_NEAR(Roll(), 60, 0.01f);
    swing->SetEnabled(false);
    swing->SetEnabled(true);
    EXPECT_NEAR(Roll(), 10, 0.01f);  // the start recorded the first time
}

}  // namespace
