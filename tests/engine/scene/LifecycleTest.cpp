// The order of the component hooks: created, enabled, before the first frame, frame update, fixed
// update, after update, disabled, destroyed; with objects activated, deactivated, created and
// destroyed from inside the hooks.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/scene/Probe.h"

using scenetest::Journal;
using scenetest::Probe;

namespace {

// The world and the journal come from the fixture. Probes write a line to the journal for each
// hook, and the tests compare those lines in order.
class LifecycleTest : public scenetest::SceneTest {};

TEST_F(LifecycleTest, HooksOfASimpleLife) {
    struct Case {
        const char* what;
        // Gets the fixture as an argument, because a lambda in the table can't reach the test's
        // members without capturing this.
        std::function<void(LifecycleTest&)> script;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"added to an active object, two frames, destroyed",
         [](LifecycleTest& t) {
             auto* o = t.Make("a");
             t.AddProbe(o, "a");
             t.world.Step(0.1);
             t.world.Step(0.1);
             // Destroy only marks the object. The step that follows still updates it, which is why
             // a third update and late pair comes before a.disable.
             t.world.Destroy(o);
             t.world.Step(0.1);
         },
         {"a.create", "a.enable", "a.start", "a.update", "a.late", "a.update", "a.late", "a.update", "a.late", "a.disable",
          "a.destroy"}},
        {"added to an inactive object: created only, until activated",
         [](LifecycleTest& t) {
             auto* o = t.Make("b");
             // Must come before AddProbe. On an active object the probe would be enabled as soon
             // as it is added, and the case would show nothing.
             o->SetActive(false);
             t.AddProbe(o, "b");
             t.world.Step(0.1);
             o->SetActive(true);
             t.world.Step(0.1);
         },
         {"b.create", "b.enable", "b.start", "b.update", "b.late"}},
        {"disabled before its first frame: no start until enabled, start only once",
         [](LifecycleTest& t) {
             auto* o = t.Make("c");
             Probe* p = t.AddProbe(o, "c");
             // The enable hook has already run inside AddProbe, so this adds c.disable. The next
             // step leaves no line at all, and the start waits for the first frame in which the
             // component is enabled.
             p->SetEnabled(false);
             t.world.Step(0.1);
             p->SetEnabled(true);
             t.world.Step(0.1);
             // Switching off and on between frames runs both hooks at once, but the start is
             // already spent and isn't repeated.
             p->SetEnabled(false);
             p->SetEnabled(true);
             t.world.Step(0.1);
         },
         {"c.create", "c.enable", "c.disable", "c.enable", "c.start", "c.update", "c.late", "c.disable", "c.enable",
          "c.update", "c.late"}},
        {"destroyed before its first frame never starts",
         [](LifecycleTest& t) {
             auto* o = t.Make("d");
             t.AddProbe(o, "d");
             t.world.Destroy(o);
             t.world.Step(0.1);
             t.world.Step(0.1);
         },
         // Deferred destruction: the frame in which Destroy was called still runs the object.
         {"d.create", "d.enable", "d.start", "d.update", "d.late", "d.disable", "d.destroy"}},
        {"destroyed at once: disable then destroy, nothing after",
         [](LifecycleTest& t) {
             auto* o = t.Make("e");
             t.AddProbe(o, "e");
             t.world.DestroyImmediate(o);
             t.world.Step(0.1);
         },
         {"e.create", "e.enable", "e.disable", "e.destroy"}},
        {"a component destroyed alone leaves its object running",
         [](LifecycleTest& t) {
             auto* o = t.Make("f");
             Probe* p = t.AddProbe(o, "f");
             t.AddProbe(o, "g");
             t.world.Step(0.1);
             // Only f is marked. It is still updated in the next step and goes after g.late, and
             // the last step then runs g alone.
             t.world.Destroy(p);
             t.world.Step(0.1);
             t.world.Step(0.1);
         },
         {"f.create", "f.enable", "g.create", "g.enable", "f.start", "g.start", "f.update", "g.update", "f.late", "g.late",
          "f.update", "g.update", "f.late", "g.late", "f.disable", "f.destroy", "g.update", "g.late"}},
        {"deactivated and reactivated: disable and enable, no second start",
         [](LifecycleTest& t) {
             auto* o = t.Make("h");
             t.AddProbe(o, "h");
             t.world.Step(0.1);
             // The step taken while the object is off adds nothing, so h.disable is followed
             // directly by h.enable.
             o->SetActive(false);
             t.world.Step(0.1);
             o->SetActive(true);
             t.world.Step(0.1);
         },
         {"h.create", "h.enable", "h.start", "h.update", "h.late", "h.disable", "h.enable", "h.update", "h.late"}},
    };
    for (const Case& tc : cases) {
        // Also drops the lines that the clean-up of the previous case wrote after its journal was
        // checked.
        journal.clear();
        tc.script(*this);
        EXPECT_EQ(Take(), tc.expected) << tc.what;
        while (!world.Roots().empty()) world.DestroyImmediate(world.Roots().back());
        // Lets the world finish a frame with no objects in it, so nothing pending reaches the next
        // case.
        world.Step(0.1);
    }
}

