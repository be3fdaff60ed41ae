// The Animator playing a small figure (Model > Body > ArmL, Head) through the frame loop: states by
// name, normalised time, cross-fades, clips played once, automatic transitions, rest poses, and
// the content faults it must survive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/Anim.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop, std::vector<AnimationTrack> tracks) {
    auto c = std::make_shared<AnimationClip>();
    c->SetName(name);
    c->SetLength(length);
    c->SetLooping(loop);
    c->Tracks() = std::move(tracks);
    return c;
}

AnimationTrack Euler(const char* path, std::vector<std::pair<float, Vector3>> keys) {
    AnimationTrack t;
    t.path = path;
    t.interpolation = KeyInterpolation::Linear;
    for (auto& [time, e] : keys) t.rotation.push_back({time, Quaternion::Euler(e)});
    return t;
}

AnimationTrack Move(const char* path, std::vector<std::pair<float, Vector3>> keys) {
    AnimationTrack t;
    t.path = path;
    t.interpolation = KeyInterpolation::Linear;
    for (auto& [time, p] : keys) t.position.push_back({time, p});
    return t;
}

// swing: the arm swings 0 -> 90 -> 0 degrees about x once a second, looping.
// lift:  the body rises from its rest height by 1 per second, looping; the arm is not animated.
// fall:  the whole figure tips 90 degrees about z in half a second, once.
// hop:   played once, then goes on to swing by itself.
std::shared_ptr<AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "swing";
    c->defaultTransition = 0.2f;
    c->states.push_back({"swing", Clip("swing", 1, true, {Euler("Body/ArmL", {{0, {0, 0, 0}}, {0.5f, {90, 0, 0}}, {1, {0, 0, 0}}})})});
    c->states.push_back({"lift", Clip("lift", 1, true, {Move("Body", {{0, {0, 0.5f, 0}}, {1, {0, 1.5f, 0}}})})});
    c->states.push_back({"fall", Clip("fall", 0.5f, false, {Euler("", {{0, {0, 0, 0}}, {0.5f, {0, 0, 90}}})})});
    c->states.push_back({"hop", Clip("hop", 1, false, {Move("Body", {{0, {0, 0.5f, 0}}, {1, {0, 0.8f, 0}}})})});
    c->transitions.push_back({"hop", "swing", 0.0f, 1.0f});
    c->transitions.push_back({"*", "fall", 0.0f});
    return c;
}

struct Figure {
    explicit Figure(World& world, std::shared_ptr<AnimatorController> controller = Controller()) {
        model = world.CreateObject("Model");
        body = world.CreateObject("Body", &model->GetTransform());
        body->GetTransform().SetLocalPosition({0, 0.5f, 0});
        arm = world.CreateObject("ArmL", &body->GetTransform());
        arm->GetTransform().SetLocalPosition({-0.3f, 0.2f, 0});
        world.CreateObject("Head", &body->GetTransform());
        animator = model->AddComponent<Animator>();
        animator->controller = std::move(controller);
    }
    float ArmPitch() const { return arm->GetTransform().LocalEulerAngles().x; }
    float BodyHeight() const { return body->GetTransform().LocalPosition().y; }
    float Roll() const { return model->GetTransform().LocalEulerAngles().z; }

    SceneObject *model, *body, *arm;
    Animator* animator;
};

class AnimatorTest : public ::testing::Test {
protected:
    void Run(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += step) world.Step(step);
    }
    World world;
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateAndCountsLoopsInNormalisedTime) {
    Figure f(world);
    EXPECT_EQ(f.animator->CurrentStateName(), "") << "nothing plays before the first frame";
    Run(0.25);
    EXPECT_EQ(f.animator->CurrentStateName(), "swing");
    EXPECT_TRUE(f.animator->IsCurrentState("swing"));
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(f.ArmPitch(), 45, 0.05f);
    Run(1.25);
    EXPECT_NEAR(f.animator->NormalizedTime(), 1.5f, 1e-4f) << "a looping state keeps counting";
    EXPECT_NEAR(f.ArmPitch(), 90, 0.05f) << "half way through its second loop";
    EXPECT_FALSE(f.animator->IsInTransition());
    EXPECT_EQ(f.animator->CurrentClip()->Name(), "swing");
}

TEST_F(AnimatorTest, PlayingTheCurrentStateGoesOnAndAnotherCrossFadesFromWhatIsShown) {
    Figure f(world);
    Run(0.25);
    EXPECT_TRUE(f.animator->Play("swing"));
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.25f, 1e-4f) << "asking again does not restart it";

    EXPECT_TRUE(f.animator->Play("lift"));
    EXPECT_EQ(f.animator->CurrentStateName(), "lift");
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 0.0f);
    EXPECT_TRUE(f.animator->IsInTransition());
    EXPECT_TRUE(f.animator->Play("lift")) << "asking for the state being faded into goes on with the fade";
    Run(0.1);
    EXPECT_TRUE(f.animator->IsInTransition());
    // Half way through the 0.2 s fade: the arm half way from the 45 degrees shown back to its rest,
    // the body half way from its rest height to lift's pose at 0.1 s.
    EXPECT_NEAR(f.ArmPitch(), 22.5f, 0.1f);
    EXPECT_NEAR(f.BodyHeight(), 0.5f + 0.5f * 0.1f, 1e-3f);
    Run(0.1);
    EXPECT_FALSE(f.animator->IsInTransition());
    EXPECT_NEAR(f.ArmPitch(), 0, 0.05f) << "a part the state does not animate is back at rest";
    EXPECT_NEAR(f.BodyHeight(), 0.7f, 1e-3f);

    // A fade interrupted by another one starts from the blended pose without a jump.
    f.animator->Play("swing");
    Run(0.05);
    float before = f.BodyHeight();
    f.animator->CrossFade("hop", 0.5f);
    world.Step(0.0);
    EXPECT_NEAR(f.BodyHeight(), before, 1e-3f);
}

