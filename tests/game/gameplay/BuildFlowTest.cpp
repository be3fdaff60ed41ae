// Building blocks through the real level controller: a block started by the builder's request is
// counted half a second later while its flying copy is halfway, switches from the wireframe to its
// own material, and the level is cleared exactly once, 1.0 s after its last block; three blocks in
// one frame give one building sound; the hint shows after 3.0 s without building and marks the next
// block for the trail; revive mode brings the builder back without losing built blocks; next level
// switches the fireworks off before the level goes.
#include <gtest/gtest.h>

#include <cmath>

#include "GameplayFixture.h"
#include "game/core/EventManager.h"
#include "game/gameplay/BlockEffect.h"
#include "game/gameplay/FistCubeEffect.h"
#include "game/gameplay/GameTrigger.h"
#include "game/library/MoveingTo.h"
#include "game/gameplay/LastBlocksGuide.h"
#include "game/gameplay/LevelSetting.h"

using namespace gameplaytest;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

namespace {

constexpr float STEP = 0.125f;  // exact in binary, so half a second is four frames exactly

BlockEffect* FlyingCopy() {
    auto* em = Quillon::Game::EffectManager::GetCurrentInstance();
    if (!em || !em->effectRoot) return nullptr;
    for (Transform* c : em->effectRoot->GetTransform().Children())
        if (c->Owner().ActiveSelf())
            if (auto* e = c->Owner().GetComponent<BlockEffect>()) return e;
    return nullptr;
}

bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return (a - b).Magnitude() < eps; }

class BuildFlowTest : public GameplayFixture {
protected:
    // One piece of `n` blocks in a row at z = 5, the builder at the origin.
    std::vector<SceneObject*> Row(int n) {
        MakeGamePlay();
        ToMenu();
        SceneObject* root = NewLevel();
        SceneObject* piece = Piece(root, "Row");
        std::vector<SceneObject*> blocks;
        for (int i = 0; i < n; ++i) blocks.push_back(Block(piece, {float(i) * 2, 0, 5}));
        Place(root);
        Builder({0, 0, -4});
        Play();
        return blocks;
    }
    int clears = 0;
    void OnClear() { ++clears; }
    void CountClears() {
        EventManager::AddListener(QnEventType::GAME_CLEAR, Quillon::Library::EventListener<>::Bind(this, &BuildFlowTest::OnClear));
    }
};

TEST_F(BuildFlowTest, ABlockIsCountedHalfASecondInWhileItsCopyIsHalfwayAndTheCopyLandsAtOneSecond) {
    auto blocks = Row(2);
    SceneObject* b = blocks[0];
    BlockAction* action = b->GetComponent<BlockAction>();
    const Vector3 shoot = gp_->playerController->shoot->GetTransform().Position();
    // The copy turns from the builder's heading to the block's.
    b->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    gp_->playerController->GetTransform().SetRotation(Quaternion::Identity());
    action->PlayBuilding();
    action->PlayBuilding();  // offered twice: one copy, one count
    EXPECT_TRUE(action->isAniPlay);
    EXPECT_EQ(gp_->level->GetNoActionBlocks(b->GetInstanceId()), nullptr) << "out of the unbuilt set at once";
    EXPECT_FALSE(b->GetComponent<BoxCollider>()->IsEnabled());
    EXPECT_EQ(LiveEffects("Effect_Cube"), 1);
    BlockEffect* copy = FlyingCopy();
    ASSERT_NE(copy, nullptr);

    Frames(4, STEP);  // 0.5 s
    EXPECT_FLOAT_EQ(copy->time, 0.5f);
    const Vector3 target = b->GetTransform().Position();
    EXPECT_TRUE(Near(copy->GetTransform().Position(), shoot + (target - shoot) * 0.5f));
    EXPECT_TRUE(Near(copy->GetTransform().LocalScale(), Vector3::One() * 0.75f));
    EXPECT_LT(Quaternion::Angle(copy->GetTransform().Rotation(), Quaternion::Euler(0, 45, 0)), 0.5f);
    Frame(STEP);
    EXPECT_EQ(gp_->level->currentBlocks, 1);
    EXPECT_FALSE(b->ActiveSelf()) << "the built block's object is switched off";
    EXPECT_EQ(Wireframe(), 1);
    EXPECT_EQ(Built(), 1) << "its instance moved to the block's own material";
    EXPECT_EQ(gp_->LevelProgress(), 50);
    Frames(3, STEP);  // 1.0 s
    EXPECT_TRUE(copy->isTimeup);
    EXPECT_TRUE(Near(copy->GetTransform().Position(), target));
    EXPECT_TRUE(Near(copy->GetTransform().LocalScale(), Vector3::One()));
    Frames(8, STEP);
    EXPECT_EQ(gp_->level->currentBlocks, 1) << "counted once";
    EXPECT_EQ(GamePlay::totalBlocksBuilt, 1);
}

