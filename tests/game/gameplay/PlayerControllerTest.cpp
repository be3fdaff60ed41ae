// The builder's movement rules, turning, platform carry, the lowY clamp, death and revival, and
// the check of the player asset, on real physics in a level built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "game/gameplay/BlockInteractive.h"
#include "PlayFixture.h"

namespace playtest {
namespace {

class PlayerControllerTest : public PlayFixture {
protected:
    // A camera with heading `heading` that does not orbit (so the heading stays put).
    void FixCamera(float heading) {
        gameplay_->cameraRotationAround = nullptr;
        camera_->SetEnabled(false);
        camera_->GetTransform().SetEulerAngles({30, heading, 0});
    }
    void SetUpPlay(float heading = 0) {
        AddGround();
        InitLevel();
        AddBuilder();
        FixCamera(heading);
        Play();
        Frames(5);  // settle on the ground
    }
    void MoveFinger(engine::Vector2 p) {
        In().SimulatePointerMove(p);
        Frame();
    }
    // Frame after frame with the pointer at the given screen points (held down throughout).
    void DragThrough(std::initializer_list<engine::Vector2> points) {
        bool first = true;
        for (engine::Vector2 p : points) {
            if (first)
                In().SimulatePointerDown(p);
            else
                In().SimulatePointerMove(p);
            first = false;
            Frame();
        }
    }
};

TEST_F(PlayerControllerTest, ATouchThatDoesNotMoveRunsInPlace) {
    SetUpPlay();
    const Vector3 start = BuilderPosition();
    DragThrough({{360, 300}, {360, 300}, {360, 300}, {360, 300}});
    EXPECT_LT(Vector3::Distance(BuilderPosition(), start), 0.01f);
    EXPECT_TRUE(builder_->hasLastTouchPos);
    EXPECT_TRUE(builder_->neededAdjust) << "the touch counts as moving (run animation) from its first step";
}

TEST_F(PlayerControllerTest, AHeldFingerKeepsGoingAtMoveSpeedWhateverTheDragLength) {
    SetUpPlay();
    // One short drag up the screen, then the finger stays still for 25 steps (0.5 s).
    DragThrough({{360, 300}, {360, 302}});
    const Vector3 afterDrag = BuilderPosition();
    for (int i = 0; i < 25; ++i) Frame();
    const Vector3 moved = BuilderPosition() - afterDrag;
    EXPECT_NEAR(moved.z, builder_->moveSpeed * 25 * STEP, 0.05f) << "heading 0: up the screen is +z";
    EXPECT_NEAR(moved.x, 0, 0.01f);

    // A drag ten times longer is no faster.
    const Vector3 before = BuilderPosition();
    In().SimulatePointerMove({360, 322});
    Frame();
    EXPECT_NEAR(BuilderPosition().z - before.z, builder_->moveSpeed * STEP, 0.01f);
}

TEST_F(PlayerControllerTest, HeadingNinetyMovesAnUpwardDragAlongPlusX) {
    SetUpPlay(90);
    DragThrough({{360, 300}, {360, 340}});
    const Vector3 from = BuilderPosition();
    for (int i = 0; i < 10; ++i) Frame();
    const Vector3 moved = BuilderPosition() - from;
    EXPECT_NEAR(moved.x, builder_->moveSpeed * 10 * STEP, 0.05f);
    EXPECT_NEAR(moved.z, 0, 0.01f);
    // The builder turns toward +x: its forward axis ends up along it.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_GT(builder_->GetTransform().Forward().x, 0.99f);
}

TEST_F(PlayerControllerTest, FacingAPointTurnsBuilderAndBodyAcrossTheGroundAndKeepsThemSo) {
    SetUpPlay();
    builder_->SetPosition({10, 0.5f, 0});
    builder_->FaceTowards({0, 3, 0});  // the model's middle, higher up: the builder still stands upright
    EXPECT_LT(Vector3::Distance(builder_->GetTransform().Forward(), {-1, 0, 0}), 1e-4f);
    EXPECT_LT(Vector3::Distance(builder_->rigid()->Rotation() * Vector3::Forward(), {-1, 0, 0}), 1e-4f);
    Frames(30);  // the body's own rotation does not put it back
    EXPECT_LT(Vector3::Distance(builder_->GetTransform().Forward(), {-1, 0, 0}), 1e-3f);
    builder_->FaceTowards(builder_->GetTransform().Position() + Vector3{0, 5, 0});  // straight up: no way to face
    EXPECT_LT(Vector3::Distance(builder_->GetTransform().Forward(), {-1, 0, 0}), 1e-3f);
}

TEST_F(PlayerControllerTest, LiftingTheFingerStopsTheTargetAtOnceAndIdlesAfterPointThreeSeconds) {
    SetUpPlay();
    DragThrough({{360, 300}, {360, 330}, {360, 360}});
    In().SimulatePointerUp();
    Frame();
    const Vector3 lifted = BuilderPosition();
    Frames(3);
    EXPECT_LT(Vector3::Distance(BuilderPosition(), lifted), 0.02f) << "no more steering once the finger is up";
    // 4 steps are up now; the clock passes 0.3 s on the 15th or 16th step (float sums) and then
    // zeroes the body's velocities.
    Frames(9);
    EXPECT_NEAR(builder_->changeAniTime, 13 * STEP, 1e-4f);
    builder_->rigid()->SetVelocity({3, 0, 0});
    Frames(3);
    EXPECT_LT(builder_->changeAniTime, 2 * STEP + 1e-4f) << "the idle clock restarted";
    EXPECT_NEAR(builder_->rigid()->Velocity().x, 0, 1e-4f) << "StopMove zeroed the velocity";
}

TEST_F(PlayerControllerTest, NothingMovesWhileTheLevelIsNotPlaying) {
    AddGround();
    InitLevel();
    AddBuilder();
    FixCamera(0);
    Frames(5);
    const Vector3 start = BuilderPosition();
    DragThrough({{360, 300}, {360, 340}, {360, 380}, {360, 420}});
    EXPECT_LT(Vector3::Distance(BuilderPosition(), start), 0.01f);
}

TEST_F(PlayerControllerTest, KeysAndTheStickSteerLikeAHeldDragRelativeToTheCamera) {
    SetUpPlay(90);
    builder_->enableAxisSteering = true;
    In().SimulateKeyDown(engine::KeyCode::UpArrow);
    Frames(3);
    const Vector3 from = BuilderPosition();
    Frames(10);
    const Vector3 moved = BuilderPosition() - from;
    EXPECT_NEAR(moved.x, builder_->moveSpeed * 10 * STEP, 0.05f) << "up with heading 90 is +x, as for a drag";
    EXPECT_NEAR(moved.z, 0, 0.01f);
    In().SimulateKeyUp(engine::KeyCode::UpArrow);
    Frames(2);
    const Vector3 released = BuilderPosition();
    Frames(5);
    EXPECT_LT(Vector3::Distance(BuilderPosition(), released), 0.02f);
    // Right on the screen with heading 90 is -z, for the D key as for a controller's left stick.
    In().SimulateKeyDown(engine::KeyCode::D);
    Frames(10);
    EXPECT_LT(BuilderPosition().z, released.z - 0.3f);
    In().SimulateKeyUp(engine::KeyCode::D);
    Frames(20);
    const int pad = In().SimulatePadConnect();
    ASSERT_GT(pad, 0);
    In().SimulatePadAxis(pad, engine::PadAxis::LeftX, 1.0f);
    Frames(2);
    const Vector3 stickFrom = BuilderPosition();
    Frames(10);
    EXPECT_NEAR(BuilderPosition().z - stickFrom.z, -builder_->moveSpeed * 10 * STEP, 0.05f);
    EXPECT_NEAR(BuilderPosition().x - stickFrom.x, 0, 0.01f);
    In().SimulatePadAxis(pad, engine::PadAxis::LeftX, 0.0f);
    Frames(2);
    const Vector3 centred = BuilderPosition();
    Frames(5);
    EXPECT_LT(Vector3::Distance(BuilderPosition(), centred), 0.02f) << "a centred stick stops it";
}

// The camera may turn while a direction is held: the builder keeps walking the way the press
// began with (relative to the heading the camera had then), and a new press takes the camera as it
// is then. A finger that sets off a new way (more than reaimDegrees) is a new press; a small
// correction is not.
TEST_F(PlayerControllerTest, AHeldDragOrKeyKeepsTheHeadingItBeganWithAndANewPressTakesTheCameraAsItIsThen) {
    struct Case {
        const char* what;
        std::function<void()> press, release;
        std::function<void()> midway;  // done while held, after the camera has turned
        Vector3 before, after;         // the walk's direction before and after `midway`
    };
    const Case cases[] = {
        {"a held arrow key", [&] { In().SimulateKeyDown(engine::KeyCode::UpArrow); },
         [&] { In().SimulateKeyUp(engine::KeyCode::UpArrow); }, nullptr, {0, 0, 1}, {0, 0, 1}},
        {"a second key going down", [&] { In().SimulateKeyDown(engine::KeyCode::UpArrow); },
         [&] {
             In().SimulateKeyUp(engine::KeyCode::UpArrow);
             In().SimulateKeyUp(engine::KeyCode::RightArrow);
         },
         // Up and right at heading 90: +x and -z.
         [&] { In().SimulateKeyDown(engine::KeyCode::RightArrow); }, {0, 0, 1}, Vector3{1, 0, -1}.Normalized()},
        {"a drag held still", [&] { DragThrough({{360, 300}, {360, 306}}); }, [&] { In().SimulatePointerUp(); }, nullptr,
         {0, 0, 1}, {0, 0, 1}},
        {"a drag corrected by 20 degrees", [&] { DragThrough({{360, 300}, {360, 306}}); }, [&] { In().SimulatePointerUp(); },
         // Up and a little right, still against the heading the drag began with (0).
         [&] { MoveFinger({360 + 6 * std::sin(0.349f), 306 + 6 * std::cos(0.349f)}); }, {0, 0, 1},
         {std::sin(0.349f), 0, std::cos(0.349f)}},
        {"a drag turned right", [&] { DragThrough({{360, 300}, {360, 306}}); }, [&] { In().SimulatePointerUp(); },
         // Right on the screen at heading 90 is -z.
         [&] { MoveFinger({366, 306}); }, {0, 0, 1}, {0, 0, -1}},
    };
    SetUpPlay(0);
    builder_->enableAxisSteering = true;
    auto walk = [&] {
        const Vector3 from = BuilderPosition();
        Frames(10);
        Vector3 d = BuilderPosition() - from;
        d.y = 0;
        return d.Normalized();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixCamera(0);
        c.press();
        Frames(3);
        EXPECT_LT(Vector3::Distance(walk(), c.before), 0.05f);
        EXPECT_NEAR(builder_->SteeringHeading(), 0, 1e-3f);
        FixCamera(90);  // the camera turns a quarter while the press is held
        EXPECT_LT(Vector3::Distance(walk(), c.before), 0.05f) << "the held press keeps its heading";
        if (c.midway) {
            c.midway();
            Frames(30);  // a key's axis eases in
            EXPECT_LT(Vector3::Distance(walk(), c.after), 0.05f);
        }
        c.release();
        Frames(20);
        EXPECT_FALSE(builder_->IsSteering());
        EXPECT_NEAR(builder_->SteeringHeading(), 90, 1e-3f) << "let go, it reads the camera as it is";
        // Pressed again: relative to the camera now (up at heading 90 is +x).
        c.press();
        Frames(3);
        EXPECT_LT(Vector3::Distance(walk(), Vector3{1, 0, 0}), 0.05f);
        c.release();
        Frames(20);
    }
}

TEST_F(PlayerControllerTest, APlatformCarriesTheBuilderByItsMovementAndASecondOneIsIgnored) {
    // No ground: the builder stands on a moving deck; another deck touches it from the side.
    InitLevel();
    auto deck = [&](const char* name, Vector3 at, Vector3 size) {
        engine::SceneObject* d = world_.CreateObject(name, &levelObject_->GetTransform());
        d->SetTag(GameTriggerManager::FloorTagName);
        d->GetTransform().SetPosition(at);
        d->AddComponent<engine::BoxCollider>()->SetSize(size);
        d->AddComponent<BlockInteractive>()->interactiveType = BlockInteractive::InteractiveType::DECK;
        return d;
    };
    level_->lowY = -10;
    engine::SceneObject* first = deck("deck", {0, -0.5f, 0}, {3, 1, 3});
    AddBuilder({0, 0.52f, 0});
    FixCamera(0);
    Play();
    Frames(5);
    ASSERT_EQ(builder_->deckObjectID, first->GetInstanceId());

    engine::SceneObject* second = deck("deck2", {0.6f, 0.5f, 0}, {0.2f, 1, 1});
    Frames(2);
    for (int i = 0; i < 10; ++i) {
        first->GetTransform().SetPosition(first->GetTransform().Position() + Vector3{0, 0, 0.1f});
        second->GetTransform().SetPosition(second->GetTransform().Position() + Vector3{0, 0, -0.05f});
        const float before = BuilderPosition().z;
        Frame();
        if (i > 0) EXPECT_NEAR(BuilderPosition().z - before, 0.1f, 0.01f) << "step " << i;
    }
    EXPECT_EQ(builder_->deckObjectID, first->GetInstanceId()) << "the second platform is not taken";
}

TEST_F(PlayerControllerTest, AFallOffTheLevelIsHeldAtLowY) {
    // A small ground; the builder walks off its edge with nothing below.
    AddGround({0, -0.5f, 0}, {2, 1, 2});
    InitLevel();
    level_->lowY = 0.5f;
    AddBuilder();
    FixCamera(0);
    Play();
    Frames(3);
    DragThrough({{360, 300}, {360, 340}});
    for (int i = 0; i < 40; ++i) Frame();  // 0.8 s: well past the edge
    In().SimulatePointerUp();
    float lowest = BuilderPosition().y;
    for (int i = 0; i < 100; ++i) {
        Frame();
        lowest = std::min(lowest, BuilderPosition().y);
    }
    EXPECT_GT(BuilderPosition().z, 2.0f) << "off the ground";
    EXPECT_GT(lowest, level_->lowY - 0.15f) << "never much below lowY, however long it falls";
    EXPECT_GT(builder_->rigid()->Velocity().y, -10.0f) << "no speed builds up below the clamp";
    EXPECT_NEAR(builder_->toTarget.y, level_->lowY, 1e-4f);
}

TEST_F(PlayerControllerTest, DieStopsTheBuilderAndResetRevivesItAtTheStart) {
    SetUpPlay();
    EXPECT_FALSE(builder_->IsDead());
    builder_->Die();
    EXPECT_TRUE(builder_->IsDead());
    EXPECT_FALSE(builder_->mCollider->IsEnabled());
    EXPECT_TRUE(builder_->rigid()->IsKinematic());
    EXPECT_FALSE(builder_->rigid()->UseGravity());
    EXPECT_FALSE(builder_->magnet->Owner().ActiveSelf()) << "no more blocks are taken";

    builder_->lastMoveDIr = {1, 0, 0};
    builder_->Reset({3, 0.5f, 4});
    EXPECT_FALSE(builder_->IsDead());
    EXPECT_TRUE(builder_->mCollider->IsEnabled());
    EXPECT_FALSE(builder_->rigid()->IsKinematic());
    EXPECT_TRUE(builder_->rigid()->UseGravity());
    EXPECT_TRUE(builder_->magnet->Owner().ActiveSelf());
    EXPECT_EQ(builder_->lastMoveDIr, Vector3{});
    EXPECT_EQ(builder_->deckObjectID, 0);
    EXPECT_LT(Vector3::Distance(BuilderPosition(), {3, 0.5f, 4}), 1e-4f);
}

TEST_F(PlayerControllerTest, TheCameraDistanceFollowsTheBuilderDistanceFromTheCentre) {
    AddGround();
    InitLevel();
    AddBuilder({6, 0.5f, 8});
    builder_->cameraCenterRadius = 4;
    builder_->cameraScaleRadius = 0.5f;
    Frames(2);
    // r = |(6, 0.5, 8)| = 10.0125; addRadius = -((r - 4) * 0.5)
    EXPECT_NEAR(camera_->addRadius, -((std::sqrt(100.25f) - 4) * 0.5f), 0.01f);
}

TEST_F(PlayerControllerTest, APlayerAssetMissingItsPartsIsDescribed) {
    AddGround();
    InitLevel();
    PlayerController* pc = AddBuilder();
    EXPECT_EQ(pc->DescribeMissing(), "the animation controller") << "the test builder has no animation";
    pc->shoot = nullptr;
    pc->weatherVane = nullptr;
    pc->magnet = nullptr;
    EXPECT_EQ(pc->DescribeMissing(), "the shoot point; the weatherVane pointer; the magnet; the animation controller");
}

}  // namespace
}  // namespace playtest