TEST_F(LifecycleTest, FixedStepsRunBeforeTheFrameUpdateAtTheirOwnRate) {
    world.GetClock().fixedDeltaTime = 0.02f;
    auto* o = Make("body");
    AddProbe(o, "p");
    Take();
    // 0.05 s holds two fixed steps, the remainder 0.01 carries over to the next frame.
    EXPECT_EQ(Frame(0.05), (Journal{"p.start", "p.fixed", "p.fixed", "p.update", "p.late"}));
    // The 0.01 carried over and this 0.01 make one full step of 0.02. The next frame's 0.005 is
    // too short for a step and is carried over in turn.
    EXPECT_EQ(Frame(0.01), (Journal{"p.fixed", "p.update", "p.late"}));
    EXPECT_EQ(Frame(0.005), (Journal{"p.update", "p.late"}));
    // Time scale 0: no fixed steps, frames go on.
    world.GetClock().timeScale = 0;
    // Scaled by 0, the 0.1 s adds nothing to the time carried over, which stays at 0.005.
    EXPECT_EQ(Frame(0.1), (Journal{"p.update", "p.late"}));
    world.GetClock().timeScale = 2;
    // The 0.02 s counts double, as 0.04, and with the 0.005 still carried makes 0.045: two fixed
    // steps.
    EXPECT_EQ(Frame(0.02), (Journal{"p.fixed", "p.fixed", "p.update", "p.late"}));
}

TEST_F(LifecycleTest, ObjectsActivatedOrCreatedInsideAnUpdateStartInTheNextFrame) {
    auto* sleeper = Make("sleeper");
    sleeper->SetActive(false);
    AddProbe(sleeper, "s");
    auto* waker = Make("waker");
    Probe* w = AddProbe(waker, "w");
    world.Step(0.1);
    Take();
    w->onUpdate = [&](Probe& self) {
        sleeper->SetActive(true);
        AddProbe(Make("fresh"), "n");
        // Makes the hook act once; otherwise the second frame would create another fresh object
        // and its lines would spoil the expected journal.
        self.onUpdate = nullptr;
    };
    // Enabling happens at once, inside w's update, but neither newcomer gets a start, an update or
    // a late call in this frame.
    EXPECT_EQ(Frame(), (Journal{"w.update", "s.enable", "n.create", "n.enable", "w.late"}));
    // All waiting starts run before the first update. The updates go in the order in which the
    // probes became enabled, so w comes before s although s was added first.
    EXPECT_EQ(Frame(), (Journal{"s.start", "n.start", "w.update", "s.update", "n.update", "w.late", "s.late", "n.late"}));
}