TEST_F(BuildFlowTest, TheClearFollowsTheLastBlockByOneSecondExactlyOnce) {
    auto blocks = Row(3);
    CountClears();
    for (SceneObject* b : blocks) b->GetComponent<BlockAction>()->PlayBuilding();
    Frames(5, STEP);  // all three counted in one batch
    ASSERT_EQ(gp_->level->currentBlocks, 3);
    EXPECT_TRUE(gp_->isEndGame) << "completion ends the attempt at once";
    EXPECT_FALSE(gp_->isPlaying());
    Frames(7, STEP);  // 0.875 s later
    EXPECT_EQ(clears, 0);
    Frames(2, STEP);
    EXPECT_EQ(clears, 1);
    RunUntil("GAME_CLEAR", 5);
    Frames(40, STEP);
    EXPECT_EQ(clears, 1) << "currentBlocks stays equal to totalBlocks, the clear is sent once";
    EXPECT_EQ(GamePlay::levelsCleared, 1);
    EXPECT_EQ(gp_->levelIndex, 1);
}

TEST_F(BuildFlowTest, ThreeBlocksStartedInOneFrameGiveOneBuildingSound) {
    auto blocks = Row(4);
    ASSERT_EQ(gp_->maxSoundCount, 1);
    for (int i = 0; i < 3; ++i) blocks[i]->GetComponent<BlockAction>()->PlayBuilding();
    EXPECT_EQ(gp_->soundCount, 1);
    Frames(20);
    EXPECT_EQ(gp_->soundCount, 0);
    EXPECT_EQ(gp_->blockAudiosIndex, 1) << "one sound: block01, on channel 1";
    // The next block plays the next note of the scale.
    blocks[3]->GetComponent<BlockAction>()->PlayBuilding();
    Frames(5);
    EXPECT_EQ(gp_->blockAudiosIndex, 2);
}

TEST_F(BuildFlowTest, TheHintShowsAfterThreeSecondsAndMarksTheNextBlockForTheTrail) {
    // More blocks than a level's last ones, for which the pointer stays up all the time.
    auto blocks = Row(20);
    SceneObject* vane = gp_->weatherVaneGo;
    ASSERT_NE(vane, nullptr);
    Frames(23, STEP);  // 2.875 s
    EXPECT_FALSE(vane->ActiveSelf());
    EXPECT_FALSE(gp_->firstCube);
    Frame(STEP);  // 3.0 s
    EXPECT_TRUE(vane->ActiveSelf());
    EXPECT_TRUE(gp_->firstCube);
    ASSERT_NE(gp_->weatherVaneBlockData, nullptr);
    // It points level, toward its block.
    Frame(STEP);
    Vector3 toBlock = gp_->weatherVaneBlockData->blockObject->GetTransform().Position() - vane->GetTransform().Position();
    toBlock.y = 0;
    Vector3 forward = vane->GetTransform().Forward();
    EXPECT_NEAR(forward.y, 0, 1e-4f);
    EXPECT_GT(Vector3::Dot(forward, toBlock.Normalized()), 0.999f);

    // The next block built takes the trail; the hint hides in the next frame.
    blocks[0]->GetComponent<BlockAction>()->PlayBuilding();
    EXPECT_FALSE(gp_->firstCube);
    EXPECT_EQ(LiveEffects("Effect_FirstCube"), 1);
    FistCubeEffect* trail = nullptr;
    for (Transform* c : Quillon::Game::EffectManager::Instance()->effectRoot->GetTransform().Children())
        if (auto* f = c->Owner().GetComponent<FistCubeEffect>(); f && c->Owner().ActiveSelf()) trail = f;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->obj, &FlyingCopy()->Owner()) << "it follows the flying copy";
    Frame(STEP);
    EXPECT_FALSE(vane->ActiveSelf());
    blocks[1]->GetComponent<BlockAction>()->PlayBuilding();
    EXPECT_EQ(LiveEffects("Effect_FirstCube"), 1) << "only the first block after the hint";
}

