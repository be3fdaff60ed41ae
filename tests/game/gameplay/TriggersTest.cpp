// What the builder's touches do: the dispatcher's deadly and finishing objects, and the level
// objects that switch things on, show markers, push, wake linked objects, stop time and blow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/scene/Time.h"
#include "game/core/EventListener.h"
#include "game/core/EventManager.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/BlockTrigger.h"
#include "game/gameplay/DirectionalAirflow.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/TriggerEnterExit.h"
#include "PlayFixture.h"

namespace playtest {
namespace {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using TriggerType = GameTriggerManager::TriggerType;

// Writes down when an event came (in game seconds) and its payload.
struct EventLog {
    // Both vectors grow together in OnEvent, so times[i] and payloads[i] belong to the same event.
    std::vector<float> times;
    std::vector<std::any> payloads;
    void OnEvent(const std::any& p) {
        // Game time follows the time scale, so intervals measured from this log are game seconds,
        // not real ones.
        times.push_back(engine::Time::GameTime());
        payloads.push_back(p);
    }
};

// Fixture for touch tests. A test puts its objects under the level, calls StartPlay, then jumps
// the builder onto them and steps frames, so the effects come from physics contacts rather than
// from direct calls. Solid objects come from Marked, walk-in ones from Volume.
class TriggersTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The device records outlive a single test, so they are emptied here; otherwise an exact
        // count such as "one vibration" would include earlier requests.
        engine::Device::ClearRecords();
    }
    void TearDown() override {
        // The time scale is global. A time stop test that ends early on a failed ASSERT could
        // leave it at 0, and the next test would then run with frozen game time.
        engine::Time::SetTimeScale(1);
        PlayFixture::TearDown();
    }
    // Only events sent after this call are logged, so a test calls it after StartPlay and before
    // the touch it measures.
    void Listen(QnEventType t, EventLog& log) {
        EventManager::AddListener(t, Quillon::Library::EventListener<>::Bind(&log, &EventLog::OnEvent));
    }
    // A solid object of the level tagged "GameTrigger" with a GameTrigger of the type.
    GameTrigger* Marked(const char* name, Vector3 at, TriggerType type) {
        engine::SceneObject* o = world_.CreateObject(name, &levelObject_->GetTransform());
        o->SetTag(GameTriggerManager::GameTriggerTagName);
        o->GetTransform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>();
        auto* g = o->AddComponent<GameTrigger>();
        g->triggerType = type;
        return g;
    }
    // An object of the level that the builder can stand inside, since its box is a trigger. Tests
    // therefore move the builder to its centre, but only to half a unit beside the centre of a
    // solid Marked object.
    engine::SceneObject* Volume(const char* name, Vector3 at, Vector3 size = {1, 1, 1}) {
        engine::SceneObject* o = world_.CreateObject(name, &levelObject_->GetTransform());
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return o;
    }
    void StartPlay() {
        AddGround();
        InitLevel();
        AddBuilder();
        Play();
        Frames(3);
    }
    // Jumps the body to the point without touching anything on the way. Contacts are reported only
    // when a following Frame steps the physics, so each call needs at least one Frame before its
    // effect is checked.
    void MoveBuilderTo(Vector3 p) { builder_->rigid()->SetPosition(p); }
};

