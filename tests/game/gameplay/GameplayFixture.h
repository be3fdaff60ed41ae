// The main scene's gameplay for tests: the main process with the real level controller GamePlay
// (one cube model, the shipped wireframe material and effect set), the main camera with its orbit
// camera, physics, and the shipped assets. Levels are either built here in code, piece by piece,
// the way a level template is placed (all creation hooks after the whole tree exists), or loaded
// by the controller's own load routine from the data folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/app/RenderAssetKinds.h"
#include "engine/audio/AudioAssets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/scene/Time.h"
#include "engine/ui/UiAssets.h"
#include "game/data/StaticTables.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/DynamicBlock.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/library/TweenComponents.h"
#include "game/ui/TitleScreenRegistration.h"
#include "game/services/EffectManager.h"
#include "support/FlowFixture.h"

namespace gameplaytest {

using namespace engine;

inline std::string ReadShipped(const std::string& relative) {
    std::ifstream in(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameplayFixture : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        UseDataFolder(std::string(WIREBUILD_SOURCE_DIR) + "/assets/data");
        RegisterGameplayComponents();
        Quillon::Library::RegisterTweenComponents();
        RegisterTitleScreenComponents();
        Quillon::Game::RegisterEffectComponents();
        world_.AddSystem(&physics_);
        GamePlay::totalBlocksBuilt = 0;
        GamePlay::levelsCleared = 0;
        GamePlay::devBuild = false;
        engine::Time::SetTimeScale(1.0f);
    }
    void TearDown() override {
        world_.RemoveSystem(&physics_);
        world_.RemoveSystem(assetStore_.get());
        FlowFixture::TearDown();
    }

    // The stage table of the shipped game with its colours (model ids 1, 2, 3 ... as shipped).
    static void ShippedTables() {
        using namespace Quillon::Library;
        StageInfoListDataManager::CreateInstance()->Init(ReadShipped("Static/StageInfoList.json"));
        RandomStageListDataManager::CreateInstance()->Init(ReadShipped("Static/RandomStageList.json"));
        ColorGroupListDataManager::CreateInstance()->Init(ReadShipped("Static/ColorGroupList.json"));
        ColorInfoListDataManager::CreateInstance()->Init(ReadShipped("Static/ColorInfoList.json"));
    }

    // The main camera with the orbit camera, and the main process object with the controller.
    GamePlay* MakeGamePlay(bool rebornMode = false) {
        ShippedTables();
        SceneObject* cam = world_.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        camera_ = cam->AddComponent<CameraRotationAround>();
        camera_->radius = -10;
        camera_->xAngle = 30;
        camera_->endCutPositionSmall = {6, 8, -10};
        camera_->endCutLookAtPositonSmall = {0, 2, 0};

        SceneObject* main = world_.CreateObject("MainProcess");
        {
            World::Batch batch(world_);
            SceneObject* models = world_.CreateObject("Models", &main->GetTransform());
            models->SetActive(false);
            models->AddComponent<MeshFilter>()->SetSharedMesh(assetStore_->Load<Mesh>("Mesh/Cube"));
            manager_ = main->AddComponent<Quillon::Library::MainProcessManager>();
            gp_ = main->AddComponent<GamePlay>();
            gp_->arrMeshName = {"Cube"};
            gp_->arrModels = {models};
            gp_->arrBlockEffect = {"Effect_Cube"};
            gp_->materialWireframe = assetStore_->Load<Material>("Material/Level/Wireframe");
            gp_->materialGround = assetStore_->Load<Material>("Material/Level/Ground");
            gp_->materialBackground = assetStore_->Load<Material>("Material/Level/Background");
            gp_->materialWall = assetStore_->Load<Material>("Material/Level/Wall");
            gp_->rebornMode = rebornMode;
            gp_->maxLevel = Quillon::Library::StageInfoListDataManager::Instance()->Count();
            gp_->randomLevelMax = Quillon::Library::RandomStageListDataManager::Instance()->Count();
            firework_ = main->AddComponent<Firework>();
            firework_->SetEnabled(false);
        }
        blockMaterial_ = assetStore_->Load<Material>("Material/Block/Coral");
        return gp_;
    }

    // Until the title; then the effect set a level load preloads.
    void ToMenu() {
        RunUntil("MENU");
        for (const char* e : Quillon::Game::EffectManager::EFFECT_NAMES)
            Quillon::Game::EffectManager::Instance()->PreloadEffect(Quillon::Game::EffectManager::EFFECT_PATH, e);
    }

    // Reads the data folder (level archives) from `dataRoot` instead of the shipped one.
    // Background loads finish in the next frame (no worker threads), so the frames a load takes do
    // not depend on the machine.
    void UseDataFolder(const std::string& dataRoot) {
        world_.RemoveSystem(assetStore_.get());
        AssetSettings settings;
        settings.workerThreads = 0;
        assetStore_.reset();
        assetStore_ = std::make_unique<AssetStore>(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources", dataRoot, settings);
        RegisterRenderAssetKinds(*assetStore_);
        RegisterAnimationAssetKinds(*assetStore_);
        EnsureUiAssetLoaders(*assetStore_);
        RegisterAudioLoaders(*assetStore_);
        world_.AddSystem(assetStore_.get());
    }

    // ---------------------------------------------------------------- levels in code
    SceneObject* NewLevel(const std::string& name = "level_test", float lowY = 0.0f) {
        batch_.emplace(world_);
        SceneObject* root = world_.CreateObject(name);
        root->AddComponent<Level>()->lowY = lowY;
        return root;
    }
    SceneObject* Piece(SceneObject* parent, const std::string& name, bool finishEffect = false) {
        SceneObject* o = world_.CreateObject(name, &parent->GetTransform());
        o->AddComponent<BlockGroup>()->playFinishEffect = finishEffect;
        return o;
    }
    SceneObject* Block(SceneObject* parent, Vector3 position, const std::string& name = "") {
        SceneObject* b = world_.CreateObject(name.empty() ? "b" + std::to_string(++blockNames_) : name, &parent->GetTransform());
        b->SetTag("BlockObject");
        b->GetTransform().SetLocalPosition(position);
        b->AddComponent<MeshFilter>()->SetSharedMesh(assetStore_->Load<Mesh>("Mesh/Cube"));
        b->AddComponent<MeshRenderer>()->SetSharedMaterial(blockMaterial_);
        b->AddComponent<BoxCollider>()->SetIsTrigger(true);
        b->AddComponent<BlockObject>();
        b->AddComponent<BlockAction>();
        return b;
    }
    // Places the tree built since NewLevel as the controller's level: creation hooks run now, then
    // the blocks are registered, as the load routine does.
    Level* Place(SceneObject* root) {
        batch_.reset();
        gp_->cameraRotationAround = camera_;
        gp_->levelGo = root;
        gp_->level = root->GetComponent<Level>();
        gp_->level->Init();
        return gp_->level;
    }

    // The shipped builder at `position`, as the load routine places it.
    PlayerController* Builder(Vector3 position) {
        auto prefab = assetStore_->Load<Prefab>(GamePlay::PLAYER_PATH);
        if (!prefab) return nullptr;
        gp_->playerGo = prefab->Instantiate(world_);
        gp_->playerController = gp_->playerGo->GetComponentInChildren<PlayerController>(true);
        gp_->playerController->SetPosition(position);
        gp_->weatherVaneGo = gp_->playerController->weatherVane;
        if (gp_->weatherVaneGo) gp_->weatherVaneGo->SetActive(false);
        return gp_->playerController;
    }

    // Frames of `dt` until `done` holds; how many it took (max + 1 when it never did).
    int FramesUntil(const std::function<bool()>& done, float dt, int max = 200) {
        for (int i = 1; i <= max; ++i) {
            Frame(dt);
            if (done()) return i;
        }
        return max + 1;
    }

    // Starts play on the placed level (the main process in START_GAME).
    void Play() {
        gp_->StartGame();
        RunUntil("START_GAME");
    }

    // The instances the level's renderer draws in the wireframe and in the blocks' own material.
    int Wireframe() const { return Instances(gp_->materialWireframeID); }
    int Built() const { return Instances(blockMaterial_->GetInstanceId()); }
    int Instances(int32_t material) const {
        int n = 0;
        if (!gp_->level) return 0;
        for (auto* mesh : gp_->level->gpuInstance->MeshGroups())
            if (auto* g = mesh->FindMaterialGroup(material)) n += static_cast<int>(g->mapData.size());
        return n;
    }
    // Played effects of a name that are out of their pool now.
    int LiveEffects(const std::string& name) const {
        auto* em = Quillon::Game::EffectManager::GetCurrentInstance();
        if (!em || !em->effectRoot) return 0;
        int n = 0;
        for (Transform* c : em->effectRoot->GetTransform().Children())
            if (c->Owner().ActiveSelf() && c->Owner().Name().rfind(name, 0) == 0) ++n;
        return n;
    }

    PhysicsWorld physics_;
    GamePlay* gp_ = nullptr;
    CameraRotationAround* camera_ = nullptr;
    Firework* firework_ = nullptr;
    std::shared_ptr<Material> blockMaterial_;

private:
    std::optional<World::Batch> batch_;
    int blockNames_ = 0;
};

}  // namespace gameplaytest