TEST_F(BuildFlowTest, WithOnlyTheLastBlocksLeftThePointerStaysOnTheNearestAndTheyPulse) {
    auto blocks = Row(4);  // fewer than a level's last twelve from the start
    SceneObject* vane = gp_->weatherVaneGo;
    ASSERT_NE(vane, nullptr);
    auto* guide = gp_->Owner().GetComponent<LastBlocksGuide>();
    ASSERT_NE(guide, nullptr);
    guide->Stop();  // (the frames of Play have begun the pulse already: its own colour back first)
    const engine::Color edge = gp_->materialWireframe->GetColor();
    Frame(STEP);
    // Up at once, not after three idle seconds, on the block nearest the builder (at x 0).
    EXPECT_TRUE(vane->ActiveSelf());
    ASSERT_NE(gp_->weatherVaneBlockData, nullptr);
    EXPECT_EQ(&gp_->weatherVaneBlockData->blockObject->Owner(), blocks[0]);
    EXPECT_TRUE(guide->Active());
    // The wireframe breathes toward the pointer's pink and back.
    bool changed = false;
    for (int f = 0; f < 20; ++f) {
        Frame(STEP);
        changed = changed || gp_->materialWireframe->GetColor().r != edge.r;
    }
    EXPECT_TRUE(changed);
    // Building does not take it down: it moves on to the next nearest in the next frame.
    blocks[0]->GetComponent<BlockAction>()->PlayBuilding();
    Frame(STEP);
    EXPECT_TRUE(vane->ActiveSelf());
    ASSERT_NE(gp_->weatherVaneBlockData, nullptr);
    EXPECT_EQ(&gp_->weatherVaneBlockData->blockObject->Owner(), blocks[1]);
    // The clear ends it all: the pointer down, the wireframe's own colour back.
    for (size_t i = 1; i < blocks.size(); ++i) blocks[i]->GetComponent<BlockAction>()->PlayBuilding();
    RunUntil("GAME_CLEAR", 120);
    EXPECT_FALSE(vane->ActiveSelf());
    EXPECT_FALSE(guide->Active());
    EXPECT_EQ(gp_->materialWireframe->GetColor().r, edge.r);
    EXPECT_EQ(gp_->materialWireframe->GetColor().a, edge.a);
}

