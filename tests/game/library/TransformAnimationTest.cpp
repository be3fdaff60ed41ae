#include "game/library/TransformAnimation.h"

#include <functional>
#include <string>

#include "game/library/ConstantMoveingTo.h"
#include "game/library/MoveingTo.h"
#include "game/library/RotationAdd.h"
#include "game/library/RotationAround2.h"
#include "game/library/ScaleTo.h"
#include "game/library/SelfScale.h"
#include "game/library/TweenComponents.h"
#include "game/library/VirtualOrbiterRotationAround.h"
#include "TweenFixture.h"

using namespace tween_test;
using namespace Quillon::Library;

namespace {

class TransformAnimationTest : public TweenTest {};

// Each member built on the object, running, with a way to read how far it has come.
struct Member {
    const char* name;
    std::function<TransformAnimation*(SceneObject*)> make;
    std::function<float(SceneObject*)> progress;
};

TEST_F(TransformAnimationTest, UnscaledMembersRunWhileTheGameIsPausedAndOthersStandStill) {
    const Member members[] = {
        {"MoveingTo",
         [](SceneObject* o) {
             auto* m = o->AddComponent<MoveingTo>();
             m->toPosition = {0, 0, 1};
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().LocalPosition().z; }},
        {"ConstantMoveingTo",
         [](SceneObject* o) {
             auto* m = o->AddComponent<ConstantMoveingTo>();
             m->Play({0, 0, 1}, 1.0f);
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().Position().z; }},
        {"RotationAdd",
         [](SceneObject* o) {
             auto* m = o->AddComponent<RotationAdd>();
             m->SetEnabled(false);
             m->addAngle = {0, 90, 0};
             m->SetEnabled(true);
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().LocalEulerAngles().y; }},
        {"ScaleTo",
         [](SceneObject* o) {
             ScaleTo* m;
             {
                 engine::World::Batch batch(o->GetWorld());
                 m = o->AddComponent<ScaleTo>();
                 m->toScale = {2, 2, 2};
             }
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().LocalScale().x - 1; }},
        {"SelfScale",
         [](SceneObject* o) {
             SelfScale* m;
             {
                 engine::World::Batch batch(o->GetWorld());
                 m = o->AddComponent<SelfScale>();
                 m->to = {2, 2, 2};
             }
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().LocalScale().x - 1; }},
        {"RotationAround2",
         [](SceneObject* o) {
             auto* m = o->AddComponent<RotationAround2>();
             m->constantRotateSpeed = false;
             m->hasAniAngle = true;
             m->minAngle = m->maxAngle = 5;
             m->nowRadius = 1;
             return m;
         },
         [](SceneObject* o) { return o->GetComponent<RotationAround2>()->nowAngle; }},
        {"VirtualOrbiterRotationAround",
         [](SceneObject* o) {
             auto* m = o->AddComponent<VirtualOrbiterRotationAround>();
             m->axis = {0, 1, 0};
             m->addAngle = 1;
             m->hasAddAngle = true;
             m->startRadius = m->nowRadius = 1;
             return m;
         },
         [](SceneObject* o) { return o->GetTransform().EulerAngles().y; }},
    };
    for (const Member& m : members) {
        for (bool unscaled : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (unscaled ? " unscaled" : " scaled"));
            world.GetClock().timeScale = 1;
            SceneObject* o = Object(m.name);
            TransformAnimation* a = m.make(o);
            a->useUnscaleTime = unscaled;
            world.GetClock().timeScale = 0;
            Frames(4);
            float moved = m.progress(o);
            if (unscaled) EXPECT_GT(moved, 0.01f);
            else EXPECT_NEAR(moved, 0, 1e-6f);
            world.DestroyImmediate(o);
        }
    }
    world.GetClock().timeScale = 1;
}

TEST_F(TransformAnimationTest, PrefabsFindEveryMemberByName) {
    RegisterTweenComponents();
    const char* names[] = {"TransformAnimation", "MoveingTo", "ConstantMoveingTo", "MoveingBezier",
                           "RotationAdd", "RotationTo", "ScaleTo", "SelfScale", "PortalPoint",
                           "RotationAround2", "VirtualOrbiterRotationAround", "BezierSplineBehaviour"};
    const engine::TypeInfo* base = engine::TypeRegistry::Instance().Find("TransformAnimation");
    ASSERT_NE(base, nullptr);
    for (const char* name : names) {
        const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr) << name;
        if (std::string(name) != "BezierSplineBehaviour") {
            EXPECT_TRUE(info->IsA(*base)) << name;
            EXPECT_NE(info->FindField("useUnscaleTime"), nullptr) << name;
        }
    }
    const engine::TypeInfo* v = engine::TypeRegistry::Instance().Find("VirtualOrbiterRotationAround");
    EXPECT_NE(v->FindField("ConstantRotateSpeed"), nullptr);
    EXPECT_NE(engine::TypeRegistry::Instance().Find("MoveingTo")->FindField("curveSpeed"), nullptr);
}

TEST_F(TransformAnimationTest, CloningCarriesTheSettings) {
    SceneObject* o = Object("Rocket");
    auto* m = o->AddComponent<MoveingTo>();
    m->toPosition = {0, 4, 0};
    m->timeSpeed = 3;
    m->curveSpeed = AnimationCurve::Constant(0, 1, 0.5f);
    m->useUnscaleTime = true;
    SceneObject* copy = world.Clone(*o);
    auto* c = copy->GetComponent<MoveingTo>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->toPosition, Vector3(0, 4, 0));
    EXPECT_EQ(c->timeSpeed, 3.0f);
    EXPECT_EQ(c->curveSpeed, m->curveSpeed);
    EXPECT_TRUE(c->useUnscaleTime);
    EXPECT_EQ(c->target, copy);  // a reference inside the tree points at the copy
}

}  // namespace
