// The launcher over a cleared level and the instanced blocks following their objects: rockets rise
// on the circle of the size's radius around the world's vertical, take the sound channels in turn and
// burst within the size's heights; an unknown size keeps what the launcher holds; the level's
// instanced renderer re-reads its blocks' placements through GpuReflush.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameplayFixture.h"
#include "game/geometry/GpuReflush.h"
#include "game/library/MoveingTo.h"
#include "game/services/AudioManager.h"
#include "game/services/SystemSoundEffect.h"

using namespace gameplaytest;

namespace {

class BuildEffectsTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        MakeGamePlay();
        ToMenu();
    }
    // The rockets launched in the last frame (objects not seen before).
    std::vector<SceneObject*> NewRockets() {
        std::vector<SceneObject*> out;
        auto* em = Quillon::Game::EffectManager::Instance();
        if (!em->effectRoot) return out;
        for (Transform* c : em->effectRoot->GetTransform().Children()) {
            SceneObject& o = c->Owner();
            if (!o.ActiveSelf() || o.Name().rfind("Effect_Fireworks", 0) != 0) continue;
            if (seen_.insert(o.GetInstanceId()).second) out.push_back(&o);
        }
        return out;
    }
    std::set<InstanceId> seen_;
};

TEST_F(BuildEffectsTest, RocketsRiseOnTheSizesCircleAndTakeTheSoundChannelsInTurn) {
    Quillon::Game::AudioManager::Instance()->maxSoundChannels = 5;
    gp_->sceneSize = "S";
    firework_->fireToOutSide = true;
    firework_->radiusS = 10;
    firework_->fireDeltaTimeS = 0.125f;
    firework_->startYS = 0.5f;
    firework_->minYS = 7;
    firework_->maxYS = 9;
    firework_->openingSalvo = 3;
    gp_->ShowFirework(true);
    EXPECT_EQ(firework_->fireDeltaTime, 0.125f);
    // A salvo at once, so the sky is full from the first moment, on the first channels.
    std::vector<int> channels;
    for (SceneObject* r : NewRockets()) channels.push_back(r->GetComponent<Quillon::Game::SystemSoundEffect>()->audioChannel);
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2}));
    channels.clear();
    for (int f = 0; f < 12; ++f) {
        Frame(0.125f);  // one launch a frame
        auto rockets = NewRockets();
        ASSERT_EQ(rockets.size(), 1u) << "frame " << f;
        SceneObject* r = rockets[0];
        auto* mover = r->GetComponent<Quillon::Library::MoveingTo>();
        ASSERT_NE(mover, nullptr);
        EXPECT_NEAR(std::hypot(mover->start.x, mover->start.z), 10.0f, 1e-3f);
        EXPECT_FLOAT_EQ(mover->start.y, 0.5f);
        EXPECT_FLOAT_EQ(mover->toPosition.x, mover->start.x) << "straight up";
        EXPECT_GE(mover->toPosition.y, 7.0f);
        EXPECT_LE(mover->toPosition.y, 9.0f);
        EXPECT_GE(mover->timeSpeed, 1.0f);
        EXPECT_LE(mover->timeSpeed, 1.5f);
        channels.push_back(r->GetComponent<Quillon::Game::SystemSoundEffect>()->audioChannel);
    }
    EXPECT_EQ(channels, (std::vector<int>{3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    gp_->ShowFirework(false);
    Frames(4, 0.125f);
    EXPECT_TRUE(NewRockets().empty());
}

TEST_F(BuildEffectsTest, AnUnknownSceneSizeLaunchesWithWhatTheLauncherHolds) {
    gp_->sceneSize = "XL";
    firework_->fireDeltaTime = 0.25f;
    firework_->radius = 3;
    firework_->start = 1;
    firework_->minY = 4;
    firework_->maxY = 5;
    firework_->openingSalvo = 0;
    gp_->ShowFirework(true);
    EXPECT_EQ(firework_->fireDeltaTime, 0.25f);
    EXPECT_EQ(firework_->radius, 3.0f);
    Frame(0.125f);  // the first rocket leaves in the first frame
    auto rockets = NewRockets();
    ASSERT_EQ(rockets.size(), 1u);
    auto* mover = rockets[0]->GetComponent<Quillon::Library::MoveingTo>();
    EXPECT_NEAR(std::hypot(mover->start.x, mover->start.z), 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mover->start.y, 1.0f);
    // Then a quarter of a second apart (after the tenth of a second the first one had ahead).
    size_t later = 0;
    for (int f = 0; f < 7; ++f) {
        Frame(0.125f);
        later += NewRockets().size();
    }
    EXPECT_EQ(later, 4u);
}

TEST_F(BuildEffectsTest, GpuReflushKeepsTheInstancedBlocksOnTheirMovingObjects) {
    SceneObject* root = NewLevel();
    SceneObject* piece = Piece(root, "Platform");
    SceneObject* b = Block(piece, {1, 0, 0});
    Place(root);
    world_.CreateObject("Reflush")->AddComponent<Quillon::Library::GpuReflush>();
    auto matrixOf = [&] {
        auto* group = gp_->level->gpuInstance->FindMeshGroup(gp_->arrMeshsID[0])->FindMaterialGroup(gp_->materialWireframeID);
        auto* d = group->mapData.at(b->GetInstanceId());
        return group->listDataArray[d->listIndex]->arrMatrices[d->arrIndex].GetPosition();
    };
    EXPECT_LT((matrixOf() - Vector3{1, 0, 0}).Magnitude(), 1e-4f);
    piece->GetTransform().SetPosition({0, 3, 0});
    Frame();
    EXPECT_LT((matrixOf() - Vector3{1, 3, 0}).Magnitude(), 1e-4f);
    // No level: the component does nothing.
    gp_->Unload();
    Frame();
}

}  // namespace
