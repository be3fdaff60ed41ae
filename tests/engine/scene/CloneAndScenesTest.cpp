// Deep cloning with references inside the tree remapped, named scenes, survival across loads and
// finding components.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "tests/engine/core/TestMath.h"
#include "tests/engine/scene/Probe.h"

using scenetest::Journal;
using scenetest::Probe;
using testmath::Near;

namespace {

// A component with references of every kind and a value field; its creation hook records what its
// references point at, so the test sees what a clone's hook sees.
class Linker : public engine::Component {
public:
    engine::SceneObject* object = nullptr;
    engine::Transform* transform = nullptr;
    Probe* probe = nullptr;
    Linker* peer = nullptr;
    std::vector<engine::SceneObject*> list;
    int value = 0;
    // Left out of Reflect and written only by the instance's own OnCreate. The originals get
    // "none", because AddComponent runs the hook before the test sets object, so a clone that
    // holds "hand" must have got it from its own hook.
    std::string seenAtCreate;

    // Lists the fields a clone is expected to carry over. Pointers to objects and components,
    // alone or in a list, may be redirected on the way, while value is copied as it is.
    static void Reflect(engine::TypeBuilder<Linker>& t) {
        t.Field("object", &Linker::object)
            .Field("transform", &Linker::transform)
            .Field("probe", &Linker::probe)
            .Field("peer", &Linker::peer)
            .Field("list", &Linker::list)
            .Field("value", &Linker::value);
    }

protected:
    void OnCreate() override { seenAtCreate = object ? object->Name() : "none"; }
};

class CloneTest : public scenetest::SceneTest {};

TEST_F(CloneTest, ReferencesInsideTheTreePointAtTheCopiesOutsideStayPut) {
    auto* outside = Make("outside");
    Probe* outsideProbe = AddProbe(outside, "out");
    auto* root = Make("root");
    root->SetTag("Player");
    root->SetLayer(5);
    auto* arm = Make("arm", &root->GetTransform());
    auto* hand = Make("hand", &arm->GetTransform());
    auto* hidden = Make("hidden", &root->GetTransform());
    hidden->SetActive(false);
    arm->GetTransform().SetLocalPosition({1, 2, 3});
    arm->GetTransform().SetLocalEulerAngles({0, 90, 0});
    arm->GetTransform().SetLocalScale({2, 2, 2});
    Probe* handProbe = AddProbe(hand, "hand");
    Linker* a = root->AddComponent<Linker>();
    Linker* b = hand->AddComponent<Linker>();
    a->object = hand;
    a->transform = &arm->GetTransform();
    a->probe = handProbe;
    // a and b point at each other from different levels of the tree. Whichever is copied first
    // refers to one that has no copy yet, so references can be filled in only once the whole tree
    // has been copied.
    a->peer = b;
    // The list mixes an object inside the tree, one outside it, a null and the cloned root itself.
    // The copy must keep the length and the order, replacing just the first and last entries.
    a->list = {hand, outside, nullptr, root};
    a->value = 42;
    b->object = outside;
    b->probe = outsideProbe;
    b->peer = a;
    AddProbe(hidden, "hidden")->SetEnabled(false);

    // Empties the journal of the originals' hooks, so that what is taken after the cloning comes
    // from the copies alone.
    Take();
    engine::SceneObject* copy = world.Clone(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, root);
    EXPECT_EQ(copy->Name(), "root");
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 5);
    engine::Transform* cArm = copy->GetTransform().Find("arm");
    engine::Transform* cHand = copy->GetTransform().Find("arm/hand");
    engine::Transform* cHidden = copy->GetTransform().Find("hidden");
    // The pointers are dereferenced from here on, so a missing child has to end the test instead
    // of crashing it.
    ASSERT_TRUE(cArm && cHand && cHidden);
    EXPECT_TRUE(Near(cArm->LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(cArm->LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(testmath::SameRotation(cArm->LocalRotation(), arm->GetTransform().LocalRotation()));
    EXPECT_FALSE(cHidden->Owner().ActiveSelf());

    Linker* ca = copy->GetComponent<Linker>();
    Linker* cb = cHand->Owner().GetComponent<Linker>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->object, &cHand->Owner());
    EXPECT_EQ(ca->transform, cArm);
    EXPECT_EQ(ca->probe, cHand->Owner().GetComponent<Probe>());
    EXPECT_EQ(ca->peer, cb);
    EXPECT_EQ(cb->peer, ca);
    EXPECT_EQ(ca->list, (std::vector<engine::SceneObject*>{&cHand->Owner(), outside, nullptr, copy}));
    EXPECT_EQ(ca->value, 42);
    EXPECT_EQ(cb->object, outside);      // outside the tree: the same object
    EXPECT_EQ(cb->probe, outsideProbe);
    EXPECT_EQ(ca->seenAtCreate, "hand");  // the creation hook already sees remapped references
    EXPECT_EQ(cb->seenAtCreate, "outside");
    EXPECT_EQ(cHand->Owner().GetComponent<Probe>()->label, "hand");
    // The originals are untouched.
    EXPECT_EQ(a->object, hand);
    EXPECT_EQ(b->peer, a);

    // Hooks of the copies: created and enabled for the active ones only; the disabled component stays so.
    Journal j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "hand.create"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "hand.enable"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "hidden.create"), j.end());
    // The copy of hidden is both inactive and has its component disabled. Creation still runs for
    // it, as it does for any component, but enabling needs both switches on.
    EXPECT_EQ(std::find(j.begin(), j.end(), "hidden.enable"), j.end());
    EXPECT_FALSE(cHidden->Owner().GetComponent<Probe>()->IsEnabled());
    // Every hook of a clone comes after every create of the tree: creation hooks see the whole copy.
    EXPECT_EQ(j.front().substr(j.front().find('.')), ".create");
}