TEST_F(TriggersTest, ADeadlyTouchEndsTheAttemptOnceAndGameOverFollowsASecondLater) {
    Marked("spikes", {3, 0.5f, 0}, TriggerType::DIE);
    Marked("spikes2", {-3, 0.5f, 0}, TriggerType::DIE);
    StartPlay();
    EventLog over;
    Listen(QnEventType::GAME_OVER, over);
    // Silence before the touch is what makes the later IsPlaying check prove that the death
    // started the sound.
    ASSERT_FALSE(audioManager_->soundPlayer->IsPlaying());

    MoveBuilderTo({2.5f, 0.5f, 0});
    Frame();
    const float touched = engine::Time::GameTime();
    EXPECT_TRUE(gameplay_->isEndGame);
    EXPECT_FALSE(gameplay_->isPlaying());
    EXPECT_TRUE(builder_->IsDead());
    ASSERT_EQ(engine::Device::Vibrations().size(), 1u) << "one short vibration request";
    EXPECT_EQ(engine::Device::Vibrations()[0].milliseconds, 10);
    Frames(2);
    EXPECT_TRUE(audioManager_->soundPlayer->IsPlaying()) << "Sound/lose_01";

    // A second deadly object in that second changes nothing.
    builder_->rigid()->SetIsKinematic(false);
    // Death made the body kinematic and switched this collider off. Both are undone by hand so
    // that the second touch really happens; without that, the unchanged vibration count would
    // prove nothing.
    builder_->mCollider->SetEnabled(true);
    MoveBuilderTo({-2.5f, 0.5f, 0});
    Frames(3);
    EXPECT_EQ(engine::Device::Vibrations().size(), 1u);

    while (over.times.empty() && engine::Time::GameTime() < touched + 2) Frame();
    // The wait above gives up 2 game seconds after the touch, so a missing event fails here
    // instead of looping forever.
    ASSERT_EQ(over.times.size(), 1u);
    // The tolerance is a little more than one 0.02 s step, because the event can only arrive on a
    // step boundary.
    EXPECT_NEAR(over.times[0] - touched, 1.0f, 0.03f);
    // 60 steps are 1.2 s, longer than the one-second delay, so a second GAME_OVER started by the
    // other spikes would have arrived by now.
    Frames(60);
    EXPECT_EQ(over.times.size(), 1u);
    EXPECT_EQ(State(), "GAME_OVER");
}

TEST_F(TriggersTest, TheDispatcherIgnoresDisabledUnmarkedAndTypelessObjects) {
    GameTrigger* off = Marked("sleeping spikes", {3, 0.5f, 0}, TriggerType::DIE);
    off->enableTrigger = false;
    GameTrigger* none = Marked("plain", {-3, 0.5f, 0}, TriggerType::NONE);
    StartPlay();
    GameTriggerManager* d = GameTriggerManager::Instance();
    // DoAction returns false when it dispatches nothing, so the refusals can be checked directly,
    // without a contact.
    EXPECT_FALSE(d->DoAction(off->Owner().GetComponent<engine::Collider>()));
    EXPECT_FALSE(d->DoAction(none->Owner().GetComponent<engine::Collider>()));
    // Tagged "Ground" or untagged: never dispatched, whatever it carries.
    GameTrigger* g = Marked("ground spikes", {0, 0.5f, -9}, TriggerType::DIE);
    // Only the tag changes while the DIE trigger stays in place, so the refusal must come from the
    // tag.
    g->Owner().SetTag(GameTriggerManager::GroundTagName);
    EXPECT_FALSE(d->DoAction(g->Owner().GetComponent<engine::Collider>()));
    g->Owner().SetTag("Untagged");
    EXPECT_FALSE(d->DoAction(g->Owner().GetComponent<engine::Collider>()));
    EXPECT_FALSE(d->AddTriggerAction(TriggerType::DIE, [](engine::Collider*) {})) << "one handler per type";

    MoveBuilderTo({2.5f, 0.5f, 0});
    Frames(3);
    EXPECT_FALSE(builder_->IsDead()) << "enableTrigger off: nothing happens";
    EXPECT_TRUE(gameplay_->isPlaying());
    // A dynamic piece coming alive arms it.
    off->enableTrigger = true;
    // The builder goes away and comes back so that the newly armed object gets a fresh touch.
    MoveBuilderTo({0, 0.5f, 0});
    Frames(3);
    MoveBuilderTo({2.5f, 0.5f, 0});
    Frames(3);
    EXPECT_TRUE(builder_->IsDead());
}

TEST_F(TriggersTest, AFinishingObjectClearsTheLevelWithBlocksLeftAndOnlyOnce) {
    Marked("flag", {3, 0.5f, 0}, TriggerType::GAME_CLEAR);
    StartPlay();
    // With blocks still missing, the clear can only come from the flag and not from a completed
    // build.
    ASSERT_LT(level_->currentBlocks, level_->totalBlocks);
    EventLog clear;
    Listen(QnEventType::GAME_CLEAR, clear);
    MoveBuilderTo({2.5f, 0.5f, 0});
    Frame();
    EXPECT_TRUE(gameplay_->isEndGame);
    EXPECT_FALSE(builder_->IsDead());
    // The level controller's completion test may call it every frame: still one event.
    for (int i = 0; i < 80; ++i) {
        // A null collider stands for a clear that no touch caused. Over 80 steps, 1.6 s, the
        // repeated calls must not add an event to the one from the flag.
        GameTriggerManager::Instance()->On_GAME_CLEAR(nullptr);
        Frame();
    }
    EXPECT_EQ(clear.times.size(), 1u);
    EXPECT_EQ(State(), "GAME_CLEAR");
}

