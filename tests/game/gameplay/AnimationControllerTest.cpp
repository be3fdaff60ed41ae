// The builder's animation states on a stand-in figure (a code-built controller whose four states
// move one part), driven through the frame loop as the player controller drives them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/Anim.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/gameplay/AnimationController.h"

using namespace engine;
using AniState = AnimationController::AniState;
using ::testing::HasSubstr;

namespace {

// Makes a clip that moves Body in a straight line from rest to the given height over its length,
// so the part's y tells how far the clip has played.
std::shared_ptr<AnimationClip> Sway(const char* name, float length, bool loop, float height) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName(name);
    c->SetLength(length);
    c->SetLooping(loop);
    AnimationTrack t;
    // Looked up below the object that carries the Animator, so it must match the child that Build
    // creates under Model.
    t.path = "Body";
    t.position = {{0, {0, 0, 0}}, {length, {0, height, 0}}};
    c->Tracks().push_back(t);
    return c;
}

// idle and the runs loop; lose plays once. Fades of 0.1 s except the cut into lose.
std::shared_ptr<AnimatorController> StandInController(bool withRun02 = true) {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "idle";
    c->defaultTransition = 0.1f;
    c->states.push_back({"idle", Sway("idle", 1.0f, true, 0.1f)});
    c->states.push_back({"lose", Sway("lose", 0.5f, false, -0.5f)});
    c->states.push_back({"run01", Sway("run01", 0.4f, true, 0.3f)});
    // Leaving run02 out gives a controller that lacks a state the component has a name for.
    if (withRun02) c->states.push_back({"run02", Sway("run02", 0.4f, true, 0.2f)});
    // The star matches any state being left, and its 0 s overrides the default fade of 0.1 s.
    c->transitions.push_back({"*", "lose", 0.0f});
    return c;
}

class AnimationControllerStandInTest : public ::testing::Test {
protected:
    void SetUp() override { Build(StandInController()); }
    // Builds PlayerObject with a Model child carrying the Animator and a Body below that. The
    // Animator and its controller are in place before AnimationController is added, so its search
    // of the children finds them. The world owns the objects; a second call overwrites the
    // pointers kept here, so the old builder has to be destroyed first.
    void Build(std::shared_ptr<AnimatorController> controller, bool linkAnimator = true) {
        builder = world.CreateObject("PlayerObject");
        SceneObject* model = world.CreateObject("Model", &builder->GetTransform());
        world.CreateObject("Body", &model->GetTransform());
        animator = model->AddComponent<Animator>();
        animator->controller = std::move(controller);
        ctrl = builder->AddComponent<AnimationController>();
        if (!linkAnimator) ctrl->animator = nullptr;
    }
    // At 0.02 s a step, idle lasts 50 steps, lose 25 and a run 20.
    void Steps(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    World world;
    SceneObject* builder = nullptr;
    Animator* animator = nullptr;
    AnimationController* ctrl = nullptr;
};

}  // namespace

TEST_F(AnimationControllerStandInTest, FindsTheModelsAnimatorAndNamesItsStates) {
    EXPECT_EQ(ctrl->animator, animator) << "found among the children when the asset leaves it unset";
    EXPECT_EQ(ctrl->StateName(AniState::IDLE), "idle");
    EXPECT_EQ(ctrl->StateName(AniState::LOSE), "lose");
    EXPECT_EQ(ctrl->StateName(AniState::RUN01), "run01");
    EXPECT_EQ(ctrl->StateName(AniState::RUN02), "run02");
    EXPECT_EQ(ctrl->DescribeMissing(), "");
}

TEST_F(AnimationControllerStandInTest, AskingEveryStepGoesOnAndHasPlayingWaitsForAWholePlay) {
    Steps(1);
    ctrl->PlayAnimation(AniState::IDLE);
    EXPECT_FALSE(ctrl->HasPlaying(AniState::IDLE)) << "idle has only begun";
    // The finger goes down: RUN01 is asked for every physics step.
    for (int i = 0; i < 10; ++i) {
        ctrl->PlayAnimation(AniState::RUN01);
        Steps(1);
    }
    EXPECT_EQ(animator->CurrentStateName(), "run01");
    EXPECT_NEAR(animator->NormalizedTime(), 10 * 0.02f / 0.4f, 1e-3f) << "asking again never restarted it";
    EXPECT_FALSE(ctrl->HasPlaying(AniState::RUN01));
    // With the ten before, 25 steps make 0.5 s of a 0.4 s clip: normalized time 1.25, which counts
    // on past 1 instead of wrapping.
    for (int i = 0; i < 15; ++i) {
        ctrl->PlayAnimation(AniState::RUN01);
        Steps(1);
    }
    EXPECT_TRUE(ctrl->HasPlaying(AniState::RUN01)) << "past its first loop, no fade running";
    EXPECT_TRUE(ctrl->HasPlaying());
    // Idle was left before it played through, and a state that is no longer current does not
    // count.
    EXPECT_FALSE(ctrl->HasPlaying(AniState::IDLE));
    ctrl->PlayAnimation(AniState::RUN01);
    EXPECT_GT(animator->NormalizedTime(), 1.0f) << "a state that has played through is left alone";

    // The finger lifts: idle fades in; the builder is idle only after a whole sway.
    ctrl->PlayAnimation(AniState::IDLE);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_FALSE(ctrl->HasPlaying());
    // 40 steps are 0.8 s: the fade is long over, but idle's 1.0 s is not. The 12 after them bring
    // it to 1.04 s.
    Steps(40);
    EXPECT_FALSE(ctrl->HasPlaying(AniState::IDLE));
    Steps(12);
    EXPECT_TRUE(ctrl->HasPlaying(AniState::IDLE));
}

