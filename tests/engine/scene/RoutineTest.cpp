// Routines: the first step runs at once, each wait resumes when it should (game time stands still at
// time scale 0, real time does not), routines end with their owner's destruction or deactivation,
// and routines that change the tree while they run never corrupt it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "tests/engine/scene/Probe.h"

using scenetest::Journal;
using scenetest::Probe;

namespace {

class RoutineTest : public scenetest::SceneTest {
public:
    Probe* owner = nullptr;
    RoutineTest() {
        owner = AddProbe(Make("owner"), "o");
        owner->silent = true;  // only the routines write to the journal
        journal.clear();
    }
    void Note(const std::string& s) { journal.push_back(s); }
    // The frame in which each step ran, as "<label>@<frame>".
    void NoteFrame(const std::string& label) { Note(label + "@" + std::to_string(engine::Time::FrameCount())); }
};


TEST_F(RoutineTest, TheFirstStepRunsAtOnceAndEachWaitResumesInItsPhase) {
    world.Step(0.1);  // frame 1
    auto routine = [](RoutineTest& t) -> engine::Routine {
        t.NoteFrame("begin");
        co_await engine::NextFrame{};
        t.NoteFrame("next");
        co_await engine::EndOfFrame{};
        t.NoteFrame("end");
        co_await engine::NextFrame{};
        t.NoteFrame("next2");
    };
    engine::RoutineHandle h = owner->StartRoutine(routine(*this));
    EXPECT_EQ(Take(), Journal{"begin@1"});  // before StartRoutine returned
    EXPECT_TRUE(world.Routines().IsRunning(h));
    EXPECT_EQ(Frame(), (Journal{"next@2", "end@2"}));
    EXPECT_EQ(Frame(), Journal{"next2@3"});
    EXPECT_FALSE(world.Routines().IsRunning(h));
    // A routine that never waits has ended by the time StartRoutine returns.
    auto quick = [](RoutineTest& t) -> engine::Routine {
        t.Note("quick");
        co_return;
    };
    EXPECT_FALSE(owner->StartRoutine(quick(*this)).Valid());
    EXPECT_EQ(Take(), Journal{"quick"});
}

TEST_F(RoutineTest, ResumesAfterTheFrameUpdateAndBeforeTheAfterUpdate) {
    owner->silent = false;
    world.Step(0.1);
    Take();
    auto routine = [](RoutineTest& t) -> engine::Routine {
        co_await engine::NextFrame{};
        t.Note("routine");
        co_await engine::EndOfFrame{};
        t.Note("end of frame");
    };
    owner->StartRoutine(routine(*this));
    EXPECT_EQ(Frame(), (Journal{"o.update", "routine", "o.late", "end of frame"}));
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    auto game = [](RoutineTest& t) -> engine::Routine {
        co_await engine::WaitSeconds{1.0f};
        t.NoteFrame("game");
    };
    auto real = [](RoutineTest& t) -> engine::Routine {
        co_await engine::WaitRealSeconds{1.0f};
        t.NoteFrame("real");
    };
    owner->StartRoutine(game(*this));
    owner->StartRoutine(real(*this));
    world.GetClock().timeScale = 0;
    for (int i = 0; i < 4; ++i) world.Step(0.25);  // frames 1-4: one real second, no game time
    EXPECT_EQ(Take(), Journal{"real@4"});
    for (int i = 0; i < 10; ++i) world.Step(0.25);
    EXPECT_EQ(Take(), Journal{});
    world.GetClock().timeScale = 0.5f;
    for (int i = 0; i < 7; ++i) world.Step(0.25);  // 0.875 game seconds
    EXPECT_EQ(Take(), Journal{});
    world.Step(0.25);  // frame 22: 1.0 game second
    EXPECT_EQ(Take(), Journal{"game@22"});

    // A zero wait still resumes in a later frame, never in the frame it began.
    auto zero = [](RoutineTest& t) -> engine::Routine {
        t.NoteFrame("zero");
        co_await engine::WaitSeconds{0};
        t.NoteFrame("zero");
    };
    owner->StartRoutine(zero(*this));
    EXPECT_EQ(Take(), Journal{"zero@22"});
    EXPECT_EQ(Frame(0.25), Journal{"zero@23"});
}

TEST_F(RoutineTest, ConditionsAndOtherRoutines) {
    bool ready = false;
    auto child = [](RoutineTest& t, int frames) -> engine::Routine {
        t.NoteFrame("child");
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
        t.NoteFrame("child done");
    };
    auto parent = [child](RoutineTest& t, bool& ready) -> engine::Routine {
        co_await engine::WaitUntil{[&ready] { return ready; }};
        t.NoteFrame("ready");
        co_await child(t, 2);  // runs the child and waits for it
        t.NoteFrame("after child");
        co_await child(t, 0);  // a child that ends at once does not cost a frame
        t.NoteFrame("after quick child");
    };
    owner->StartRoutine(parent(*this, ready));
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(Take(), Journal{});
    ready = true;
    EXPECT_EQ(Frame(), (Journal{"ready@3", "child@3"}));
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Frame(), (Journal{"child done@5", "after child@5", "child@5", "child done@5", "after quick child@5"}));

