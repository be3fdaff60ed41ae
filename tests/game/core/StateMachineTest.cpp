// The state machine: requested changes carried out at the next step, in a fixed order; the logged
// errors for unknown ids; the process manager component that drives a machine from the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/BaseState.h"
#include "game/core/ProcessManagerBase.h"
#include "game/core/StateMachine.h"

using Quillon::Library::IState;
using Quillon::Library::StateMachine;

namespace {

// UNUSED is never added to the machine in these tests; it serves as an id with no state.
enum class Phase { IDLE, WALK, RUN, JUMP, UNUSED };
using Journal = std::vector<std::string>;

// A state that writes "<name>.<hook>" and can run an action inside each hook.
class JournalState : public IState {
public:
    // Keeps a reference to the journal, so the journal must outlive the state.
    JournalState(std::string name, Journal& journal) : name(std::move(name)), journal(journal) {}
    void OnEnter() override { Hook("enter", onEnter); }
    void OnProcess() override { Hook("process", onProcess); }
    void OnExit() override { Hook("exit", onExit); }
    void Dispose() override { Hook("dispose", onDispose); }

    std::string name;
    Journal& journal;
    std::function<void()> onEnter, onProcess, onExit, onDispose;

private:
    // Writes the entry before running the action, so what the action causes, such as dispose
    // entries, comes after the hook's own line. An empty function is skipped.
    void Hook(const char* what, const std::function<void()>& action) {
        journal.push_back(name + "." + what);
        if (action) action();
    }
};

class StateMachineTest : public ::testing::Test {
public:
    // Adds four states and leaves the machine stopped. The machine shares ownership of the states;
    // the array keeps only raw pointers, through which tests reach the hooks.
    StateMachineTest() {
        for (auto [id, name] : {std::pair{Phase::IDLE, "idle"}, {Phase::WALK, "walk"}, {Phase::RUN, "run"},
                                {Phase::JUMP, "jump"}}) {
            auto s = std::make_shared<JournalState>(name, journal);
            states[static_cast<int>(id)] = s.get();
            machine.AddState(id, s);
        }
    }
    JournalState& S(Phase p) { return *states[static_cast<int>(p)]; }
    // Runs a step and returns what it journaled.
    Journal Step() {
        journal.clear();
        machine.UpdateMachine();
        return journal;
    }