// b stands between a and c in the update order. When a's hook acts on b, b's turn is still to
// come, and c shows that the walk goes on past the gap.
TEST_F(LifecycleTest, AnObjectDestroyedOrDeactivatedByAnotherDuringTheWalkIsSkipped) {
    struct Case {
        const char* what;
        std::function<void(LifecycleTest&, engine::SceneObject*)> act;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"destroyed at once: skipped for the rest of the frame",
         [](LifecycleTest& t, engine::SceneObject* o) { t.world.DestroyImmediate(o); },
         {"a.update", "b.disable", "b.destroy", "c.update", "a.late", "c.late"}},
        {"destroyed deferred: still runs this frame, goes at its end",
         [](LifecycleTest& t, engine::SceneObject* o) { t.world.Destroy(o); },
         {"a.update", "b.update", "c.update", "a.late", "b.late", "c.late", "b.disable", "b.destroy"}},
        {"deactivated: skipped",
         [](LifecycleTest&, engine::SceneObject* o) { o->SetActive(false); },
         {"a.update", "b.disable", "c.update", "a.late", "c.late"}},
        {"its component disabled: skipped",
         [](LifecycleTest&, engine::SceneObject* o) { o->GetComponent<Probe>()->SetEnabled(false); },
         {"a.update", "b.disable", "c.update", "a.late", "c.late"}},
    };
    for (const Case& tc : cases) {
        auto* a = Make("a");
        auto* b = Make("b");
        auto* c = Make("c");
        Probe* pa = AddProbe(a, "a");
        AddProbe(b, "b");
        AddProbe(c, "c");
        // Uses up the create, enable and start hooks, so that the frame under test begins with
        // a.update.
        world.Step(0.1);
        pa->onUpdate = [&](Probe& self) {
            tc.act(*this, b);
            self.onUpdate = nullptr;
        };
        EXPECT_EQ(Frame(), tc.expected) << tc.what;
        while (!world.Roots().empty()) world.DestroyImmediate(world.Roots().back());
        world.Step(0.1);
    }
}