TEST_F(TriggersTest, ALinkedObjectTouchedTwiceWakesItsObjectsOnce) {
    engine::SceneObject* bridge = world_.CreateObject("bridge", &levelObject_->GetTransform());
    bridge->GetTransform().SetPosition({0, 5, 10});
    auto* fall = bridge->AddComponent<engine::Rigidbody>();
    fall->SetIsKinematic(true);
    // The bridge starts kinematic, with its collider off and inactive, so each of the three
    // effects of the touch shows as a change of its own.
    bridge->AddComponent<engine::BoxCollider>()->SetEnabled(false);
    bridge->SetActive(false);
    engine::SceneObject* button = Volume("button", {3, 0.5f, 0});
    auto* link = button->AddComponent<BlockInteractive>();
    link->interactiveType = BlockInteractive::InteractiveType::LINKED;
    // The list holds a null entry on purpose: an empty slot must not stop the bridge from being
    // woken.
    link->linkedObject = {bridge, nullptr};
    link->triggerOnes = true;
    link->enableScript = true;
    link->enableRigidGravity = true;
    StartPlay();
    MoveBuilderTo({3, 0.5f, 0});
    Frames(2);
    EXPECT_TRUE(bridge->ActiveSelf());
    EXPECT_TRUE(bridge->GetComponent<engine::BoxCollider>()->IsEnabled()) << "enableScript";
    EXPECT_FALSE(fall->IsKinematic()) << "enableRigidGravity";
    // Switching off its own collider is how the button becomes single use: later visits make no
    // contact.
    EXPECT_FALSE(button->GetComponent<engine::Collider>()->IsEnabled()) << "triggerOnes";

    // Put back to sleep and touched again: the used-up button does nothing.
    bridge->SetActive(false);
    MoveBuilderTo({0, 0.5f, 0});
    Frames(3);
    MoveBuilderTo({3, 0.5f, 0});
    Frames(3);
    EXPECT_FALSE(bridge->ActiveSelf());
}

TEST_F(TriggersTest, AThrustingObjectNotifiesOnEntryAndEveryStepInside) {
    engine::SceneObject* fan = Volume("fan", {3, 0.5f, 0}, {2, 2, 2});
    fan->AddComponent<BlockInteractive>()->interactiveType = BlockInteractive::InteractiveType::THRUSTING;
    StartPlay();
    EventLog thrust;
    Listen(QnEventType::THRUSTING, thrust);
    MoveBuilderTo({3, 0.5f, 0});
    Frames(5);
    // A lower bound, since the entering step may send an entry notice as well as an inside one.
    ASSERT_GE(thrust.times.size(), 5u) << "on entering and on each step inside";
    EXPECT_EQ(std::any_cast<engine::SceneObject*>(thrust.payloads[0]), fan);
    // Its direction: the object's rotation combined with the look along `direction`.
    auto* bi = fan->GetComponent<BlockInteractive>();
    fan->GetTransform().SetEulerAngles({0, 90, 0});
    bi->direction = {0, 0, 1};
    // A quarter turn about y takes +z to +x. In the second case the look along +x is itself a
    // quarter turn, and the object's own turn carries it on to -z.
    EXPECT_LT(Vector3::Distance(bi->GetDirectionVector(), {1, 0, 0}), 1e-5f);
    bi->direction = {1, 0, 0};
    EXPECT_LT(Vector3::Distance(bi->GetDirectionVector(), {0, 0, -1}), 1e-5f);
}

