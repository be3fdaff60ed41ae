/*
 * Builds a playable main scene in code and steps it frame by frame, so that tests can inspect the
 * level, its blocks and its effects. SetUp prepares component types, physics and the asset store;
 * MakeGamePlay loads from that store and fills gp_, camera_ and blockMaterial_, which the later
 * helpers use. A level built by hand goes through NewLevel, Piece, Block and Place in that order,
 * with one world batch held open from NewLevel to Place, and Play then starts it.
 */
#include "GameplayFixture.h"

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace gameplaytest {

std::string ReadShipped(const std::string& relative) {
    std::ifstream in(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources/" + relative);
    // A file that cannot be opened gives an empty string, not an exception: nothing is inserted,
    // and str() stays empty.
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GameplayFixture::GameplayFixture() = default;
GameplayFixture::~GameplayFixture() = default;

void GameplayFixture::SetUp() {
    FlowFixture::SetUp();
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    UseDataFolder(std::string(WIREBUILD_SOURCE_DIR) + "/assets/data");
    RegisterGameplayComponents();
    Quillon::Library::RegisterTweenComponents();
    RegisterTitleScreenComponents();
    Quillon::Game::RegisterEffectComponents();
    world_.AddSystem(&physics_);
    // These values are static and outlive the fixture, so without the reset a count or time scale
    // left by one test would carry into the next.
    GamePlay::totalBlocksBuilt = 0;
    GamePlay::levelsCleared = 0;
    GamePlay::devBuild = false;
    engine::Time::SetTimeScale(1.0f);
}

void GameplayFixture::TearDown() {
    // physics_ is a member of this class and is destroyed before the inherited world_, so the
    // world has to let go of it here.
    world_.RemoveSystem(&physics_);
    world_.RemoveSystem(assetStore_.get());
    FlowFixture::TearDown();
}

void GameplayFixture::ShippedTables() {
    using namespace Quillon::Library;
    StageInfoListDataManager::CreateInstance()->Init(ReadShipped("Static/StageInfoList.json"));
    RandomStageListDataManager::CreateInstance()->Init(ReadShipped("Static/RandomStageList.json"));
    ColorGroupListDataManager::CreateInstance()->Init(ReadShipped("Static/ColorGroupList.json"));
    ColorInfoListDataManager::CreateInstance()->Init(ReadShipped("Static/ColorInfoList.json"));
}

GamePlay* GameplayFixture::MakeGamePlay(bool rebornMode) {
    // The tables come first because maxLevel and randomLevelMax are taken from their counts
    // further down.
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
        // The batch holds back the creation hooks until this scope closes, so the controller's
        // fields are filled in before its hooks run.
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
        // Switched off while the batch is still open, so it is already disabled when the hooks
        // run.
        firework_->SetEnabled(false);
    }
    // Block gives this one material to the blocks it makes and Built() counts by its instance id,
    // so it must be loaded before either is used.
    blockMaterial_ = assetStore_->Load<Material>("Material/Block/Coral");
    return gp_;
}

void GameplayFixture::ToMenu() {
    RunUntil("MENU");
    for (const char* e : Quillon::Game::EffectManager::EFFECT_NAMES)
        Quillon::Game::EffectManager::Instance()->PreloadEffect(Quillon::Game::EffectManager::EFFECT_PATH, e);
}

void GameplayFixture::UseDataFolder(const std::string& dataRoot) {
    // The old store leaves the world before it is freed, otherwise the world would keep a pointer
    // to a dead system. The new one joins only after its loaders are registered. A blockMaterial_
    // loaded earlier still belongs to the old store, so switch folders before MakeGamePlay.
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

SceneObject* GameplayFixture::NewLevel(const std::string& name, float lowY) {
    // Calling this again before Place closes the earlier batch first, because emplace destroys the
    // value it replaces.
    batch_.emplace(world_);
    SceneObject* root = world_.CreateObject(name);
    root->AddComponent<Level>()->lowY = lowY;
    return root;
}

SceneObject* GameplayFixture::Piece(SceneObject* parent, const std::string& name, bool finishEffect) {
    SceneObject* o = world_.CreateObject(name, &parent->GetTransform());
    o->AddComponent<BlockGroup>()->playFinishEffect = finishEffect;
    return o;
}

SceneObject* GameplayFixture::Block(SceneObject* parent, Vector3 position, const std::string& name) {
    // Only unnamed blocks advance the counter: unnamed, "Shared", unnamed gives b1, Shared, b2. It
    // runs on across levels within one fixture.
    SceneObject* b = world_.CreateObject(name.empty() ? "b" + std::to_string(++blockNames_) : name, &parent->GetTransform());
    b->SetTag("BlockObject");
    // Relative to the parent: under an unrotated, unscaled piece at {4, 0, 0}, a block at {0, -5,
    // 0} ends up at {4, -5, 0}.
    b->GetTransform().SetLocalPosition(position);
    b->AddComponent<MeshFilter>()->SetSharedMesh(assetStore_->Load<Mesh>("Mesh/Cube"));
    b->AddComponent<MeshRenderer>()->SetSharedMaterial(blockMaterial_);
    b->AddComponent<BoxCollider>()->SetIsTrigger(true);
    b->AddComponent<BlockObject>();
    b->AddComponent<BlockAction>();
    return b;
}

Level* GameplayFixture::Place(SceneObject* root) {
    batch_.reset();
    gp_->cameraRotationAround = camera_;
    gp_->levelGo = root;
    // root must be the object NewLevel returned, since its Level component is used at once.
    gp_->level = root->GetComponent<Level>();
    gp_->level->Init();
    return gp_->level;
}

PlayerController* GameplayFixture::Builder(Vector3 position) {
    auto prefab = assetStore_->Load<Prefab>(GamePlay::PLAYER_PATH);
    // When the prefab does not load, gp_ keeps its previous player, so check the result before
    // using it.
    if (!prefab) return nullptr;
    gp_->playerGo = prefab->Instantiate(world_);
    gp_->playerController = gp_->playerGo->GetComponentInChildren<PlayerController>(true);
    gp_->playerController->SetPosition(position);
    gp_->weatherVaneGo = gp_->playerController->weatherVane;
    if (gp_->weatherVaneGo) gp_->weatherVaneGo->SetActive(false);
    return gp_->playerController;
}

int GameplayFixture::FramesUntil(const std::function<bool()>& done, float dt, int max) {
    for (int i = 1; i <= max; ++i) {
        // The frame runs before the test, so a condition that already holds still costs one frame
        // and returns 1. With max 200, success in the last frame gives 200 and failure 201.
        Frame(dt);
        if (done()) return i;
    }
    return max + 1;
}

void GameplayFixture::Play() {
    gp_->StartGame();
    RunUntil("START_GAME");
}

int GameplayFixture::Instances(int32_t material) const {
    int n = 0;
    if (!gp_->level) return 0;
    // Sums over the mesh groups: 4 instances with one mesh and 2 with another give 6, and a group
    // without the material adds nothing.
    for (auto* mesh : gp_->level->gpuInstance->MeshGroups())
        if (auto* g = mesh->FindMaterialGroup(material)) n += static_cast<int>(g->mapData.size());
    return n;
}

int GameplayFixture::LiveEffects(const std::string& name) const {
    auto* em = Quillon::Game::EffectManager::GetCurrentInstance();
    if (!em || !em->effectRoot) return 0;
    int n = 0;
    for (Transform* c : em->effectRoot->GetTransform().Children())
        if (c->Owner().ActiveSelf() && c->Owner().Name().rfind(name, 0) == 0) ++n;
    return n;
}

}  // namespace gameplaytest