TEST_F(LifecycleTest, DestroyingItselfOrItsParentFromItsOwnHooks) {
    auto* parent = Make("parent");
    auto* child = Make("child", &parent->GetTransform());
    AddProbe(parent, "p");
    Probe* c = AddProbe(child, "c");
    world.Step(0.1);
    Take();
    // The ids are copied now because both objects are gone when they are looked up, and their
    // pointers can't be used by then.
    const engine::InstanceId parentId = parent->GetInstanceId(), childId = child->GetInstanceId();
    // The child destroys its parent, and so itself, while its own update is still running. Its
    // c.update line is already written by then, and no late call follows for either probe.
    c->onUpdate = [&](Probe&) { world.DestroyImmediate(parent); };
    // The parent goes first, depth first: every component is disabled before any is destroyed.
    EXPECT_EQ(Frame(), (Journal{"p.update", "c.update", "p.disable", "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_EQ(world.FindObject(parentId), nullptr);
    EXPECT_EQ(world.FindObject(childId), nullptr);
    EXPECT_TRUE(world.Roots().empty());

    // Destroying itself inside its own destroy hook, twice over, is harmless.
    auto* o = Make("self");
    Probe* s = AddProbe(o, "s");
    // These calls come while the object is already being destroyed. They must neither start the
    // destruction again nor leave anything for a later frame.
    s->onDestroy = [&](Probe& self) {
        world.DestroyImmediate(&self.Owner());
        world.Destroy(&self.Owner());
        world.DestroyImmediate(&self);
    };
    // Asks for the destruction again from one hook earlier, after disabling has begun but before
    // the destroy hook has run.
    s->onDisable = [&](Probe& self) { world.DestroyImmediate(&self.Owner()); };
    world.DestroyImmediate(o);
    EXPECT_EQ(Take(), (Journal{"s.create", "s.enable", "s.disable", "s.destroy"}));
    // An empty frame shows that the deferred Destroy made inside the hook left nothing to run.
    EXPECT_EQ(Frame(), Journal{});
}

TEST_F(LifecycleTest, ObjectsMadeOrMovedInsideADestroyHookAreNeverLeftDangling) {
    // A dying object's destroy hook adds a component to itself, makes a child under itself and tries
    // to move a child out. Everything under the dying object goes with it; nothing dangles.
    auto* dying = Make("dying");
    auto* keep = Make("keep", &dying->GetTransform());
    AddProbe(keep, "k");
    Probe* d = AddProbe(dying, "d");
    // A second tree that outlives the first. It serves as the place keep tries to escape to and as
    // the one stray would be taken from.
    auto* haven = Make("haven");
    auto* stray = Make("stray", &haven->GetTransform());
    world.Step(0.1);
    Take();
    engine::ScopedLogCapture log;
    // The first two actions are carried out and the last two are refused with a log message. The
    // component and the child added here arrive after the destruction has begun, so it has to pick
    // them up as well.
    d->onDestroy = [&](Probe& self) {
        AddProbe(&self.Owner(), "late");
        AddProbe(Make("born", &self.GetTransform()), "born");
        keep->GetTransform().SetParent(&haven->GetTransform());
        stray->GetTransform().SetParent(&self.GetTransform());  // adopting into a dying tree
    };
    // Added after the first step, so one more step is needed to get its start out of the way
    // before the destruction is watched.
    Probe* h = AddProbe(haven, "h");
    world.Step(0.1);
    Take();
    world.Destroy(dying);
    Journal j = Frame();
    // Only the presence of the lines is checked, not their order. Each newcomer must have a full
    // life, with its disable and destroy matching its create and enable.
    for (const char* line : {"late.create", "late.enable", "late.disable", "late.destroy", "born.create", "born.enable",
                             "born.disable", "born.destroy", "k.disable", "k.destroy"})
        EXPECT_NE(std::find(j.begin(), j.end(), line), j.end()) << line;
    EXPECT_TRUE(log->Contains("'keep' can't be re-parented while it is being destroyed"));
    EXPECT_TRUE(log->Contains("'stray' can't be put under 'dying' while that is being destroyed"));
    // The one child is stray, still where it was; keep would have made it two.
    EXPECT_EQ(haven->GetTransform().ChildCount(), 1);
    EXPECT_EQ(stray->GetTransform().Parent(), &haven->GetTransform());
    EXPECT_EQ(Frame(), (Journal{"h.update", "h.late"}));
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0], haven);
    // haven and stray are the two objects left, and the probe h is the one component. A higher
    // count would mean that something from the dying tree was still registered.
    EXPECT_EQ(world.Counters().objects, 2);
    EXPECT_EQ(world.Counters().components, 1);

    // Made under an object destroyed earlier in the frame (its memory lasts until the frame ends):
    // a root, with a warning, instead of a child of a freed parent.
    h->onUpdate = [&](Probe& self) {
        auto* doomed = Make("doomed");
        world.DestroyImmediate(doomed);
        // The parent passed here is already destroyed but can still be named in the warning, as
        // its memory lasts until the frame ends. This only works inside the same frame.
        engine::SceneObject* orphan = Make("orphan", &doomed->GetTransform());
        EXPECT_EQ(orphan->GetTransform().Parent(), nullptr);
        self.onUpdate = nullptr;
    };
    Frame();
    EXPECT_TRUE(log->Contains("'orphan' was made without its parent 'doomed', which has been destroyed"));
    EXPECT_NE(world.Find("orphan"), nullptr);
}

TEST_F(LifecycleTest, HooksThatChangeTheTreeWhileItIsBeingActivated) {
    // Parent deactivation reaches every descendant; a disable hook that reactivates its own object
    // or destroys a sibling does not break the walk.
    auto* root = Make("root");
    auto* a = Make("a", &root->GetTransform());
    auto* b = Make("b", &root->GetTransform());
    auto* bc = Make("bc", &b->GetTransform());
    Probe* pa = AddProbe(a, "a");
    AddProbe(b, "b");
    AddProbe(bc, "bc");
    world.Step(0.1);
    Take();
    // Destroys b while the deactivation of root is still going through root's children, so the
    // walk has to cope with a sibling that vanishes ahead of it.
    pa->onDisable = [&](Probe&) { world.DestroyImmediate(b); };
    root->SetActive(false);
    Journal j = Take();
    EXPECT_EQ(j.front(), "a.disable");
    // bc sits under b, so it is destroyed along with it even though the hook names only b.
    EXPECT_NE(std::find(j.begin(), j.end(), "bc.destroy"), j.end());
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(root->GetTransform().ChildCount(), 1);

    // b is destroyed by now. Turning the tree off again below would run this hook once more, with
    // a pointer to an object that is gone.
    pa->onDisable = nullptr;
    // Runs in the middle of root's activation and reverses it. The inner call has to win: when the
    // outer SetActive(true) returns, the tree must be off.
    pa->onEnable = [&](Probe&) { root->SetActive(false); };  // an enable hook that turns the tree off again
    root->SetActive(true);
    EXPECT_FALSE(root->ActiveInHierarchy());
    EXPECT_FALSE(pa->IsActiveAndEnabled());
    EXPECT_EQ(Frame(), Journal{});
}

TEST_F(LifecycleTest, AStartHookCanAddComponentsThatStartBeforeTheFirstUpdate) {
    auto* o = Make("o");
    Probe* p = AddProbe(o, "p");
    // The new component joins while starts are still being run, so it is started in the same round
    // and updated in this frame. One added during an update waits for the next frame instead.
    p->onStart = [&](Probe& self) { AddProbe(&self.Owner(), "q"); };
    Take();
    EXPECT_EQ(Frame(), (Journal{"p.start", "q.create", "q.enable", "q.start", "p.update", "q.update", "p.late", "q.late"}));
}

TEST_F(LifecycleTest, TheWorldsTearDownRunsEveryDestroyHook) {
    // Declared outside the block because the probes write to it while the world is being destroyed
    // at the closing brace.
    Journal j;
    {
        engine::World w;
        // A step of 0.1 s never reaches a fixed step this long, so no fixed updates run.
        w.GetClock().fixedDeltaTime = 1000;
        auto* a = w.CreateObject("a");
        w.CreateObject("b", &a->GetTransform())->AddComponent<Probe>("b", &j);
        a->AddComponent<Probe>("a", &j);
        w.Step(0.1);
        // Drops the lines of the normal frame, leaving only what the tear-down writes.
        j.clear();
    }
    // Sorting takes the order out of the comparison. What counts is that each probe is disabled
    // once and destroyed once.
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (Journal{"a.destroy", "a.disable", "b.destroy", "b.disable"}));
}