    // Waiting by handle for a routine started elsewhere, and a condition already true.
    engine::RoutineHandle slow = owner->StartRoutine(child(*this, 3));
    auto waiter = [](RoutineTest& t, engine::RoutineHandle h) -> engine::Routine {
        co_await engine::WaitUntil{[] { return true; }};
        t.NoteFrame("no wait");
        co_await engine::WaitRoutine{h};
        t.NoteFrame("waited");
        co_await engine::WaitRoutine{h};  // already over
        t.NoteFrame("again");
    };
    owner->StartRoutine(waiter(*this, slow));
    EXPECT_EQ(Take(), (Journal{"child@5", "no wait@5"}));
    for (int i = 0; i < 3; ++i) world.Step(0.1);
    Journal j = Take();
    EXPECT_EQ(j, (Journal{"child done@8", "waited@8", "again@8"}));
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationDestructionAndStop) {
    auto forever = [](RoutineTest& t, std::string label) -> engine::Routine {
        for (;;) {
            t.Note(label);
            co_await engine::NextFrame{};
        }
    };
    struct Case {
        const char* what;
        std::function<void(RoutineTest&, Probe*, engine::RoutineHandle)> end;
        bool runsOutTheFrame = false;  // deferred destruction happens at the end of the frame
    };
    const std::vector<Case> cases = {
        {"deactivating the object", [](RoutineTest&, Probe* p, engine::RoutineHandle) { p->Owner().SetActive(false); }},
        {"deactivating a parent",
         [](RoutineTest& t, Probe* p, engine::RoutineHandle) {
             auto* parent = t.Make("parent");
             p->GetTransform().SetParent(&parent->GetTransform());
             parent->SetActive(false);
         }},
        {"destroying the owner (deferred)", [](RoutineTest& t, Probe* p, engine::RoutineHandle) { t.world.Destroy(&p->Owner()); }, true},
        {"destroying the component", [](RoutineTest& t, Probe* p, engine::RoutineHandle) { t.world.DestroyImmediate(p); }},
        {"stopping it", [](RoutineTest&, Probe* p, engine::RoutineHandle h) { p->StopRoutine(h); }},
        {"stopping all", [](RoutineTest&, Probe* p, engine::RoutineHandle) { p->StopAllRoutines(); }},
    };
    for (const Case& tc : cases) {
        Probe* p = AddProbe(Make("runner"), "r");
        p->silent = true;
        const engine::InstanceId id = p->GetInstanceId();
        engine::RoutineHandle h = p->StartRoutine(forever(*this, "tick"));
        EXPECT_EQ(Frame(), Journal{"tick"}) << tc.what;
        Take();
        tc.end(*this, p, h);
        if (tc.runsOutTheFrame) EXPECT_EQ(Frame(), Journal{"tick"}) << tc.what;
        Journal after;
        for (int i = 0; i < 3; ++i) {
            Journal f = Frame();
            after.insert(after.end(), f.begin(), f.end());
        }
        EXPECT_EQ(after, Journal{}) << tc.what;
        EXPECT_FALSE(world.Routines().IsRunning(h)) << tc.what;
        // Reactivating does not bring a routine back.
        if (world.FindComponent(id) == p) {  // still alive
            p->Owner().SetActive(true);
            if (p->GetTransform().Parent()) p->GetTransform().Parent()->Owner().SetActive(true);
            EXPECT_EQ(Frame(), Journal{}) << tc.what;
        }
        while (!world.Roots().empty()) world.DestroyImmediate(world.Roots().back());
        owner = nullptr;
        world.Step(0.1);
    }
    // Disabling the component alone keeps its routines going.
    Probe* p = AddProbe(Make("runner"), "r");
    p->silent = true;
    p->StartRoutine(forever(*this, "kept"));
    Take();
    p->SetEnabled(false);
    EXPECT_EQ(Frame(), Journal{"kept"});
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    engine::ScopedLogCapture log;
    owner->Owner().SetActive(false);
    auto r = [](RoutineTest& t) -> engine::Routine {
        t.Note("ran");
        co_return;
    };
    EXPECT_FALSE(owner->StartRoutine(r(*this)).Valid());
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log->Contains("Routine couldn't be started because the object 'owner' is inactive"));
}

