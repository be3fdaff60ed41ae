// The level's registry and its pieces, on levels built in code and placed as a template is: an
// empty level clears at once, a hidden block is counted but never registered, a dynamic piece
// reveals its children in order and each one's blocks join one per frame and become buildable all
// at once, a finished piece plays one finishing effect over its top, and broken content (a block in
// two pieces, a block without renderer) gives one error naming the level and the object.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/core/EventManager.h"

using namespace gameplaytest;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

namespace {

class LevelBlocksTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        MakeGamePlay();
        ToMenu();
    }
    int clears = 0;
    void OnClear() { ++clears; }
    void CountClears() {
        EventManager::AddListener(QnEventType::GAME_CLEAR, Quillon::Library::EventListener<>::Bind(this, &LevelBlocksTest::OnClear));
    }
    // Counts every block the level registered, through the controller's own build step.
    void BuildAllRegistered(float dt = 1.0f / 30) {
        std::vector<BlockAction*> actions;
        for (auto& [key, d] : gp_->level->mapNoActionBlocks) actions.push_back(d->blockObject->blockAction);
        for (BlockAction* a : actions) a->PlayBuilding();
        Frames(20, dt);
    }
};

TEST_F(LevelBlocksTest, AnEmptyLevelIsClearedAsSoonAsPlayStarts) {
    CountClears();
    Level* level = Place(NewLevel("level_empty"));
    EXPECT_EQ(level->totalBlocks, 0);
    EXPECT_EQ(level->GetLevelProgress(), 0.0f);
    EXPECT_EQ(level->GetAnyNoActionBlockData(), nullptr);
    Play();
    EXPECT_TRUE(gp_->isEndGame) << "the completion test holds in the first frame of play";
    Frames(32);
    EXPECT_EQ(clears, 1);
}

TEST_F(LevelBlocksTest, AHiddenBlockIsCountedButNeverRegisteredSoTheLevelNeverCompletes) {
    CountClears();
    SceneObject* root = NewLevel();
    SceneObject* piece = Piece(root, "Walls");
    Block(piece, {0, 0, 3});
    SceneObject* hidden = world_.CreateObject("Hidden", &piece->GetTransform());
    hidden->SetActive(false);
    SceneObject* ghost = Block(hidden, {1, 0, 3});
    Level* level = Place(root);
    EXPECT_EQ(level->totalBlocks, 2);
    EXPECT_EQ(level->mapBlocks().size(), 1u);
    EXPECT_EQ(level->GetBlocks(ghost->GetInstanceId()), nullptr);
    EXPECT_EQ(level->GetNoActionBlocks(ghost->GetInstanceId()), nullptr);
    EXPECT_EQ(Wireframe(), 1);
    Play();
    BuildAllRegistered();
    Frames(60);
    EXPECT_EQ(level->currentBlocks, 1);
    EXPECT_EQ(gp_->LevelProgress(), 50);
    EXPECT_EQ(clears, 0);
    EXPECT_TRUE(gp_->isPlaying());
}

TEST_F(LevelBlocksTest, ADynamicPieceRevealsItsChildrenInOrderAndTheirBlocksJoinOnePerFrame) {
    SceneObject* root = NewLevel();
    SceneObject* roof = Piece(root, "Roof");
    Block(roof, {0, 0, 3});
    Block(roof, {1, 0, 3});
    SceneObject* reveal = world_.CreateObject("Reveal", &root->GetTransform());
    std::vector<SceneObject*> children, revealed;
    for (int c = 0; c < 3; ++c) {
        SceneObject* child = Piece(reveal, "Child" + std::to_string(c));
        children.push_back(child);
        for (int i = 0; i < 2; ++i) revealed.push_back(Block(child, {float(c), float(i + 1), 3}));
    }
    auto* dyn = roof->AddComponent<DynamicBlock>();
    dyn->enableDynamic = true;
    dyn->dynamicActiveChild = reveal;
    Level* level = Place(root);
    // The children were hidden when the piece was made, before the level registered its blocks.
    for (SceneObject* c : children) EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(level->totalBlocks, 8);
    EXPECT_EQ(level->mapBlocks().size(), 2u);
    ASSERT_EQ(dyn->arrActiveChild.size(), 4u);
    EXPECT_EQ(dyn->arrActiveChild[0], reveal);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dyn->arrActiveChild[c + 1], children[c]);

    Play();
    for (auto& [key, d] : Level::BlockMap(level->mapNoActionBlocks)) d->blockObject->blockAction->PlayBuilding();
    ASSERT_LE(FramesUntil([&] { return dyn->hasDynamic; }, 1.0f / 30), 30);
    // The roof is finished: it came alive, every child is shown, their blocks drawn in wireframe one
    // per frame, none buildable until the last has joined.
    EXPECT_FALSE(dyn->RemoveHideBlock()) << "only once";
    for (SceneObject* c : children) EXPECT_TRUE(c->ActiveSelf());
    std::vector<int> wire;
    for (int f = 0; f < 12 && level->mapNoActionBlocks.empty(); ++f) {
        for (SceneObject* b : revealed) EXPECT_FALSE(b->GetComponent<BoxCollider>()->IsEnabled());
        wire.push_back(Wireframe());
        Frame();
    }
    ASSERT_FALSE(wire.empty());
    // Each revealed child joins its blocks one a frame (the three children side by side).
    EXPECT_EQ(wire.front(), 3);
    for (size_t i = 1; i < wire.size(); ++i) EXPECT_EQ(wire[i], wire[i - 1] + 3);
    EXPECT_EQ(Wireframe(), 6);
    EXPECT_EQ(level->mapNoActionBlocks.size(), 6u) << "all at once";
    for (SceneObject* b : revealed) {
        EXPECT_TRUE(b->GetComponent<BoxCollider>()->IsEnabled());
        EXPECT_NE(level->GetNoActionBlocks(b->GetInstanceId()), nullptr);
    }
    // The revealed pieces count their own blocks: building them all clears the level.
    BuildAllRegistered();
    EXPECT_EQ(level->currentBlocks, 8);
    EXPECT_TRUE(gp_->isEndGame);
}