TEST_F(BuildFlowTest, ReviveModeBringsTheBuilderBackAtTheStartWithTheBuiltBlocksKept) {
    MakeGamePlay(true);
    ToMenu();
    SceneObject* root = NewLevel("level_revive", 0.0f);
    SceneObject* piece = Piece(root, "Row");
    SceneObject* b0 = Block(piece, {0, 0, 5});
    Block(piece, {2, 0, 5});
    SceneObject* start = world_.CreateObject("Start", &root->GetTransform());
    start->GetTransform().SetLocalPosition({3, 0, -6});
    // A patrolling deadly object, and one whose mover waits for its piece to come alive.
    auto hazard = [&](const char* name, bool moving) {
        SceneObject* h = world_.CreateObject(name, &root->GetTransform());
        h->SetTag(GameTriggerManager::GameTriggerTagName);
        h->AddComponent<GameTrigger>()->triggerType = GameTriggerManager::TriggerType::DIE;
        auto* m = h->AddComponent<Quillon::Library::MoveingTo>();
        m->toPosition = {10, 0, 0};
        m->timeSpeed = 0.2f;
        m->loop = true;
        m->SetEnabled(moving);
        return m;
    };
    auto* patrol = hazard("Patrol", true);
    auto* dormant = hazard("Dormant", false);
    Level* level = Place(root);
    level->start = start;
    PlayerController* builder = Builder({0, 0, 0});
    Play();
    b0->GetComponent<BlockAction>()->PlayBuilding();
    Frames(6, STEP);
    ASSERT_EQ(level->currentBlocks, 1);
    ASSERT_GT(patrol->Owner().GetTransform().LocalPosition().x, 0.0f) << "it patrols";

    // A death: the dispatcher ends the attempt and sends GAME_OVER one second later, which disables
    // the camera and starts the revive instead of the game-over state.
    GameTriggerManager::Instance()->On_DIE(nullptr);
    EXPECT_TRUE(gp_->isEndGame);
    EXPECT_FALSE(gp_->isPlaying());
    // The deadly objects stand still from the death until the builder is back.
    const Vector3 stopped = patrol->Owner().GetTransform().LocalPosition();
    EXPECT_FALSE(patrol->IsEnabled());
    int toGameOver = FramesUntil([&] { return !camera_->IsEnabled(); }, STEP);
    EXPECT_GE(toGameOver, 8);
    EXPECT_LE(toGameOver, 9);
    Frame(STEP);
    EXPECT_EQ(State(), "START_GAME") << "no game-over state in revive mode";
    EXPECT_TRUE(Near(patrol->Owner().GetTransform().LocalPosition(), stopped)) << "it stood still meanwhile";
    // One second later the builder is back at the start, hidden, with the effect and the camera.
    int toBack = FramesUntil([&] { return !gp_->isEndGame; }, STEP);
    EXPECT_GE(toBack, 7);
    EXPECT_LE(toBack, 8);
    EXPECT_FALSE(builder->Owner().ActiveSelf());
    EXPECT_TRUE(Near(builder->GetTransform().Position(), {3, 0, -6}));
    EXPECT_EQ(LiveEffects("Effect_BP_31_R"), 1);
    EXPECT_TRUE(camera_->IsEnabled());
    EXPECT_EQ(camera_->orbiterObject, &builder->Owner());
    // And one second after that it appears, the state is entered again and play goes on.
    int toShown = FramesUntil([&] { return builder->Owner().ActiveSelf(); }, STEP);
    EXPECT_GE(toShown, 8);
    EXPECT_LE(toShown, 9);
    Frame(STEP);
    EXPECT_EQ(State(), "START_GAME");
    EXPECT_TRUE(gp_->isPlaying());
    EXPECT_EQ(level->currentBlocks, 1) << "built blocks stay built, nothing was reloaded";
    EXPECT_EQ(gp_->level, level);
    EXPECT_TRUE(patrol->IsEnabled()) << "the patrol goes on";
    EXPECT_FALSE(dormant->IsEnabled()) << "what was waiting still waits";
    Frames(3, STEP);
    EXPECT_GT(Vector3::Distance(patrol->Owner().GetTransform().LocalPosition(), stopped), 1e-3f);
}

TEST_F(BuildFlowTest, NextLevelSwitchesTheFireworksOffBeforeTheLevelIsUnloaded) {
    auto blocks = Row(1);
    blocks[0]->GetComponent<BlockAction>()->PlayBuilding();
    RunUntil("GAME_CLEAR", 120);
    gp_->ShowFirework(true);
    EXPECT_TRUE(firework_->IsEnabled());
    Frames(3);
    EXPECT_GT(firework_->launched, 0) << "the first rocket leaves in the first frame";
    bool offWhenUnloaded = false;
    // The level's object goes in the unload; at that moment the launcher must be off already.
    struct Probe : Component {
        Firework* f = nullptr;
        bool* seen = nullptr;
        void OnDestroy() override { *seen = f && !f->IsEnabled(); }
    };
    auto* probe = gp_->levelGo->AddComponent<Probe>();
    probe->f = firework_;
    probe->seen = &offWhenUnloaded;
    EventManager::Notify(QnEventType::NEXT_LEVEL);
    EXPECT_TRUE(offWhenUnloaded);
    EXPECT_EQ(gp_->levelGo, nullptr);
    EXPECT_EQ(gp_->level, nullptr);
    EXPECT_EQ(LiveEffects("Effect_Fireworks"), 0) << "the rockets went back with the effect set";
}

TEST_F(BuildFlowTest, LeavingForTheTitleStopsTheFireworksToo) {
    auto blocks = Row(1);
    blocks[0]->GetComponent<BlockAction>()->PlayBuilding();
    RunUntil("GAME_CLEAR", 120);
    gp_->ShowFirework(true);
    Frames(3);
    ScopedLogCapture log;
    EventManager::Notify(QnEventType::TITLE_MENU);
    RunUntil("MENU", 5);
    EXPECT_FALSE(firework_->IsEnabled());
    Frames(30);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << "no launches into the cleared effect set";
}

}  // namespace
