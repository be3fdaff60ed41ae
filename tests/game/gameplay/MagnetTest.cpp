// The magnet's building range and its fixed windows, with real blocks and real trigger events.
#include <gtest/gtest.h>

#include "game/gameplay/ObjectSwallows.h"
#include "PlayFixture.h"

namespace playtest {
namespace {

class MagnetTest : public PlayFixture {
protected:
    // `n` blocks in a ring of radius 0.6 around the builder's feet: all inside a range of radius 2.
    void BlocksAround(int n) {
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * i / n;
            AddBlock({0.9f * std::cos(a), 0.5f, 0.9f * std::sin(a)}, "b" + std::to_string(i));
        }
    }
};

TEST_F(MagnetTest, TwelveBlocksInRangeStartFiveFiveAndTwoOverThreeWindows) {
    AddGround();
    BlocksAround(12);
    InitLevel();
    AddBuilder({-8, 0.5f, 0}, 2.0f);
    Magnet* magnet = builder_->magnet;
    ASSERT_NE(magnet, nullptr);
    EXPECT_FLOAT_EQ(magnet->gravityLength, 2.0f);
    EXPECT_FLOAT_EQ(magnet->scollider->Radius(), 2.0f);
    Play();
    // All twelve come into range in one step, at a moment when the window's quota is untouched.
    magnet->lastBuildingTime = 0;
    magnet->buildingPreCount = 0;
    builder_->SetPosition({0, 0.5f, 0});
    Frames(2);
    ASSERT_GT(StartedBlocks(), 0);
    // Where the window clock stands decides the frame; count per window from here on.
    std::vector<int> perWindow;
    int counted = StartedBlocks(), windowStart = magnet->buildingPreCount;
    perWindow.push_back(windowStart);
    float clock = magnet->lastBuildingTime;
    for (int i = 0; i < 60 && counted < 12; ++i) {
        Frame();
        if (magnet->lastBuildingTime < clock) perWindow.push_back(0);  // a new window began
        clock = magnet->lastBuildingTime;
        int now = StartedBlocks();
        perWindow.back() += now - counted;
        counted = now;
    }
    EXPECT_EQ(perWindow, (std::vector<int>{5, 5, 2}));
    EXPECT_TRUE(magnet->mapCollider.empty());
}

TEST_F(MagnetTest, NoWindowStartsMoreThanItsQuotaAndTheWindowsAreFixed) {
    AddGround();
    BlocksAround(12);
    InitLevel();
    AddBuilder({-8, 0.5f, 0}, 2.0f);
    Play();
    builder_->SetPosition({0, 0.5f, 0});
    // 0.5 s windows of 25 one-step frames: the first window runs from the creation of the magnet,
    // so its quota may already be spent when the blocks arrive.
    int before = StartedBlocks();
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
        int now = StartedBlocks();
        EXPECT_LE(now - before, 5) << "frame " << frame;
        before = now;
    }
    EXPECT_EQ(StartedBlocks(), 12);
}

TEST_F(MagnetTest, NothingIsTakenWhileTheLevelIsNotPlaying) {
    AddGround();
    BlocksAround(6);
    InitLevel();
    AddBuilder({-8, 0.5f, 0}, 2.0f);
    Frames(3);
    builder_->SetPosition({0, 0.5f, 0});
    Frames(60);  // still in MENU
    EXPECT_EQ(StartedBlocks(), 0);
    EXPECT_TRUE(builder_->magnet->mapCollider.empty());
    // Once playing, the same blocks are taken when they come into range again.
    Play();
    builder_->SetPosition({0, 0.5f, 0});
    Frames(60);
    ASSERT_EQ(StartedBlocks(), 6);
    gameplay_->isEndGame = true;
    AddBlock({0.5f, 0.5f, 0}, "late");
    level_->AddBlockObjectsSecond({blocks_.back()->GetComponent<BlockObject>()});
    Frames(60);
    EXPECT_FALSE(blocks_.back()->GetComponent<BlockAction>()->isAniPlay);
}

TEST_F(MagnetTest, ABlockThatLeavesTheRangeIsForgottenAndOnlyBlocksCount) {
    AddGround();
    InitLevel();
    AddBuilder({0, 0.5f, 0}, 1.0f);
    Play();
    Magnet* m = builder_->magnet;
    m->buildingPreCountMax = 0;  // nothing is built: the map alone is watched
    engine::SceneObject* b = AddBlock({0.6f, 0.5f, 0}, "near");
    level_->AddBlockObjectsSecond({b->GetComponent<BlockObject>()});
    // Not a block: a plain solid object in range is ignored.
    engine::SceneObject* rock = world_.CreateObject("rock");
    rock->GetTransform().SetPosition({-0.6f, 0.5f, 0});
    rock->AddComponent<engine::BoxCollider>();
    Frames(5);
    ASSERT_EQ(m->mapCollider.size(), 1u);
    EXPECT_TRUE(m->mapCollider.count(b->GetComponent<engine::Collider>()->GetInstanceId()))
        << "keyed by the block's collider id";
    b->GetTransform().SetPosition({5, 0.5f, 0});
    Frames(3);
    EXPECT_TRUE(m->mapCollider.empty());
    // Radius operations.
    m->AddBoundsRadial(0.5f);
    EXPECT_FLOAT_EQ(m->scollider->Radius(), 1.5f);
    m->AddGravity(1.0f);
    EXPECT_FLOAT_EQ(m->gravityLength, 2.5f);
    EXPECT_FLOAT_EQ(m->scollider->Radius(), 1.5f);
}

TEST_F(MagnetTest, ObjectSwallowsHidesItselfWhenAnythingEnters) {
    AddGround();
    InitLevel();
    AddBuilder({0, 0.5f, 0});
    engine::SceneObject* s = world_.CreateObject("swallow");
    s->GetTransform().SetPosition({3, 0.5f, 0});
    s->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    s->AddComponent<ObjectSwallows>();
    Frames(3);
    EXPECT_TRUE(s->ActiveSelf());
    builder_->GetTransform().SetPosition({3, 0.5f, 0});
    Frames(2);
    EXPECT_FALSE(s->ActiveSelf());
}

}  // namespace
}  // namespace playtest
