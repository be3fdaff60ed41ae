// Transforms: local and world placement under parents, lossy scale, the world matrix, re-parenting
// that keeps world or local placement, sibling order, rotate-around and look-at, and re-parenting
// from inside the frame walk.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "tests/engine/core/TestMath.h"
#include "tests/engine/scene/Probe.h"

using engine::Quaternion;
using engine::Vector3;
using scenetest::Journal;
using scenetest::Probe;
using testmath::Near;
using testmath::SameRotation;

namespace {

// Each test builds small trees in its own fresh world and compares the results with coordinates
// worked out by hand, so root order and placement never carry over from one test to the next. Only
// the last test steps frames and reads the journal; the fixture's 1000-second fixed step keeps
// "fixed" entries out of it.
class TransformTest : public scenetest::SceneTest {};

TEST_F(TransformTest, WorldPlacementComposesThroughTheHierarchy) {
    auto* root = Make("root");
    auto* mid = Make("mid", &root->GetTransform());
    auto* leaf = Make("leaf", &mid->GetTransform());
    engine::Transform& r = root->GetTransform();
    engine::Transform& m = mid->GetTransform();
    engine::Transform& l = leaf->GetTransform();
    r.SetLocalPosition({10, 0, 0});
    r.SetLocalEulerAngles({0, 90, 0});
    r.SetLocalScale({2, 2, 2});
    m.SetLocalPosition({0, 0, 1});
    m.SetLocalScale({1, 3, 1});
    l.SetLocalPosition({1, 1, 0});
    // (1,1,0) scaled (1,3,1) -> (1,3,0), + (0,0,1) -> (1,3,1), scaled 2 -> (2,6,2), turned 90 -> (2,6,-2), + 10.
    EXPECT_TRUE(Near(l.Position(), {12, 6, -2}));
    // Scales multiply down the chain per axis: 2*1*1, 2*3*1, 2*1*1.
    EXPECT_TRUE(Near(l.LossyScale(), {2, 6, 2}));
    EXPECT_TRUE(SameRotation(l.Rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(l.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(l.LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), l.Position()));
    // The point goes through the leaf's own offset first: (0,1,0) + (1,1,0) = (1,2,0), then mid
    // gives (1,6,1), the root's scale (2,12,2), the turn (2,12,-2) and the offset (12,12,-2).
    EXPECT_TRUE(Near(l.TransformPoint({0, 1, 0}), {12, 12, -2}));
    EXPECT_TRUE(Near(l.InverseTransformPoint(l.TransformPoint({0.5f, -2, 3})), {0.5f, -2, 3}));

    // The cached matrix follows every change of an ancestor.
    uint32_t v = l.Version();
    // Only the root is touched, yet the leaf's version must rise, or a matrix cached for the leaf
    // would go stale unnoticed.
    r.SetLocalPosition({0, 0, 0});
    EXPECT_GT(l.Version(), v);
    EXPECT_TRUE(Near(l.Position(), {2, 6, -2}));
    // Setting world placement under a parent.
    l.SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(l.Position(), {0, 0, 0}));
    l.SetRotation(Quaternion::Euler(0, 0, 0));
    EXPECT_TRUE(SameRotation(l.Rotation(), Quaternion::Identity()));
    // The root is still turned 90 about y, so a world rotation of identity has to be stored as a
    // local -90.
    EXPECT_TRUE(SameRotation(l.LocalRotation(), Quaternion::Euler(0, -90, 0)));
}

TEST_F(TransformTest, ReParentingKeepsWorldOrLocalPlacement) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* item = Make("item");
    a->GetTransform().SetPosition({5, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    b->GetTransform().SetPosition({0, 0, 7});
    b->GetTransform().SetEulerAngles({0, 180, 0});
    item->GetTransform().SetPosition({1, 1, 1});
    // With true the world placement is kept and the local values are recomputed: ((1,1,1) -
    // (5,0,0)) / 2 = (-2,0.5,0.5), and the local scale halves so that the lossy scale stays 1.
    item->GetTransform().SetParent(&a->GetTransform(), true);
    EXPECT_TRUE(Near(item->GetTransform().Position(), {1, 1, 1}));
    EXPECT_TRUE(Near(item->GetTransform().LocalPosition(), {-2, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(item->GetTransform().LossyScale(), {1, 1, 1}));
    // With false the local values stay and the object jumps: b's half turn makes (-2,0.5,0.5) into
    // (2,0.5,-0.5), and adding z 7 gives (2,0.5,6.5).
    item->GetTransform().SetParent(&b->GetTransform(), false);
    EXPECT_TRUE(Near(item->GetTransform().LocalPosition(), {-2, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(item->GetTransform().Position(), {2, 0.5f, 6.5f}));
    item->GetTransform().SetParent(nullptr, true);
    EXPECT_TRUE(Near(item->GetTransform().Position(), {2, 0.5f, 6.5f}));
    // An object that leaves its parent joins the roots at the end of the list.
    EXPECT_EQ(world.Roots().back(), item);
    // A parent under its own child would be a cycle: refused (a build with the misuse checks on
    // stops there instead, as MisuseChecksTest shows).
    item->GetTransform().SetParent(&a->GetTransform());
    // With the checks on, the next call would end the whole test process, so the refusal can only
    // be observed without them.
    if (engine::kDebugChecks) return;
    a->GetTransform().SetParent(&item->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(item->GetTransform().IsChildOf(a->GetTransform()));
}

TEST_F(TransformTest, SiblingOrderAndFinding) {
    auto* p = Make("p");
    std::vector<engine::SceneObject*> kids;
    for (const char* n : {"k0", "k1", "k2", "k3"}) kids.push_back(Make(n, &p->GetTransform()));
    auto names = [&] {
        std::string s;
        for (engine::Transform* t : p->GetTransform().Children()) s += t->Owner().Name() + " ";
        return s;
    };
    kids[0]->GetTransform().SetAsLastSibling();
    EXPECT_EQ(names(), "k1 k2 k3 k0 ");
    kids[3]->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(names(), "k3 k1 k2 k0 ");
    kids[2]->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(names(), "k2 k3 k1 k0 ");
    // An index past the end is clamped to the last place, whereas GetChild(9) below returns null
    // for one.
    kids[1]->GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(names(), "k2 k3 k0 k1 ");
    EXPECT_EQ(kids[0]->GetTransform().GetSiblingIndex(), 2);
    EXPECT_EQ(p->GetTransform().GetChild(0), &kids[2]->GetTransform());
    EXPECT_EQ(p->GetTransform().GetChild(9), nullptr);
    EXPECT_EQ(p->GetTransform().Find("k3"), &kids[3]->GetTransform());
    EXPECT_EQ(p->GetTransform().Find("missing"), nullptr);
    auto* g = Make("g", &kids[3]->GetTransform());
    // A slash steps down one level; the path is relative to p here, while the world's own search
    // starts with the root's name.
    EXPECT_EQ(p->GetTransform().Find("k3/g"), &g->GetTransform());
    EXPECT_EQ(world.Find("p/k3/g"), g);
    EXPECT_EQ(&g->GetTransform().Root()->Owner(), p);
    // Roots have an order too.
    auto* q = Make("q");
    q->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(world.Roots().front(), q);
}

TEST_F(TransformTest, RotateAroundLookAtTranslateAndRotate) {
    auto* o = Make("o");
    engine::Transform& t = o->GetTransform();
    t.SetPosition({10, 0, 0});
    // The position swings about the point and the object turns by the same angle, so both are
    // checked.
    t.RotateAround({0, 0, 0}, Vector3::Up(), 90);
    EXPECT_TRUE(Near(t.Position(), {0, 0, -10}));
    EXPECT_TRUE(SameRotation(t.Rotation(), Quaternion::Euler(0, 90, 0)));
    t.SetPosition({10, 0, 0});
    t.SetRotation(Quaternion::Identity());
    t.LookAt({0, 0, 0});
    // Looking from (10,0,0) to the origin faces -x, a yaw of -90 that is reported as 270.
    EXPECT_NEAR(t.EulerAngles().y, 270.0f, 1e-3f);
    EXPECT_TRUE(Near(t.Forward(), {-1, 0, 0}));
    t.Translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(Near(t.Position(), {8, 0, 0}));
    t.Translate({0, 0, 2}, engine::Space::World);
    EXPECT_TRUE(Near(t.Position(), {8, 0, 2}));
    t.SetRotation(Quaternion::Identity());
    t.Rotate({0, 45, 0});
    t.Rotate({0, 45, 0});
    EXPECT_NEAR(t.EulerAngles().y, 90.0f, 1e-3f);
    Quaternion before = t.Rotation();
    // The direction would have zero length here, which defines no rotation, so the old one must
    // stay.
    t.LookAt(t.Position());  // looking at itself changes nothing
    EXPECT_TRUE(SameRotation(t.Rotation(), before));
}

TEST_F(TransformTest, ReParentingInsideTheFrameWalkActivatesAndDeactivatesSafely) {
    auto* closet = Make("closet");
    closet->SetActive(false);
    auto* stage = Make("stage");
    auto* mover = Make("mover");
    auto* moved = Make("moved");
    auto* back = Make("back", &closet->GetTransform());
    Probe* m = AddProbe(mover, "mover");
    AddProbe(moved, "moved");
    AddProbe(back, "back");
    // Uses up the first-frame hooks of mover and moved, and Take drops them, so the next journals
    // hold only what the re-parenting causes. The inactive closet keeps back from starting here.
    world.Step(0.1);
    Take();
    m->onUpdate = [&](Probe& self) {
        moved->GetTransform().SetParent(&closet->GetTransform());  // goes dark mid-walk
        back->GetTransform().SetParent(&stage->GetTransform());     // comes alive mid-walk
        // Makes the move happen once; otherwise it would run again in the second frame. It has to
        // come last, because clearing the function destroys the lambda and its captures.
        self.onUpdate = nullptr;
    };
    // The disable and enable hooks run inside SetParent, hence between mover's update and late
    // update. Neither moved nor back gets an update in this frame.
    EXPECT_EQ(Frame(), (Journal{"mover.update", "moved.disable", "back.enable", "mover.late"}));
    // An object enabled mid-walk starts in the following frame, with its start hook ahead of the
    // updates.
    EXPECT_EQ(Frame(), (Journal{"back.start", "mover.update", "back.update", "mover.late", "back.late"}));
    EXPECT_FALSE(moved->ActiveInHierarchy());
    EXPECT_TRUE(back->ActiveInHierarchy());
    // An object re-parented into a surviving tree moves to its scene.
    world.SurviveSceneLoads(stage);
    // By now back is a child of stage, so marking the root must carry its children along.
    EXPECT_TRUE(back->GetScene()->persistent);
}

}  // namespace