TEST_F(TriggersTest, AnAirflowPushesAtItsFrequencyAndAtMostOnceAStep) {
    struct Case {
        float step, frequency;
        int steps, pushes;
    };
    // `frequency` is the number of seconds between pushes. 16 steps of 0.125 s are 2 s, and one
    // push per 0.5 s gives 4. In the second case 0.01 s fits twice into a 0.02 s step, which would
    // make 20 pushes in 10 steps, but the limit of one per step leaves 10. The 0.125 and 0.5 are
    // exact in binary, so the sums do not drift.
    for (Case c : {Case{0.125f, 0.5f, 16, 4}, Case{0.02f, 0.01f, 10, 10}}) {
        SCOPED_TRACE(c.frequency);
        // The physics step is set to the frame length so that each Frame below runs one step.
        world_.GetClock().fixedDeltaTime = c.step;
        engine::SceneObject* air = Volume("air", {0, 2, 0}, {4, 8, 4});
        auto* flow = air->AddComponent<DirectionalAirflow>();
        flow->SetToAirflow();
        flow->frequency = c.frequency;
        // A push of strength 1 changes the speed by about 1, so the speed gained can be read as a
        // number of pushes.
        flow->strength = 1;
        // Both cases share one level and builder; only the airflow is made anew for each.
        if (!builder_) StartPlay();
        // Without gravity, the airflow is the only thing that changes the vertical speed.
        physics_->SetGravity({0, 0, 0});
        builder_->SetEnabled(false);  // its own step would zero the velocity every 0.3 s
        builder_->rigid()->SetVelocity({});
        MoveBuilderTo({0, 1, 0});
        Frame(c.step);
        ASSERT_EQ(flow->mapObjects.size(), 1u);
        builder_->rigid()->SetVelocity({});
        // The frame that registered the builder may have advanced the timer, so counting starts
        // from zero.
        flow->time = 0;
        int pushes = 0;
        for (int i = 0; i < c.steps; ++i) {
            const float vy = builder_->rigid()->Velocity().y;
            Frame(c.step);
            const float gain = builder_->rigid()->Velocity().y - vy;
            EXPECT_LT(gain, 1.5f) << "at most one push per step";
            pushes += static_cast<int>(std::lround(gain));
            // Speed and place are put back after each step, so the builder cannot drift out of the
            // column and each gain is measured from rest.
            builder_->rigid()->SetVelocity({});
            MoveBuilderTo({0, 1, 0});
        }
        EXPECT_EQ(pushes, c.pushes);
        // Leaving ends the membership, also when play has stopped meanwhile.
        gameplay_->isEndGame = true;
        MoveBuilderTo({15, 1, 0});
        Frame(c.step);
        EXPECT_TRUE(flow->mapObjects.empty());
        gameplay_->isEndGame = false;
        // Left in place, this airflow would also push in the next case and spoil its count.
        world_.DestroyImmediate(air);
    }
}

TEST_F(TriggersTest, ATrampolineGivesOneVelocityChangeAlongItsUpAxisPerEntry) {
    engine::SceneObject* pad = Volume("pad", {3, 0.5f, 0});
    pad->GetTransform().SetEulerAngles({0, 0, -90});  // up axis along +x
    pad->AddComponent<DirectionalAirflow>()->SetToJumpTrampoline();
    StartPlay();
    physics_->SetGravity({0, 0, 0});
    builder_->SetEnabled(false);
    builder_->rigid()->SetVelocity({});
    MoveBuilderTo({3, 0.5f, 0});
    Frame();
    EXPECT_NEAR(builder_->rigid()->Velocity().x, 100, 0.01f);
    EXPECT_NEAR(builder_->rigid()->Velocity().y, 0, 0.01f);
    // At 100 units a second one 0.02 s step covers 2 units, which would take the builder out of
    // the pad, and returning would count as a new entry. Zeroing the speed before the next step
    // keeps it inside.
    builder_->rigid()->SetVelocity({});
    MoveBuilderTo({3, 0.5f, 0.1f});
    Frames(3);
    EXPECT_NEAR(builder_->rigid()->Velocity().x, 0, 0.01f) << "no second push while inside";
}

