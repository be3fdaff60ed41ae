/*
 * Builds a small playable level in code and leaves its pieces to the tests. SetUp brings up the
 * services, the main process and an empty level, then runs frames to MENU. A test next adds ground
 * and blocks, registers them through InitLevel, places the builder and calls Play. The level, the
 * block list and the builder pointer are shared by these steps, so blocks meant for the first
 * registration must exist before InitLevel.
 */
#include "PlayFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace playtest {

PlayFixture::PlayFixture() = default;
PlayFixture::~PlayFixture() = default;

void PlayFixture::SetUp() {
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
        // Both players are assigned inside the batch's scope, as part of the manager's
        // construction.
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
    // The mesh and its id sit at the same index in two parallel lists. AddBlock uses this same
    // cube and material, so the blocks match what the controller holds.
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

// The world holds raw pointers to systems this fixture owns. Derived members are destroyed before
// inherited ones, so without the removal the world would outlive systems it still lists.
void PlayFixture::TearDown() {
    world_.RemoveSystem(physics_.get());
    world_.RemoveSystem(audio_.get());
    world_.RemoveSystem(input_.get());
    FlowFixture::TearDown();
}

// With the defaults the top face lies at -0.5 + 1/2 = 0, level with the feet of a builder centred
// at 0.5.
engine::SceneObject* PlayFixture::AddGround(Vector3 center, Vector3 size) {
    engine::SceneObject* g = world_.CreateObject("Ground", &levelObject_->GetTransform());
    g->SetTag(GameTriggerManager::GroundTagName);
    g->GetTransform().SetPosition(center);
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    return g;
}

engine::SceneObject* PlayFixture::AddBlock(Vector3 p, const std::string& name) {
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

// The far block also joins blocks_, so after twelve AddBlock calls the list has thirteen entries
// and its last one is the far block. A block added later needs its own registration with the
// level.
void PlayFixture::InitLevel(bool withFarBlock) {
    if (withFarBlock) AddBlock({200, 0.5f, 200}, "far");
    level_->Init();
}

PlayerController* PlayFixture::AddBuilder(Vector3 at, float magnetRadius) {
    engine::SceneObject* p = world_.CreateObject("PlayerObject");
    p->SetTag(GameTriggerManager::PlayerTagName);
    p->GetTransform().SetPosition(at);
    // The batch lasts until the return, so the controller's fields are set before its
    // initialisation uses them. A magnetRadius of 2 then becomes both the magnet's gravityLength
    // and its collider radius; only the height is set here.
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
    // Relative to the builder: unrotated at (0, 0.5, 0), the point is at (0, 1, 0.3) in the world.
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

// A failed assertion here ends only this helper, and the calling test carries on.
void PlayFixture::Play() {
    manager_->ChangeState(State::START_GAME);
    Frames(2);
    ASSERT_TRUE(gameplay_->isPlaying());
}

// This is a running total, so tests subtract successive readings: 5 and then 10 means five new
// starts.
int PlayFixture::StartedBlocks() const {
    int n = 0;
    for (engine::SceneObject* b : blocks_)
        if (b->GetComponent<BlockAction>()->isAniPlay) ++n;
    return n;
}

}  // namespace playtest
