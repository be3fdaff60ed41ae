// A level in play, built in code from the game's real parts: the main process and the level
// controller GamePlay on one object (driven to START_GAME), a main camera with the orbit camera, the
// physics and input services, a Level with a ground, blocks placed by the test, and the builder as
// the player asset lays it out (body, collider, magnet child, shoot point, hint pointer). Frames are
// one fixed step long (0.02 s) unless a test says otherwise, so "a step" and "a frame" agree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/app/RenderAssetKinds.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/Magnet.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"
#include "support/FlowFixture.h"

namespace playtest {

using engine::Vector3;
using State = Quillon::Library::MainProcessState;

constexpr float STEP = 0.02f;

class PlayFixture : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        RegisterGameplayComponents();
        engine::RegisterRenderAssetKinds(*assetStore_);
        engine::InputOptions o;
        o.useDevices = false;
        input_ = std::make_unique<engine::Input>(o);
        world_.AddSystem(input_.get());
        physics_ = std::make_unique<engine::PhysicsWorld>();
        world_.AddSystem(physics_.get());
        world_.GetClock().fixedDeltaTime = STEP;

        // The game's sounds go through an audio manager with its sound player, as the main scene has.
        audio_ = std::make_unique<engine::AudioEngine>();
        world_.AddSystem(audio_.get());
        engine::SceneObject* am = world_.CreateObject("AudioManager");
        {
            engine::World::Batch batch(world_);
            audioManager_ = am->AddComponent<Quillon::Game::AudioManager>();
            audioManager_->soundPlayer = world_.CreateObject("Sound", &am->GetTransform())->AddComponent<engine::AudioSource>();
            audioManager_->uiSoundPlayer = world_.CreateObject("UI", &am->GetTransform())->AddComponent<engine::AudioSource>();
        }

        engine::SceneObject* camObject = world_.CreateObject("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        camera_ = camObject->AddComponent<CameraRotationAround>();

        flowtest::MakeTables(3, 2);
        engine::SceneObject* main = world_.CreateObject("MainProcess");
        {
            engine::World::Batch batch(world_);
            manager_ = main->AddComponent<Quillon::Library::MainProcessManager>();
            gameplay_ = main->AddComponent<GamePlay>();
        }
        cube_ = engine::Mesh::CreatePrimitive("Cube");
        material_ = std::make_shared<engine::Material>(nullptr, "Block");
        gameplay_->arrMeshs = {cube_};
        gameplay_->arrMeshsID = {cube_->GetInstanceId()};
        gameplay_->materialWireframe = material_;
        gameplay_->materialWireframeID = material_->GetInstanceId();
        gameplay_->cameraRotationAround = camera_;
        // The flying copy of every block (the shipped effect).
        gameplay_->arrBlockEffect = {"Effect_Cube"};
        Quillon::Game::EffectManager::Instance()->PreloadEffect(Quillon::Game::EffectManager::EFFECT_PATH, "Effect_Cube");
        GameTriggerManager::Instance();

        levelObject_ = world_.CreateObject("level_test");
        level_ = levelObject_->AddComponent<Level>();
        gameplay_->level = level_;
        RunUntil("MENU");
    }
    void TearDown() override {
        world_.RemoveSystem(physics_.get());
        world_.RemoveSystem(audio_.get());
        world_.RemoveSystem(input_.get());
        FlowFixture::TearDown();
    }

    // ------------------------------------------------------------ building the level

    engine::SceneObject* AddGround(Vector3 center = {0, -0.5f, 0}, Vector3 size = {40, 1, 40}) {
        engine::SceneObject* g = world_.CreateObject("Ground", &levelObject_->GetTransform());
        g->SetTag(GameTriggerManager::GroundTagName);
        g->GetTransform().SetPosition(center);
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        return g;
    }
    // A block as the level assets carry it: mesh, renderer, collider, BlockObject, BlockAction.
    engine::SceneObject* AddBlock(Vector3 p, const std::string& name = "b") {
        engine::SceneObject* b = world_.CreateObject(name, &levelObject_->GetTransform());
        b->SetTag(GameTriggerManager::BlockObjectTagName);
        b->GetTransform().SetPosition(p);
        engine::World::Batch batch(world_);
        b->AddComponent<engine::MeshFilter>()->SetSharedMesh(cube_);
        b->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material_);
        b->AddComponent<engine::BoxCollider>();
        b->AddComponent<BlockObject>();
        b->AddComponent<BlockAction>();
        blocks_.push_back(b);
        return b;
    }
    // Registers the blocks; one more far away keeps the level from being complete by itself.
    void InitLevel(bool withFarBlock = true) {
        if (withFarBlock) AddBlock({200, 0.5f, 200}, "far");
        level_->Init();
    }

    // The builder as the player asset lays it out; standing at `at` (its centre, feet 0.5 lower).
    PlayerController* AddBuilder(Vector3 at = {0, 0.5f, 0}, float magnetRadius = 1.0f) {
        engine::SceneObject* p = world_.CreateObject("PlayerObject");
        p->SetTag(GameTriggerManager::PlayerTagName);
        p->GetTransform().SetPosition(at);
        engine::World::Batch batch(world_);
        auto* body = p->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* capsule = p->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.0f);
        engine::SceneObject* m = world_.CreateObject("Magnet", &p->GetTransform());
        auto* range = m->AddComponent<engine::CapsuleCollider>();
        range->SetIsTrigger(true);
        range->SetHeight(2.0f);
        m->AddComponent<Magnet>();
        engine::SceneObject* shoot = world_.CreateObject("shoot", &p->GetTransform());
        shoot->GetTransform().SetLocalPosition({0, 0.5f, 0.3f});
        engine::SceneObject* vane = world_.CreateObject("weatherVane", &p->GetTransform());
        auto* pc = p->AddComponent<PlayerController>();
        pc->initGravityLength = magnetRadius;
        pc->shoot = shoot;
        pc->weatherVane = vane;
        pc->enableAxisSteering = false;
        builder_ = pc;
        gameplay_->playerController = pc;
        gameplay_->playerGo = p;
        return pc;
    }

    // ------------------------------------------------------------ flow

    void Play() {
        manager_->ChangeState(State::START_GAME);
        Frames(2);
        ASSERT_TRUE(gameplay_->isPlaying());
    }
    void Frames(int n, double dt = STEP) { FlowFixture::Frames(n, dt); }
    void Frame(double dt = STEP) { FlowFixture::Frame(dt); }

    engine::Input& In() { return *input_; }
    Vector3 BuilderPosition() const { return builder_->GetTransform().Position(); }
    int StartedBlocks() const {
        int n = 0;
        for (engine::SceneObject* b : blocks_)
            if (b->GetComponent<BlockAction>()->isAniPlay) ++n;
        return n;
    }

    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::AudioEngine> audio_;
    Quillon::Game::AudioManager* audioManager_ = nullptr;
    CameraRotationAround* camera_ = nullptr;
    GamePlay* gameplay_ = nullptr;
    engine::SceneObject* levelObject_ = nullptr;
    Level* level_ = nullptr;
    PlayerController* builder_ = nullptr;
    std::shared_ptr<engine::Mesh> cube_;
    std::shared_ptr<engine::Material> material_;
    std::vector<engine::SceneObject*> blocks_;
};

}  // namespace playtest