TEST_F(CloneTest, UnderAParentKeepingLocalOrWorldPlacement) {
    auto* source = Make("source");
    source->GetTransform().SetPosition({5, 0, 0});
    auto* holder = Make("holder");
    holder->GetTransform().SetPosition({0, 10, 0});
    holder->GetTransform().SetEulerAngles({0, 90, 0});
    // With false the source's local position is reused under the new parent; with true the local
    // position is worked out anew so that the place in the world stays the same.
    engine::SceneObject* local = world.Clone(*source, &holder->GetTransform(), false);
    engine::SceneObject* placed = world.Clone(*source, &holder->GetTransform(), true);
    EXPECT_EQ(local->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_TRUE(Near(local->GetTransform().LocalPosition(), {5, 0, 0}));
    // The holder's turn of 90 degrees about y takes the local (5, 0, 0) to (0, 0, -5), and its
    // position then adds 10 to y.
    EXPECT_TRUE(Near(local->GetTransform().Position(), {0, 10, -5}));
    EXPECT_TRUE(Near(placed->GetTransform().Position(), {5, 0, 0}));
    // A clone under an inactive parent starts inactive in the hierarchy.
    holder->SetActive(false);
    // Added after the first two clones, so neither of them carries a probe and only source and
    // asleep can write to the journal.
    AddProbe(source, "s");
    Take();
    engine::SceneObject* asleep = world.Clone(*source, &holder->GetTransform());
    EXPECT_FALSE(asleep->ActiveInHierarchy());
    EXPECT_EQ(Take(), Journal{"s.create"});
    EXPECT_EQ(Frame(), (Journal{"s.start", "s.update", "s.late"}));  // only the original runs
}

// Registers builders that run when their scene is loaded, not here. A builder fills the world and
// returns whether it succeeded; Broken makes an object first and then returns false, so a load can
// fail halfway.
class ScenesTest : public scenetest::SceneTest {
public:
    ScenesTest() {
        world.RegisterScene("Title", [this](engine::World& w, engine::Scene& s) {
            AddProbe(w.CreateObject("title"), "title");
            return true;
        });
        world.RegisterScene("Level", [this](engine::World& w, engine::Scene&) {
            auto* level = w.CreateObject("level");
            AddProbe(level, "level");
            w.CreateObject("block", &level->GetTransform());
            return true;
        });
        world.RegisterScene("Broken", [](engine::World& w, engine::Scene&) {
            w.CreateObject("half-built");
            return false;
        });
    }
};

TEST_F(ScenesTest, LoadingByNameReplacesTheSceneButNotTheSurvivors) {
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    EXPECT_EQ(world.ActiveSceneName(), "Title");
    auto* manager = Make("manager");
    AddProbe(manager, "m");
    auto* child = Make("child", &manager->GetTransform());
    world.SurviveSceneLoads(child);  // marks the root: the whole tree survives
    // One frame gets the start hooks of title and manager out of the way, so the frame checked
    // below begins with their updates.
    world.Step(0.1);
    Take();

    // A load requested during a frame happens at its end: the frame still runs the old scene.
    world.LoadScene("Level");
    EXPECT_EQ(world.ActiveSceneName(), "Title");
    Journal j = Frame();
    // Title gets its full frame before it is disabled and destroyed, and only then is Level built.
    // The manager's probe has no disable or destroy line, since it isn't touched by the load.
    // There is no level.start, because the frame is already over when level appears.
    EXPECT_EQ(j, (Journal{"title.update", "m.update", "title.late", "m.late", "title.disable", "title.destroy",
                          "level.create", "level.enable"}));
    EXPECT_EQ(world.ActiveSceneName(), "Level");
    EXPECT_EQ(world.Find("title"), nullptr);
    EXPECT_NE(world.Find("level"), nullptr);
    EXPECT_EQ(world.Find("manager"), manager);
    EXPECT_EQ(world.Find("manager/child"), child);
    EXPECT_EQ(world.Find("level/block")->Name(), "block");
    // Only the child was marked, yet the root sits in the persistent scene too. Parent and child
    // have to share a scene, or a load would tear the tree apart.
    EXPECT_TRUE(manager->GetScene()->persistent);
    EXPECT_EQ(child->GetScene(), manager->GetScene());
    EXPECT_EQ(world.Find("level")->GetScene()->name, "Level");

    ASSERT_TRUE(world.LoadSceneNow("Level"));  // loading the same scene again rebuilds it
    // The four are level, block, manager and child. If the earlier Level had been left in place
    // there would be six.
    EXPECT_EQ(world.FindObjectsWithTag("Untagged").size(), 4u);
}

TEST_F(ScenesTest, UnknownAndFailingScenesAreReported) {
    ASSERT_TRUE(world.LoadSceneNow("Title"));
    engine::ScopedLogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log->Contains("Scene 'Nowhere' couldn't be loaded because it is not known"));
    EXPECT_NE(world.Find("title"), nullptr);  // an unknown name changes nothing
    EXPECT_EQ(world.ActiveSceneName(), "Title");
    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    EXPECT_TRUE(log->Contains("Scene 'Broken' couldn't be loaded"));
    // The deferred load has no result to check here. Its failure shows only in the log, once the
    // step gets to it.
    world.LoadScene("Nowhere");
    world.Step(0.1);
    // One error for each failed load: Nowhere at once, Broken, and Nowhere again through the
    // deferred request.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 3);
}