    engine::World world;  // the clock of StartTimestamp
    // Declared before the machine and therefore destroyed after it, as the states the machine owns
    // hold references to it.
    Journal journal;
    JournalState* states[4] = {};
    StateMachine<Phase> machine;
};

// Starting only records a request. The first step after it enters the state and does nothing else;
// OnProcess runs from the step after that.
TEST_F(StateMachineTest, StartingEntersAtTheFirstStepAndProcessesFromTheSecond) {
    EXPECT_TRUE(machine.IsChangingState());  // not started counts as not processing
    EXPECT_EQ(Step(), Journal{});            // never started: nothing
    world.Step(0.25);
    machine.StartMachine(Phase::IDLE);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_FALSE(machine.IsState(Phase::IDLE));
    EXPECT_TRUE(machine.IsChangingState());
    // Taken from the world's clock at StartMachine, which the world step above has moved to 0.25,
    // and not at the machine's first step.
    EXPECT_FLOAT_EQ(machine.StartTimestamp(), 0.25f);

    EXPECT_EQ(Step(), Journal{"idle.enter"});
    EXPECT_TRUE(machine.IsState(Phase::IDLE));
    EXPECT_FALSE(machine.IsState(Phase::WALK));
    EXPECT_FALSE(machine.IsState(Phase::UNUSED));
    EXPECT_FALSE(machine.IsChangingState());
    EXPECT_EQ(machine.CurrentState(), &S(Phase::IDLE));
    EXPECT_EQ(Step(), Journal{"idle.process"});
    EXPECT_EQ(Step(), Journal{"idle.process"});
}

// Each case: requests made after the machine has settled in IDLE, then the journal of the next two steps.
TEST_F(StateMachineTest, RequestedChangesHappenAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(StateMachineTest&)> arrange;
        Journal first, second;
        Phase currentAfter;
    };
    const std::vector<Case> cases = {
        {"a change leaves, then enters, then processes",
         [](StateMachineTest& t) { t.machine.ChangeToState(Phase::WALK); },
         {"idle.exit", "walk.enter"}, {"walk.process"}, Phase::WALK},
        {"the last of two requests in a frame wins; the first is never entered",
         [](StateMachineTest& t) {
             t.machine.ChangeToState(Phase::WALK);
             t.machine.ChangeToState(Phase::RUN);
         },
         {"idle.exit", "run.enter"}, {"run.process"}, Phase::RUN},
        {"a change to the current state leaves and re-enters it",
         [](StateMachineTest& t) { t.machine.ChangeToState(Phase::IDLE); },
         {"idle.exit", "idle.enter"}, {"idle.process"}, Phase::IDLE},
        {"a state that requests another in OnEnter runs for no step",
         [](StateMachineTest& t) {
             // Requests RUN while WALK is being entered. The step ends there, and the next one
             // leaves WALK at once, so walk.process is never written.
             t.S(Phase::WALK).onEnter = [&t] { t.machine.ChangeToState(Phase::RUN); };
             t.machine.ChangeToState(Phase::WALK);
         },
         {"idle.exit", "walk.enter"}, {"walk.exit", "run.enter"}, Phase::RUN},
        {"a request made in OnExit becomes the target",
         [](StateMachineTest& t) {
             // IDLE asks for JUMP while it is being left for WALK. The target is read after
             // OnExit, so WALK is replaced before anything is entered.
             t.S(Phase::IDLE).onExit = [&t] { t.machine.ChangeToState(Phase::JUMP); };
             t.machine.ChangeToState(Phase::WALK);
         },
         {"idle.exit", "jump.enter"}, {"jump.process"}, Phase::JUMP},
        {"a request from OnProcess waits for the next step",
         [](StateMachineTest& t) { t.S(Phase::IDLE).onProcess = [&t] { t.machine.ChangeToState(Phase::RUN); }; },
         {"idle.process"}, {"idle.exit", "run.enter"}, Phase::RUN},
        {"an unknown id keeps the pending change",
         [](StateMachineTest& t) {
             // The unknown id that follows is discarded, not stored, so WALK stays the pending
             // target.
             t.machine.ChangeToState(Phase::WALK);
             t.machine.ChangeToState(Phase::UNUSED);
         },
         {"idle.exit", "walk.enter"}, {"walk.process"}, Phase::WALK},
    };
    for (const Case& tc : cases) {
        StateMachineTest* self = this;
        for (int i = 0; i < 4; ++i) states[i]->onEnter = states[i]->onExit = states[i]->onProcess = nullptr;
        // Brings the machine back to stopped without unregistering the states, so the same four
        // serve every case. The Step below drops the dispose entries written here and enters IDLE.
        machine.Dispose();
        machine.StartMachine(Phase::IDLE);
        Step();
        tc.arrange(*self);
        EXPECT_EQ(Step(), tc.first) << tc.what;
        // Takes the arranged actions off after the first step, so they can't fire again in the
        // second or in the next case.
        for (int i = 0; i < 4; ++i) states[i]->onEnter = states[i]->onExit = states[i]->onProcess = nullptr;
        EXPECT_EQ(Step(), tc.second) << tc.what;
        EXPECT_TRUE(machine.IsState(tc.currentAfter)) << tc.what;
    }
}

TEST_F(StateMachineTest, UnknownIdsLogTheirNameAndChangeNothing) {
    engine::ScopedLogCapture log;
    machine.StartMachine(Phase::UNUSED);
    EXPECT_TRUE(log->Contains("Can't start the machine with state UNUSED. It does not exist. StateMachine will not start"));
    EXPECT_EQ(Step(), Journal{});
    EXPECT_FLOAT_EQ(machine.StartTimestamp(), 0.0f);

    machine.StartMachine(Phase::WALK);
    Step();
    machine.ChangeToState(Phase::UNUSED);
    EXPECT_TRUE(log->Contains("Can't change state. State with ID UNUSED does not exist. Discarding change."));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
    // The discarded request leaves no change pending, so WALK goes on processing in the next step.
    EXPECT_FALSE(machine.IsChangingState());
    EXPECT_EQ(Step(), Journal{"walk.process"});
    EXPECT_TRUE(machine.IsState(Phase::WALK));
}