TEST_F(AnimatorTest, AStatePlayedOnceHoldsItsLastPose) {
    Figure f(world);
    Run(0.1);
    EXPECT_TRUE(f.animator->Play("fall"));
    EXPECT_FALSE(f.animator->IsInTransition()) << "fall is cut to (0 s fade from any state)";
    Run(0.25);
    EXPECT_NEAR(f.Roll(), 45, 0.05f);
    Run(1.0);
    EXPECT_NEAR(f.animator->NormalizedTime(), 2.5f, 1e-3f);
    EXPECT_NEAR(f.Roll(), 90, 0.05f);
}

TEST_F(AnimatorTest, AnAutomaticTransitionIsTakenAtItsExitTime) {
    Figure f(world);
    Run(0.1);
    EXPECT_TRUE(f.animator->PlayAt("hop", 0.9f));
    EXPECT_NEAR(f.BodyHeight(), 0.5f + 0.3f * 0.9f, 1e-3f) << "the pose is shown at once";
    Run(0.05);
    EXPECT_EQ(f.animator->CurrentStateName(), "hop");
    Run(0.05);
    EXPECT_EQ(f.animator->CurrentStateName(), "swing");
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 0.0f);
    Run(0.05);
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.05f, 1e-4f);
}

TEST_F(AnimatorTest, TimeScaleDisablingAndSpeedGovernTheClock) {
    Figure f(world);
    Run(0.2);
    world.GetClock().timeScale = 0;
    Run(0.5);
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.2f, 1e-4f) << "a frozen game clock freezes the figure";
    world.GetClock().timeScale = 1;
    f.animator->SetEnabled(false);
    Run(0.3);
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.2f, 1e-4f);
    f.animator->SetEnabled(true);
    f.animator->speed = 2;
    Run(0.1);
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, CopiesOfAFigureAnimateTheirOwnParts) {
    Figure source(world);
    auto prefab = Prefab::FromObject(*source.model);
    world.DestroyImmediate(source.model);
    SceneObject* a = prefab->Instantiate(world);
    SceneObject* b = prefab->Instantiate(world);
    Run(0.05);
    a->GetComponent<Animator>()->Play("fall");
    b->GetComponent<Animator>()->PlayAt("swing", 0.5f);
    Run(0.5);
    EXPECT_NEAR(a->GetTransform().LocalEulerAngles().z, 90, 0.05f);
    EXPECT_NEAR(b->GetTransform().LocalEulerAngles().z, 0, 0.05f);
    EXPECT_NEAR(b->GetTransform().Find("Body/ArmL")->LocalEulerAngles().x, 0, 0.1f);
    EXPECT_NEAR(a->GetTransform().Find("Body/ArmL")->LocalEulerAngles().x, 0, 0.1f) << "a's arm: at rest";
}

TEST_F(AnimatorTest, ContentFaultsWarnOnceAndTheRestPlays) {
    ScopedLogCapture log;
    {
        // Unknown states, asked for every step as the game does, warn once.
        Figure f(world);
        Run(0.1);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.animator->Play("dance"));
        EXPECT_FALSE(f.animator->CrossFade("dance", 1));
        EXPECT_EQ(f.animator->CurrentStateName(), "swing");
        EXPECT_EQ(log->Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log->ContainsSubstring("no state named \"dance\""));
        world.DestroyImmediate(f.model);
    }
    log->Clear();
    {
        // No controller: nothing plays, one warning.
        Figure f(world, nullptr);
        Run(0.1);
        EXPECT_FALSE(f.animator->Play("swing"));
        EXPECT_EQ(f.animator->CurrentStateName(), "");
        EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 0.0f);
        EXPECT_EQ(f.animator->FindClip("swing"), nullptr);
        EXPECT_EQ(log->Count(LogLevel::Warning), 1);
        world.DestroyImmediate(f.model);
    }
    log->Clear();
    {
        // A clip naming a part the figure lacks: one warning, its other tracks play; a part destroyed
        // while playing is left alone.
        auto c = Controller();
        c->states[0].clip->Tracks().push_back(Euler("Body/Tail", {{0, {0, 0, 0}}, {1, {0, 90, 0}}}));
        c->states[0].clip->Tracks().push_back(Move("Body/Head", {{0, {0, 0, 0}}, {1, {0, 1, 0}}}));
        Figure f(world, c);
        Run(0.25);
        EXPECT_EQ(log->Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log->ContainsSubstring("no part \"Body/Tail\""));
        EXPECT_NEAR(f.ArmPitch(), 45, 0.05f);
        world.DestroyImmediate(f.arm);
        Run(0.25);
        EXPECT_NEAR(f.body->GetTransform().Find("Head")->LocalPosition().y, 0.5f, 1e-3f);
        EXPECT_EQ(log->Count(LogLevel::Error), 0);
    }
}