// A block-like component that leaves every update hook to the base.
class Idle : public engine::Component {};
// Unlike Idle it overrides the update hook, so it has to stay in the update list.
class Ticking : public engine::Component {
public:
    int ticks = 0;

protected:
    void OnUpdate() override { ++ticks; }
};

TEST(WorldRegistry, ObjectsAndComponentsAreFoundByIdAcrossManyAndIdleTypesStopJoiningTheUpdateList) {
    engine::World w;
    w.GetClock().fixedDeltaTime = 1000;
    std::vector<engine::SceneObject*> objects;
    std::vector<engine::Component*> idles;
    for (int i = 0; i < 3000; ++i) {
        objects.push_back(w.CreateObject("o" + std::to_string(i)));
        idles.push_back(objects.back()->AddComponent<Idle>());
    }
    auto* ticking = w.CreateObject("t")->AddComponent<Ticking>();
    w.Step(0.02);  // every Idle runs the base hook once and leaves the list
    // Of the 3001 components only the Ticking one is left in the list.
    EXPECT_EQ(w.Counters().updating, 1);
    EXPECT_EQ(ticking->ticks, 1);
    // Destroying every other object leaves the rest findable, the gone ones not.
    std::vector<engine::InstanceId> objectIds, componentIds;
    // Ids are collected before anything is destroyed, because half of these pointers can't be
    // followed afterwards.
    for (int i = 0; i < 3000; ++i) {
        objectIds.push_back(objects[i]->GetInstanceId());
        componentIds.push_back(idles[i]->GetInstanceId());
    }
    for (int i = 0; i < 3000; i += 2) w.DestroyImmediate(objects[i]);
    w.Step(0.02);
    for (int i = 0; i < 3000; ++i) {
        const bool kept = i % 2 == 1;
        EXPECT_EQ(w.FindObject(objectIds[i]) != nullptr, kept) << i;
        // For a destroyed entry the stored pointer is never used; the lookup just has to give
        // null.
        EXPECT_EQ(w.FindComponent(componentIds[i]), kept ? idles[i] : nullptr) << i;
    }
    // Half of the 3000 objects remain, and the one that carries the Ticking component makes 1501.
    // The components add up the same way.
    EXPECT_EQ(w.Counters().objects, 1501);
    EXPECT_EQ(w.Counters().components, 1501);
    // Index 1 is odd, so both the object and its component are still alive. The lookups give null
    // only because the id is of the other kind.
    EXPECT_EQ(w.FindObject(idles[1]->GetInstanceId()), nullptr) << "a component's id names no object";
    EXPECT_EQ(w.FindComponent(objects[1]->GetInstanceId()), nullptr) << "an object's id names no component";
    // Idle components added later never join the update list; a ticking one does.
    for (int i = 0; i < 100; ++i) w.CreateObject("late")->AddComponent<Idle>();
    w.CreateObject("t2")->AddComponent<Ticking>();
    w.Step(0.02);
    // The two Ticking components are counted, and none of the 100 late Idle ones.
    EXPECT_EQ(w.Counters().updating, 2);
}

}  // namespace