TEST_F(StateMachineTest, IsStateHoldsWhileLeavingAndNotAfterDispose) {
    machine.StartMachine(Phase::RUN);
    Step();
    // Only requests the change. Until the next step RUN is still the running state, so IsState
    // answers for RUN while IsChangingState is already true.
    machine.ChangeToState(Phase::JUMP);
    EXPECT_TRUE(machine.IsState(Phase::RUN));
    EXPECT_FALSE(machine.IsState(Phase::JUMP));
    EXPECT_TRUE(machine.IsChangingState());

    journal.clear();
    // Disposes every registered state, not just the running one, and without calling its OnExit.
    // The order is that of the ids, which is also the order they were added in.
    machine.Dispose();
    EXPECT_EQ(journal, (Journal{"idle.dispose", "walk.dispose", "run.dispose", "jump.dispose"}));
    EXPECT_FALSE(machine.IsState(Phase::RUN));
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_EQ(Step(), Journal{});  // the pending change went with the dispose
    // The states stay registered: the machine starts again.
    EXPECT_EQ(machine.GetState(Phase::JUMP), &S(Phase::JUMP));
    machine.StartMachine(Phase::JUMP);
    EXPECT_EQ(Step(), Journal{"jump.enter"});
}

TEST_F(StateMachineTest, CallbacksSurroundTheStateHooksInOrder) {
    auto note = [this](const char* what) {
        return [this, what](IState* s) { journal.push_back(std::string(what) + ":" + static_cast<JournalState*>(s)->name); };
    };
    machine.LeavingState.Add(note("leaving"));
    machine.StateLeft.Add(note("left"));
    machine.EnteringState.Add(note("entering"));
    int entered = machine.StateEntered.Add(note("entered"));
    machine.StartMachine(Phase::IDLE);
    EXPECT_EQ(Step(), (Journal{"entering:idle", "idle.enter", "entered:idle"}));
    machine.StateEntered.Remove(entered);
    machine.ChangeToState(Phase::WALK);
    // At the start there was nothing to leave; here "leaving" and "left" surround the exit, and
    // "entered:walk" is absent because that callback was removed.
    EXPECT_EQ(Step(), (Journal{"leaving:idle", "idle.exit", "left:idle", "entering:walk", "walk.enter"}));
}

TEST_F(StateMachineTest, ReplacingAStateAndDisposingFromInsideExitAreSafe) {
    machine.StartMachine(Phase::IDLE);
    Step();
    // Replacing the running state: the old object keeps running until it is left.
    auto fresh = std::make_shared<JournalState>("idle2", journal);
    // The registered state and the running one now differ. The fixture's pointer for IDLE still
    // names the old object, which it doesn't own, so S(Phase::IDLE) must not be used once that
    // state has been left.
    machine.AddState(Phase::IDLE, fresh);
    EXPECT_EQ(Step(), Journal{"idle.process"});
    EXPECT_FALSE(machine.IsState(Phase::IDLE));  // the registered state is not the one running
    machine.ChangeToState(Phase::IDLE);
    EXPECT_EQ(Step(), (Journal{"idle.exit", "idle2.enter"}));
    EXPECT_TRUE(machine.IsState(Phase::IDLE));

    // Disposed while leaving: nothing is entered and the machine stays stopped.
    fresh->onExit = [this] { machine.Dispose(); };
    machine.ChangeToState(Phase::RUN);
    // Dispose runs inside idle2's exit hook, so its dispose entries follow "idle2.exit" in the
    // same step. The checks therefore look at the first entry and at the absence of run.enter, not
    // at the whole journal.
    Journal j = Step();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "idle2.exit");
    EXPECT_EQ(std::count(j.begin(), j.end(), "run.enter"), 0);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_EQ(Step(), Journal{});
}

// ------------------------------------------------------------ the process manager on the frame loop

enum class Flow { BOOT, PLAY, END };

class FlowManager;

