/*
 * Checks what the tween components share through TransformAnimation: running on unscaled time,
 * being found by name for prefabs, and keeping their settings when cloned or read from a level
 * file. The first test runs one table of members through the same steps, each with its own way to
 * start and to measure. The prefab tests feed a JSON piece to the reader after registering the
 * component types, then look at the built objects and let them run.
 */
#include "game/library/TransformAnimation.h"

#include <functional>
#include <string>

#include "game/library/ConstantMoveingTo.h"
#include "engine/assets/PrefabReader.h"
#include "engine/core/Log.h"
#include "game/library/MoveingBezier.h"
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
    // Reads 0 on a fresh object and grows with the animation, since the test compares it with 0.
    std::function<float(SceneObject*)> progress;
};

TEST_F(TransformAnimationTest, UnscaledMembersRunWhileTheGameIsPausedAndOthersStandStill) {
    const Member members[] = {
        {"MoveingTo",
         [](SceneObject* o) {
             auto* m = o->AddComponent<MoveingTo>();
             // The end is set after the component was added and still counts, while ScaleTo and
             // SelfScale below get theirs within a batch.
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
             // The angle is taken at the moment of enabling, so the component goes off, gets its
             // angle and comes on again.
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
                 // The batch delays creation until the inner block closes, so toScale is set by
                 // the time the run starts, and the run has begun before m is returned.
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
            // The last round left the clock stopped; the member is built while it runs, so that
            // only the frames below are paused.
            world.GetClock().timeScale = 1;
            SceneObject* o = Object(m.name);
            TransformAnimation* a = m.make(o);
            a->useUnscaleTime = unscaled;
            // From here scaled time stands still while the frames still carry real time: an
            // unscaled MoveingTo gets to 4 / 16 = 0.25, a scaled one stays at 0.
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
    // Types are looked up by name in a registry that this call fills, so it comes before the first
    // Find.
    RegisterTweenComponents();
    const char* names[] = {"TransformAnimation", "MoveingTo", "ConstantMoveingTo", "MoveingBezier",
                           "RotationAdd", "RotationTo", "ScaleTo", "SelfScale", "PortalPoint",
                           "RotationAround2", "VirtualOrbiterRotationAround", "BezierSplineBehaviour"};
    const engine::TypeInfo* base = engine::TypeRegistry::Instance().Find("TransformAnimation");
    ASSERT_NE(base, nullptr);
    for (const char* name : names) {
        const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(name);
        ASSERT_NE(info, nullptr) << name;
        // The spline only holds the path that MoveingBezier follows, so it is registered but
        // exempt from the checks for a TransformAnimation.
        if (std::string(name) != "BezierSplineBehaviour") {
            EXPECT_TRUE(info->IsA(*base)) << name;
            EXPECT_NE(info->FindField("useUnscaleTime"), nullptr) << name;
        }
    }
    const engine::TypeInfo* v = engine::TypeRegistry::Instance().Find("VirtualOrbiterRotationAround");
    // The name starts with a capital here, while level files write constantRotateSpeed for
    // RotationAround2.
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
    // No target was set here, yet the copy's must be the copy itself: pointing at the original,
    // the clone would drive the wrong object.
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

namespace {

// A model piece as a level file holds it: switched-off tweens with their settings and references.
constexpr const char* PIECE = R"({"root": {"name": "Windmill", "children": [
    {"name": "Track", "position": [0, 1, 0],
     "components": [{"type": "BezierSplineBehaviour"},
                    {"type": "MoveingBezier", "enabled": false, "timeSpeed": 0.5, "loop": true,
                     "bezierSplineBehaviour": {"component": "Track"}, "target": {"object": "Cart"}}]},
    {"name": "Cart"},
    {"name": "Sails", "components": [
        {"type": "MoveingTo", "enabled": false, "toPosition": [0, 3, 0], "curveSpeed": [[0, 0], [0.5, 1], [1, 1]],
         "useUnscaleTime": true}]},
    {"name": "Moon", "components": [
        {"type": "RotationAround2", "orbiterObject": {"object": "Track"}, "nowAngle": 90, "nowRadius": 2,
         "constantRotateSpeed": false}]}]}})";

class TweenPrefabTest : public TweenTest {
protected:
    engine::AssetSettings settings;
    // Returns the root objects, or nothing when parsing fails; the caller keeps ctx to ask what
    // went wrong and where.
    std::vector<SceneObject*> Read(const std::string& doc, engine::AssetLoadContext& ctx) {
        RegisterTweenComponents();
        auto parsed = engine::PrefabReader::Parse(doc, ctx);
        if (!parsed) return {};
        engine::PrefabReader reader(ctx);
        return reader.Build(*parsed, world);
    }
};

// Moon shows that fields come before creation: Track is at height 1, so angle 90 and radius 2 put
// it at (2, 1, 0) without a frame.
TEST_F(TweenPrefabTest, ALevelPieceSetsTheTweensAndTheirReferences) {
    engine::AssetLoadContext ctx(nullptr, "Piece", "piece.json", settings);
    auto roots = Read(PIECE, ctx);
    ASSERT_EQ(roots.size(), 1u) << ctx.Problem();
    engine::Transform& root = roots[0]->GetTransform();
    SceneObject& track = root.Find("Track")->Owner();
    SceneObject& cart = root.Find("Cart")->Owner();
    SceneObject& sails = root.Find("Sails")->Owner();
    SceneObject& moon = root.Find("Moon")->Owner();

    auto* bezier = track.GetComponent<MoveingBezier>();
    ASSERT_NE(bezier, nullptr);
    EXPECT_FALSE(bezier->IsEnabled());
    EXPECT_EQ(bezier->bezierSplineBehaviour, track.GetComponent<BezierSplineBehaviour>());
    // Cart comes after Track in the file, so the reference can be resolved only once the later
    // objects exist.
    EXPECT_EQ(bezier->target, &cart);
    EXPECT_EQ(bezier->timeSpeed, 0.5f);

    auto* mover = sails.GetComponent<MoveingTo>();
    EXPECT_NEAR(mover->curveSpeed.Evaluate(0.25f), 0.5f, 1e-6f);
    EXPECT_TRUE(mover->useUnscaleTime);
    // Created with its fields: the orbiter already stands on its circle around the track.
    EXPECT_VEC_NEAR(moon.GetTransform().Position(), Vector3(2, 1, 0), 1e-5f);

    // The piece comes alive.
    bezier->SetEnabled(true);
    mover->SetEnabled(true);
    Frames(4);  // a quarter: the curve is already at half
    EXPECT_VEC_NEAR(cart.GetTransform().LocalPosition(), Vector3(0, 1, 1), 1e-4f);
    // A quarter of a second reads the curve at 0.25, and its 0.5 times the 3 units gives 1.5.
    EXPECT_NEAR(sails.GetTransform().LocalPosition().y, 1.5f, 1e-5f);
}

TEST_F(TweenPrefabTest, ABrokenCurveRefusesTheFile) {
    std::string doc = PIECE;
    // The 26 is the length of the replaced text and has to change with it. The text must also
    // match PIECE exactly: if find misses, replace throws. The new second key has a time but no
    // value.
    doc.replace(doc.find("[[0, 0], [0.5, 1], [1, 1]]"), 26, "[[0, 0], [0.5]]");
    engine::ScopedLogCapture log;
    engine::AssetLoadContext ctx(nullptr, "Piece", "piece.json", settings);
    EXPECT_TRUE(Read(doc, ctx).empty());
    EXPECT_TRUE(ctx.Failed());
    // The failure has to name the field, so that whoever wrote the level can find the bad curve.
    EXPECT_NE(ctx.Place().find("curveSpeed"), std::string::npos) << ctx.Place();
}

}  // namespace