TEST_F(AnimationControllerStandInTest, LoseCutsInAndHoldsAndClipsAreFoundByName) {
    Steps(5);
    ctrl->PlayAnimation(AniState::LOSE);
    // No step has run since the request, so the cut takes effect inside the call itself.
    EXPECT_EQ(animator->CurrentStateName(), "lose");
    EXPECT_FALSE(animator->IsInTransition());
    // One second is twice the length of lose; a clip that does not loop stays on its last key,
    // -0.5.
    Steps(50);
    EXPECT_TRUE(ctrl->HasPlaying(AniState::LOSE));
    EXPECT_NEAR(builder->GetTransform().Find("Model/Body")->LocalPosition().y, -0.5f, 1e-4f) << "held at its end";

    ASSERT_TRUE(ctrl->GetAnimationClip("run02"));
    EXPECT_EQ(ctrl->GetAnimationClip("run02")->Name(), "run02");
    EXPECT_EQ(ctrl->GetAnimationClip("dance"), nullptr);

    ctrl->EnableAnimator(false);
    EXPECT_FALSE(animator->IsEnabled());
    ctrl->PlayAnimation(AniState::IDLE);
    // Read after the request, so whatever that did to the time, the comparison covers just the ten
    // steps.
    float before = animator->NormalizedTime();
    Steps(10);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), before) << "a disabled animator stands still";
    ctrl->EnableAnimator(true);
    Steps(10);
    EXPECT_GT(animator->NormalizedTime(), before);
}

TEST_F(AnimationControllerStandInTest, IncompleteAssetsAreDescribedAndNothingBreaks) {
    ScopedLogCapture log;
    // SetUp has already built a complete figure; it goes before one without run02 takes its place.
    world.DestroyImmediate(builder);
    Build(StandInController(false));
    // A state the controller lacks is reported by its quoted name; one without a name, as further
    // down, by its enum label.
    EXPECT_THAT(ctrl->DescribeMissing(), HasSubstr("\"run02\""));
    ctrl->PlayAnimation(AniState::RUN02);
    Steps(3);
    EXPECT_EQ(animator->CurrentStateName(), "idle") << "an unknown state leaves the current one playing";

    ctrl->aniName.resize(2);  // a name list that stops short
    // The name is looked up by the state's position, so one past the end of the list gives an
    // empty name instead of a read out of bounds.
    EXPECT_EQ(ctrl->StateName(AniState::RUN01), "");
    EXPECT_THAT(ctrl->DescribeMissing(), HasSubstr("RUN01"));
    ctrl->PlayAnimation(AniState::RUN01);
    EXPECT_FALSE(ctrl->HasPlaying(AniState::RUN01));

    animator->controller = nullptr;
    // The whole text is compared: with no controller, the short name list is not reported as well.
    EXPECT_EQ(ctrl->DescribeMissing(), "an animator controller");

    // The Animator goes with the builder, so the fixture's animator pointer must not be used from
    // here on.
    world.DestroyImmediate(builder);
    builder = world.CreateObject("Bare");
    ctrl = builder->AddComponent<AnimationController>();
    EXPECT_EQ(ctrl->DescribeMissing(), "an animator");
    ctrl->PlayAnimation(AniState::IDLE);
    ctrl->EnableAnimator(false);
    EXPECT_FALSE(ctrl->HasPlaying(AniState::IDLE));
    EXPECT_FALSE(ctrl->HasPlaying());
    EXPECT_EQ(ctrl->GetAnimationClip("idle"), nullptr);
    Steps(2);
    // The capture was opened at the top, so this covers each incomplete setup above; only the
    // Error level is counted.
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