class FlowState : public Quillon::Library::BaseState<Flow> {
public:
    FlowState(Quillon::Library::ProcessManagerBase<Flow>* pm, std::string name, Journal& journal)
        : BaseState(pm), name(std::move(name)), journal(journal) {}
    void OnEnter() override { journal.push_back(name + ".enter"); }
    void OnProcess() override {
        journal.push_back(name + ".process");
        // Asks for the change once: next is cleared after it, so a state entered again later
        // doesn't jump away by itself.
        if (next) processManager->ChangeState(*next);
        next.reset();
    }
    void OnExit() override {
        journal.push_back(name + ".exit");
        // Keep the base call: the test expects one release of unused assets when a state is left.
        BaseState::OnExit();
    }
    void Dispose() override { journal.push_back(name + ".dispose"); }
    std::optional<Flow> next;
    std::string name;
    Journal& journal;
};

class FlowManager : public Quillon::Library::ProcessManagerBase<Flow> {
public:
    // Static because OnCreate needs it and the component is added without arguments. It must point
    // at a live journal before a FlowManager is added, as OnCreate dereferences it.
    static inline Journal* journal = nullptr;
    FlowState* boot = nullptr;
    FlowState* play = nullptr;

protected:
    void OnCreate() override {
        ProcessManagerBase::OnCreate();
        auto b = std::make_shared<FlowState>(this, "boot", *journal);
        auto p = std::make_shared<FlowState>(this, "play", *journal);
        boot = b.get();
        play = p.get();
        stateMachine.AddState(Flow::BOOT, b);
        stateMachine.AddState(Flow::PLAY, p);
    }
};

TEST(ProcessManagerTest, EntersInTheFirstFrameStepsEachFrameAndDisposesOnDestroy) {
    engine::World world;
    Journal journal;
    FlowManager::journal = &journal;
    int released = 0;
    engine::World::SetUnusedAssetReleaser([&] { ++released; });

    struct Case {
        Flow initial;
        const char* firstEntered;
    };
    for (Case tc : {Case{Flow::BOOT, "boot.enter"}, Case{Flow::PLAY, "play.enter"}}) {
        journal.clear();
        released = 0;
        // Static, so it is set before the component exists and stays set after it; the end of the
        // test puts it back to BOOT.
        FlowManager::SetInitialState(tc.initial);
        engine::SceneObject* o = world.CreateObject("Process");
        auto* pm = o->AddComponent<FlowManager>();
        EXPECT_TRUE(journal.empty());  // nothing before the first frame
        world.Step(1.0 / 30);
        EXPECT_EQ(journal, Journal{tc.firstEntered});
        EXPECT_TRUE(pm->GetStateMachine().IsState(tc.initial));
        EXPECT_EQ(pm->GetState(Flow::END), nullptr);

        journal.clear();
        FlowState* current = tc.initial == Flow::BOOT ? pm->boot : pm->play;
        current->next = tc.initial == Flow::BOOT ? Flow::PLAY : Flow::BOOT;
        // The first frame processes and requests the change, the second carries it out. Starting
        // with BOOT: boot.process, then boot.exit and play.enter, with no play.process yet.
        world.Step(1.0 / 30);
        world.Step(1.0 / 30);
        const char* other = tc.initial == Flow::BOOT ? "play" : "boot";
        EXPECT_EQ(journal, (Journal{current->name + ".process", current->name + ".exit", std::string(other) + ".enter"}));
        EXPECT_EQ(released, 1);  // leaving a state gave unused assets back

        engine::ScopedLogCapture log;
        pm->ChangeState(Flow::END);
        EXPECT_TRUE(log->Contains("Can't change state. State with ID END does not exist. Discarding change."));

        journal.clear();
        world.DestroyImmediate(o);
        // Destroying the object disposes both states; the current one gets no exit entry first.
        EXPECT_EQ(journal, (Journal{"boot.dispose", "play.dispose"}));
    }
    // The releaser captures the local counter by reference and the static journal pointer names a
    // local, so both must be reset before the test returns.
    engine::World::SetUnusedAssetReleaser(nullptr);
    FlowManager::SetInitialState(Flow::BOOT);
    FlowManager::journal = nullptr;
}

TEST(ProcessManagerTest, TheInitialStateDefaultsToTheZeroValue) {
    // A local enum gives a template instance of its own, so no other test can have set its initial
    // state.
    enum class Fresh { FIRST, SECOND };
    EXPECT_EQ(Quillon::Library::ProcessManagerBase<Fresh>::InitialState(), Fresh::FIRST);
}

}  // namespace