TEST_F(LevelBlocksTest, AFinishedPiecePlaysOneFinishingEffectOverItsTopEvenBelowTheOrigin) {
    SceneObject* root = NewLevel();
    SceneObject* low = Piece(root, "Cellar", true);
    low->GetTransform().SetLocalPosition({4, 0, 0});
    Block(low, {0, -5, 0});
    Block(low, {0, -4, 0});
    SceneObject* other = Piece(root, "Shed", true);
    SceneObject* shedBlock = Block(other, {-4, 0, 0});
    Level* level = Place(root);
    auto* group = low->GetComponent<BlockGroup>();
    EXPECT_TRUE(group->bounds.Contains({0, 0, 0})) << "the box starts at the origin";
    EXPECT_EQ(group->blocksCount, 2);
    // A piece's hook runs before its blocks' (it comes first in the tree), and its box still holds
    // their colliders.
    EXPECT_NEAR(other->GetComponent<BlockGroup>()->bounds.Max().y, 0.5f, 1e-4f);
    EXPECT_NEAR(other->GetComponent<BlockGroup>()->bounds.Min().x, -4.5f, 1e-4f);
    Play();
    for (auto& [key, d] : Level::BlockMap(level->mapNoActionBlocks))
        if (&d->blockObject->Owner() != shedBlock) d->blockObject->blockAction->PlayBuilding();
    Frames(20);
    EXPECT_EQ(group->removeBlocksCount, 2);
    int effects = 0;
    for (const char* n : {"Effect_Finish01", "Effect_Finish02", "Effect_Finish03", "Effect_Finish04"}) effects += LiveEffects(n);
    EXPECT_EQ(effects, 1) << "the other piece is not finished";
    auto* em = Quillon::Game::EffectManager::Instance();
    for (Transform* c : em->effectRoot->GetTransform().Children())
        if (c->Owner().ActiveSelf() && c->Owner().Name().rfind("Effect_Finish", 0) == 0) {
            Vector3 p = c->Owner().GetTransform().Position();
            EXPECT_NEAR(p.x, 4, 1e-4f);
            EXPECT_NEAR(p.y, group->bounds.Max().y, 1e-4f);
            EXPECT_GE(p.y, 0.0f);
        }
    // A key that is not one of the piece's: a warning, the count unchanged.
    ScopedLogCapture log;
    group->RemoveHideBlock(shedBlock->GetInstanceId());
    EXPECT_EQ(group->removeBlocksCount, 2);
    EXPECT_TRUE(log->ContainsSubstring("level_test/Cellar: block " + std::to_string(shedBlock->GetInstanceId()) + " is not in this piece"));
}

TEST_F(LevelBlocksTest, BrokenContentGivesOneErrorNamingTheLevelAndTheObjectAndStillPlays) {
    ScopedLogCapture log;
    SceneObject* root = NewLevel("level_broken");
    SceneObject* outer = Piece(root, "Outer");
    SceneObject* inner = Piece(outer, "Inner");
    Block(inner, {0, 0, 3}, "Shared");
    SceneObject* bare = Block(outer, {1, 0, 3}, "Bare");
    // A block whose renderer was left out of the asset.
    bare->GetComponent<MeshRenderer>();
    world_.DestroyImmediate(bare->GetComponent<MeshRenderer>());
    Level* level = Place(root);
    int twoPieces = 0, noRenderer = 0;
    for (auto& e : log->Entries()) {
        if (e.message.find("level_broken/Outer/Inner/Shared") != std::string::npos && e.message.find("two pieces") != std::string::npos)
            ++twoPieces;
        if (e.message.find("level_broken/Outer/Bare") != std::string::npos && e.message.find("renderer") != std::string::npos)
            ++noRenderer;
    }
    EXPECT_EQ(twoPieces, 1);
    EXPECT_EQ(noRenderer, 1);
    // Both blocks still play: built, counted, the level cleared.
    Play();
    BuildAllRegistered();
    EXPECT_EQ(level->currentBlocks, 2);
    EXPECT_TRUE(gp_->isEndGame);
}

TEST_F(LevelBlocksTest, TheRandomUnbuiltBlockOfALevelWithOneIsThatBlock) {
    SceneObject* root = NewLevel();
    SceneObject* only = Block(Piece(root, "P"), {0, 0, 0});
    Level* level = Place(root);
    for (int i = 0; i < 10; ++i) {
        BlockData* d = level->GetAnyNoActionBlockData();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(&d->blockObject->Owner(), only);
    }
    level->AddBlockObjectsSecond({});
    EXPECT_FALSE(level->IsAddingBlocks());
    level->RemoveNoActionBlocks(12345);  // unknown: nothing
    EXPECT_EQ(level->mapNoActionBlocks.size(), 1u);
}

}  // namespace
