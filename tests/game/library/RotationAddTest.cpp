/*
 * Checks a RotationAdd that turns a door by 90 degrees about y in half a second, 8 frames at speed
 * 2. Each enabling takes the current rotation as its start, so runs add up, where a MoveingTo goes
 * back to its first start.
 */
#include "game/library/RotationAdd.h"

#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::RotationAdd;

namespace {

class RotationAddTest : public TweenTest {
protected:
    SceneObject* door = nullptr;
    RotationAdd* turn = nullptr;
    void SetUp() override {
        door = Object("Door");
        door->GetTransform().SetLocalEulerAngles({0, 10, 0});
        turn = AddOff<RotationAdd>(door);
        turn->addAngle = {0, 90, 0};
        turn->timeSpeed = 2;
    }
    Quaternion Rotation() const { return door->GetTransform().LocalRotation(); }
};

TEST_F(RotationAddTest, EachEnablingAddsTheAngleFromWhereItStands) {
    turn->SetEnabled(true);
    Frames(4);  // half of the run
    // Halfway is 10 + 90 / 2 = 55 degrees.
    EXPECT_LT(Degrees(Rotation(), Quaternion::Euler(0, 55, 0)), 0.01f);
    Frames(4);
    EXPECT_TRUE(turn->isTimeup);
    EXPECT_LT(Degrees(Rotation(), Quaternion::Euler(0, 100, 0)), 0.01f);
    Frames(4);
    EXPECT_LT(Degrees(Rotation(), Quaternion::Euler(0, 100, 0)), 0.01f);  // no loop

    turn->SetEnabled(false);
    turn->SetEnabled(true);
    Frames(8);
    EXPECT_LT(Degrees(Rotation(), Quaternion::Euler(0, 190, 0)), 0.01f);
}

TEST_F(RotationAddTest, TimeUpSwitchesItselfOffOnlyWhenAsked) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable);
        turn->timeupDisableScript = disable;
        // After the first round the component is still enabled, so it goes off to make the next
        // line a new enabling.
        turn->SetEnabled(false);
        turn->SetEnabled(true);
        Frames(8);
        EXPECT_TRUE(turn->isTimeup);
        EXPECT_EQ(turn->IsEnabled(), !disable);
    }
}

}  // namespace