TEST_F(TriggersTest, ATimeStopFreezesGameTimeForItsRealSeconds) {
    engine::SceneObject* clock = Volume("clock", {3, 0.5f, 0});
    auto* stop = clock->AddComponent<BlockInteractive>();
    stop->interactiveType = BlockInteractive::InteractiveType::DECK;
    stop->enableStopTime = true;
    stop->totalStopTime = 0.5f;
    StartPlay();
    MoveBuilderTo({3, 0.5f, 0});
    Frame(0.1);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    const float frozenAt = engine::Time::GameTime();
    double real = 0;
    while (engine::Time::TimeScale() == 0.0f && real < 2) {
        Frame(0.1);
        real += 0.1;
        // The check is conditional because the freeze may end within this frame, and game time may
        // then move on.
        if (engine::Time::TimeScale() == 0.0f) EXPECT_EQ(engine::Time::GameTime(), frozenAt);
    }
    // Time is sampled in 0.1 s frames, so the measured freeze may be off by about one frame either
    // way.
    EXPECT_NEAR(real, 0.5, 0.11);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // A level unloaded during a freeze does not leave the game frozen.
    MoveBuilderTo({0, 0.5f, 0});
    Frames(2);
    MoveBuilderTo({3, 0.5f, 0});
    Frame(0.1);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    world_.DestroyImmediate(levelObject_);
    // The clock went with its parent level, and gameplay must not keep a pointer to the destroyed
    // level.
    gameplay_->level = nullptr;
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(TriggersTest, ABlockTriggerSwitchesItsObjectOnForTheBuilderOnly) {
    engine::SceneObject* lamp = world_.CreateObject("lamp", &levelObject_->GetTransform());
    lamp->SetActive(false);
    engine::SceneObject* plate = Volume("plate", {3, 0.5f, 0});
    plate->AddComponent<BlockTrigger>()->activeObject = lamp;
    // A plain body passing through does not count.
    engine::SceneObject* ball = world_.CreateObject("ball", &levelObject_->GetTransform());
    ball->GetTransform().SetPosition({3, 0.5f, 3});
    // Kinematic, so the ball stays where it is put and does not fall out of the plate's volume.
    ball->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    ball->AddComponent<engine::SphereCollider>();
    StartPlay();
    ball->GetTransform().SetPosition({3, 0.5f, 0});
    Frames(2);
    EXPECT_FALSE(lamp->ActiveSelf());
    // The same plate now reacts to the builder, which shows that the ball's visit neither
    // triggered it nor used it up.
    MoveBuilderTo({3, 0.5f, 0});
    Frames(2);
    EXPECT_TRUE(lamp->ActiveSelf());
}

TEST_F(TriggersTest, AnEnterExitMarkerShowsWhileTheBuilderIsOutside) {
    engine::SceneObject* mark = world_.CreateObject("mark", &levelObject_->GetTransform());
    mark->GetTransform().SetLocalPosition({0, 2, 0});
    engine::SceneObject* zone = world_.CreateObject("zone", &levelObject_->GetTransform());
    zone->GetTransform().SetPosition({3, 0.5f, 0});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    TriggerEnterExit* tee = nullptr;
    {
        // The batch lets the marker and the disabled state be set before the component starts up,
        // which needs canEnterActiveObject to fill enterObject.
        engine::World::Batch batch(world_);
        tee = zone->AddComponent<TriggerEnterExit>();
        tee->canEnterActiveObject = mark;
        tee->SetEnabled(false);  // a dormant piece enables it when it comes alive
    }
    ASSERT_NE(tee->enterObject, nullptr);
    EXPECT_EQ(tee->enterObject->GetTransform().Parent(), &zone->GetTransform());
    // The marker keeps its local offset under its new parent, so it stands 2 units above the zone,
    // at (3, 2.5, 0).
    EXPECT_EQ(tee->enterObject->GetTransform().LocalPosition(), Vector3(0, 2, 0));
    EXPECT_FALSE(tee->enterObject->ActiveSelf());
    StartPlay();
    tee->SetEnabled(true);
    EXPECT_TRUE(tee->hasEnable);
    // Enabling shows the marker at once, with no frame in between, as the builder is at the
    // origin, outside the zone.
    EXPECT_TRUE(tee->enterObject->ActiveSelf());
    MoveBuilderTo({3, 0.5f, 0});
    Frames(2);
    EXPECT_FALSE(tee->enterObject->ActiveSelf()) << "inside";
    MoveBuilderTo({0, 0.5f, 0});
    Frames(2);
    EXPECT_TRUE(tee->enterObject->ActiveSelf()) << "outside again";
}

}  // namespace
}  // namespace playtest