TEST_F(ScenesTest, FindFirstActiveGoesInHierarchyOrderAndSkipsWhatIsOff) {
    auto* first = Make("first");
    auto* second = Make("second");
    auto* nested = Make("nested", &first->GetTransform());
    Probe* off = AddProbe(first, "off");
    off->SetEnabled(false);
    Probe* inNested = AddProbe(nested, "nested");
    Probe* inSecond = AddProbe(second, "second");
    // The walk is depth first, so nested comes before second although it was made later. The probe
    // on first is passed over because it is disabled, but its children are still searched.
    EXPECT_EQ(world.FindFirstActive<Probe>(), inNested);
    nested->SetActive(false);
    EXPECT_EQ(world.FindFirstActive<Probe>(), inSecond);
    second->SetActive(false);
    EXPECT_EQ(world.FindFirstActive<Probe>(), nullptr);
    // With true, probes on inactive objects count as well: off, inNested and inSecond.
    EXPECT_EQ(world.FindAll<Probe>(true).size(), 3u);
    EXPECT_EQ(world.FindAll<Probe>(false).size(), 1u);  // the disabled one on an active object
    // Searches on objects: children including inactive ones, and parents.
    EXPECT_EQ(first->GetComponentInChildren<Probe>(), off);
    // The search begins at the object itself, so this counts off on first and inNested on the
    // inactive child.
    EXPECT_EQ(first->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search upward also begins at the object itself. Once its own probe is destroyed it
    // climbs to first and returns off, even though that one is disabled.
    EXPECT_EQ(nested->GetComponentInParent<Probe>(), inNested);
    world.DestroyImmediate(inNested);
    EXPECT_EQ(nested->GetComponentInParent<Probe>(), off);
    EXPECT_EQ(world.FindComponent(off->GetInstanceId()), off);
    EXPECT_EQ(world.FindObject(nested->GetInstanceId()), nested);
}

TEST_F(ScenesTest, InstanceIdsAreUniqueAndNeverZero) {
    // Ids of objects and of components go into the same set, so 50 of each give 100 entries only
    // if no id is shared between the two kinds.
    std::set<engine::InstanceId> ids;
    for (int i = 0; i < 50; ++i) {
        auto* o = Make("o");
        ids.insert(o->GetInstanceId());
        ids.insert(AddProbe(o, "p")->GetInstanceId());
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);
}

}  // namespace