TEST_F(RoutineTest, ARoutineThatDestroysOrMovesObjectsMidWalkIsSafe) {
    // Several owners with routines resuming in the same frame; the first one destroys the second's
    // object at once, deactivates the third and re-parents the fourth under an inactive object.
    std::vector<Probe*> owners;
    for (int i = 0; i < 4; ++i) {
        Probe* p = AddProbe(Make("r" + std::to_string(i)), "r");
        p->silent = true;
        owners.push_back(p);
    }
    auto* closet = Make("closet");
    closet->SetActive(false);
    auto actor = [&](RoutineTest& t) -> engine::Routine {
        co_await engine::NextFrame{};
        t.Note("actor");
        t.world.DestroyImmediate(&owners[1]->Owner());
        owners[2]->Owner().SetActive(false);
        owners[3]->GetTransform().SetParent(&closet->GetTransform());
        co_await engine::NextFrame{};
        t.Note("actor again");
    };
    auto victim = [](RoutineTest& t, std::string label) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame{};
            t.Note(label);
        }
    };
    owners[0]->StartRoutine(actor(*this));
    for (int i = 1; i < 4; ++i) owners[i]->StartRoutine(victim(*this, "victim" + std::to_string(i)));
    EXPECT_EQ(Frame(), Journal{"actor"});
    EXPECT_EQ(Frame(), Journal{"actor again"});
    EXPECT_EQ(world.Routines().Count(), 0);

    // A routine that destroys its own owner stops at its next wait.
    auto suicide = [](RoutineTest& t, Probe* self) -> engine::Routine {
        co_await engine::NextFrame{};
        t.world.DestroyImmediate(&self->Owner());
        t.Note("still in this step");
        co_await engine::NextFrame{};
        t.Note("never");
    };
    owners[0]->StartRoutine(suicide(*this, owners[0]));
    EXPECT_EQ(Frame(), Journal{"still in this step"});
    EXPECT_EQ(Frame(), Journal{});
}

TEST_F(RoutineTest, RoutinesStartedInsideRoutinesAndHooks) {
    auto inner = [](RoutineTest& t) -> engine::Routine {
        t.NoteFrame("inner");
        co_await engine::NextFrame{};
        t.NoteFrame("inner");
    };
    auto outer = [inner](RoutineTest& t) -> engine::Routine {
        co_await engine::NextFrame{};
        t.NoteFrame("outer");
        t.owner->StartRoutine(inner(t));  // runs at once, resumes next frame
        co_await engine::NextFrame{};
        t.NoteFrame("outer");
    };
    owner->StartRoutine(outer(*this));
    EXPECT_EQ(Frame(), (Journal{"outer@1", "inner@1"}));
    Journal j = Frame();
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (Journal{"inner@2", "outer@2"}));

    // Started from the first-frame hook of a new component.
    Probe* p = AddProbe(Make("starter"), "s");
    p->silent = true;
    p->onStart = [&](Probe& self) { self.StartRoutine(inner(*this)); };
    EXPECT_EQ(Frame(), Journal{"inner@3"});
    EXPECT_EQ(Frame(), Journal{"inner@4"});
}

}  // namespace
