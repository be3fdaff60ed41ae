/*
 * Takes a level from loading through play to unloading, on top of GamePlayBase. Load clears what
 * the last level left and starts the loading routine; LoadFailed decides where the game goes when
 * that does not succeed. In play, finished blocks arrive as ids through PushIncCurrentBlock, and
 * OnUpdate counts them, swaps their look, tells their pieces and reports the clear once the count
 * equals the total. After a death RebornRoutine can put the builder back at the start with the
 * built blocks kept. Unload destroys the level and the builder and then drops the pointers into
 * them, which is why the per-frame methods test those pointers first.
 */
#include "game/gameplay/GamePlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/core/EventManager.h"
#include "game/data/StaticTables.h"
#include "game/flow/MainProcessManager.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/LastBlocksGuide.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/LevelObjectPath.h"
#include "game/gameplay/LevelSetting.h"
#include "game/gameplay/PlayerController.h"
#include "game/geometry/GpuReflush.h"
#include "game/library/TransformAnimation.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EffectManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::MainProcessManager;
using Quillon::Library::UIManager;
using State = MainProcessManager::State;

namespace {

// What the game shows the player when a level cannot be placed: a fixed level (the developer
// option) goes back to the title with this; in the level sequence the next load says it skipped.
constexpr const char* LEVEL_LOAD_NOTICE = "This level could not be loaded";
// Its row in the text table.
constexpr int LEVEL_LOAD_NOTICE_ID = 40511;
// The table whose levels are played in order (named on the error screen when none loads).
constexpr const char* STAGE_TABLE = "Static/StageInfoList";

}  // namespace

GamePlay::GamePlay() : mapAlbumTextures(Quillon::Library::MapAlbumTextures()) {
    randomColorMax = 3;
    displayLevel = 1;
}

void GamePlay::Reflect(engine::TypeBuilder<GamePlay>& t) {
    t.Base<GamePlayBase>()
        .Field("maxLevelIndex", &GamePlay::maxLevelIndex)
        .Field("arrMeshName", &GamePlay::arrMeshName)
        .Field("arrModels", &GamePlay::arrModels)
        .Field("arrBlockEffect", &GamePlay::arrBlockEffect)
        .Field("materialWireframe", &GamePlay::materialWireframe)
        .Field("materialGround", &GamePlay::materialGround)
        .Field("materialBackground", &GamePlay::materialBackground)
        .Field("materialWall", &GamePlay::materialWall)
        .Field("gravity", &GamePlay::gravity)
        .Field("weatherVaneTipTime", &GamePlay::weatherVaneTipTime)
        .Field("rebornMode", &GamePlay::rebornMode)
        .Field("maxSoundCount", &GamePlay::maxSoundCount)
        .Field("sceneSize", &GamePlay::sceneSize)
        .Field("colorGroupID", &GamePlay::colorGroupID);
}

// ---------------------------------------------------------------- the singleton

GamePlay* GamePlay::GetCurrentInstance() {
    // The static pointer can outlast the object behind it. The stored id is looked up in the
    // current world and the result compared with the pointer, so a controller that went with its
    // world gives null here and not a dangling pointer.
    if (!_instance || _instanceId == 0) return nullptr;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || world->FindComponent(_instanceId) != static_cast<engine::Component*>(_instance)) return nullptr;
    return _instance;
}

GamePlay* GamePlay::Instance() {
    // Tries the registered controller, then the first active one in the world, and creates one
    // only when both fail. Code that must not bring a controller into being, such as a callback
    // during teardown, has to use GetCurrentInstance.
    if (GamePlay* live = GetCurrentInstance()) return live;
    _instance = nullptr;
    _instanceId = 0;
    engine::World& world = engine::World::Current();
    GamePlay* found = world.FindFirstActive<GamePlay>();
    if (!found) found = world.CreateObject("(singleton)GamePlay")->AddComponent<GamePlay>();
    _instance = found;
    _instanceId = found->GetInstanceId();
    return found;
}

// ---------------------------------------------------------------- creation

void GamePlay::OnCreate() {
    GamePlayBase::OnCreate();
    // A second controller does not displace a live one; the first to be created stays registered.
    if (!GetCurrentInstance()) {
        _instance = this;
        _instanceId = GetInstanceId();
    }
    if (!useLevelIndex) levelIndex = 0;
    arrMeshs.clear();
    arrMeshsID.clear();
    for (engine::SceneObject* model : arrModels) {
        auto* filter = model ? model->GetComponent<engine::MeshFilter>() : nullptr;
        std::shared_ptr<engine::Mesh> mesh = filter ? filter->SharedMesh() : nullptr;
        if (!mesh) engine::Log::Error("[GamePlay] model {0} of arrModels has no mesh", arrMeshs.size());
        // A model without a mesh still takes its place, as a null mesh with id 0. Block model
        // indices are used directly on arrMeshs, so leaving the entry out would shift all the
        // later ones.
        arrMeshs.push_back(mesh);
        arrMeshsID.push_back(mesh ? mesh->GetInstanceId() : 0);
    }
    materialWireframeID = materialWireframe ? materialWireframe->GetInstanceId() : 0;
    // Unbuilt blocks are part of the model the builder is seen through (Level marks the rest).
    if (materialWireframe) materialWireframe->SetFloat("_SeeThrough", 1.0f);
    if (auto* physics = engine::PhysicsWorld::CurrentOrNull()) physics->SetGravity({0, gravity, 0});
    firework = GetComponent<Firework>();
    if (!GetComponent<LastBlocksGuide>()) Owner().AddComponent<LastBlocksGuide>();
    // The callback looks the controller and its level up on each call and captures nothing, so it
    // can stay registered while levels come and go. Between levels it answers null.
    Quillon::Library::GpuReflush::SetInstanceSource([] {
        GamePlay* gp = GetCurrentInstance();
        return gp && gp->level && gp->level->gpuInstance ? gp->level->gpuInstance.get() : nullptr;
    });
}

void GamePlay::OnDestroy() {
    GamePlayBase::OnDestroy();
    // Only the registered controller clears the registration; destroying a spare one must leave
    // the live one reachable.
    if (_instance == this) {
        _instance = nullptr;
        _instanceId = 0;
    }
}

// ---------------------------------------------------------------- names

std::string GamePlay::BoundsName(const std::string& size) {
    if (size == "S") return "SmallBounds";
    if (size == "M") return "MidBounds";
    // Any size other than "S" and "M", an empty one included, ends up here.
    return "LargeBounds";
}

std::string GamePlay::LevelFileName(int modelId) {
    // Three digits are a minimum width: 7 becomes "Level_007" and 1234 becomes "Level_1234",
    // before the lower-casing gives "level_007" and "level_1234". The lambda takes an unsigned
    // char because tolower is undefined for negative char values.
    std::string name = fmt::format("Level_{0:03}", modelId);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string GamePlay::LevelRelativePath(int modelId) {
#if defined(__ANDROID__)
    const char* platform = "Android/";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    const char* platform = "iOS/";
#else
    const char* platform = "Standalone/";
#endif
    // Only the file name is lower case, the folders keep their capitals: model 7 on Android gives
    // "Android/Level/level_007.ab". That matters on file systems that tell case apart.
    return std::string(platform) + "Level/" + LevelFileName(modelId) + ".ab";
}

int GamePlay::GetModelIndex(const engine::Mesh* mesh) const {
    if (!mesh) return 0;
    const std::string& name = mesh->Name();
    // The first entry that the mesh name begins with wins, so where one entry is the beginning of
    // another the longer one must stand earlier in arrMeshName. Empty entries are passed over
    // because they would match every name. The result 0 means the first entry, no match or no mesh
    // alike.
    for (size_t i = 0; i < arrMeshName.size(); ++i)
        if (!arrMeshName[i].empty() && name.rfind(arrMeshName[i], 0) == 0) return static_cast<int>(i);
    return 0;
}

void GamePlay::AddBlockGroupToFastMap(int32_t blockObjectInstanceID, BlockGroup* blockGroup) {
    // emplace leaves an existing entry alone, so the first piece to claim a block keeps it.
    // Registering the same pair again is harmless and not reported.
    auto [it, added] = mapBlockIDToBlockGroup.emplace(blockObjectInstanceID, blockGroup);
    if (!added && it->second != blockGroup) {
        engine::SceneObject* block = Owner().GetWorld().FindObject(blockObjectInstanceID);
        engine::Log::Error("{0}: a block in two pieces ({1} and {2}); it counts for {1} only",
                           block ? LevelObjectPath(*block) : std::to_string(blockObjectInstanceID),
                           LevelObjectPath(it->second->Owner()), LevelObjectPath(blockGroup->Owner()));
    }
}

// Only queues the id; the count changes when OnUpdate next reaches UpdateIncCurrentBlock during
// play. Duplicates are not filtered, so a block has to be pushed exactly once.
void GamePlay::PushIncCurrentBlock(int32_t blockInstanceID) { listIncCurrentBlock.push_back(blockInstanceID); }

// ---------------------------------------------------------------- loading

void GamePlay::Load(std::function<void()> doneCallback) {
    // The one Continue belongs to a loaded level, so it becomes available again here.
    continueUsed_ = false;
    engine::Camera* cam = engine::Camera::Main();
    cameraRotationAround = cam ? cam->GetComponent<CameraRotationAround>() : nullptr;
    if (cameraRotationAround) {
        // With these cleared EndCutFinished answers false again; left set, the next clear would
        // count its camera flight as over before it had begun.
        cameraRotationAround->endCutTime = 0;
        cameraRotationAround->hasEndCutMoveEnd = false;
        cameraRotationAround->endCutLerp = false;
    } else {
        engine::Log::Warning("[GamePlay] the main camera has no CameraRotationAround; the camera stays where it is");
    }
    weatherVaneTime = 0;
    weatherVaneBlockData = nullptr;
    lastWeatherVaneBlockDataID = 0;
    mapBlockIDToBlockGroup.clear();
    listIncCurrentBlock.clear();
    if (useLevelIndex) {
        maxLevel = maxLevelIndex;
    } else {
        auto* stages = Quillon::Library::StageInfoListDataManager::Instance();
        auto* randoms = Quillon::Library::RandomStageListDataManager::Instance();
        // Without its table a count is 0. LoadFailed adds the two counts to know after how many
        // failures in a row every place has been tried.
        maxLevel = stages ? stages->Count() : 0;
        randomLevelMax = randoms ? randoms->Count() : 0;
    }
    // A load still under way is stopped first, so that two routines never fill the same level
    // fields side by side.
    if (loading_) StopRoutine(loadRoutine_);
    loadRoutine_ = StartRoutine(LoadRoutine(std::move(doneCallback)));
}

// Ends in one of three ways: back to the title with a notice, a fatal stop once every place has
// failed, or on to the next place and a new load.
void GamePlay::LoadFailed(bool levelAtFault) {
    loading_ = false;
    UIManager* ui = UIManager::Instance();
    ui->HideLoadingUI();
    isEndGame = false;
    // The banner came with the load; nothing it belonged to is on screen now.
    EventManager::Notify(QnEventType::ADS_CLOSE_ALL);
    // The builder's own asset fails for every level alike: no other level would load either.
    if (useLevelIndex || ChosenOwnLevel() || !levelAtFault) {
        skippedInARow_ = 0;
        // An own level that does not load is let go: the title's PLAY goes on with the sequence.
        if (ChosenOwnLevel() && levelAtFault) ChooseOwnLevel(std::nullopt);
        ui->ShowSystemInfo(Quillon::Library::LocalizationManager::Localized(LEVEL_LOAD_NOTICE_ID, LEVEL_LOAD_NOTICE));
        if (mainProcessManager) mainProcessManager->ChangeState(State::MENU);
        return;
    }
    // Every place of the sequence failed in a row: no level of the tables can be played.
    if (++skippedInARow_ >= std::max(1, maxLevel + randomLevelMax)) {
        // This failure is already in the count. With 20 levels and 5 random stages the 25th
        // failure in a row gets here; with both tables empty max makes it the first.
        if (engine::Application* app = engine::Application::Current())
            app->FailFatal(app->ResourcesRoot() + "/" + STAGE_TABLE + ".json",
                           fmt::format("none of its {0} levels and {1} random stages can be loaded", maxLevel, randomLevelMax));
        else if (mainProcessManager)
            mainProcessManager->ChangeState(State::MENU);
        skippedInARow_ = 0;
        return;
    }
    engine::Log::Warning("[GamePlay] {0} is skipped; the game goes on with the next stage", LogLevelName());
    // The place has to move on before LOAD is entered, or the new load would take up the level
    // that has just failed.
    SkipLevel();
    if (mainProcessManager) mainProcessManager->ChangeState(State::LOAD);
}

void GamePlay::Unload() {
    weatherVaneGo = nullptr;
    // The rockets come from the level's effect set, which goes now: whatever path leaves the level
    // (back to the title too), the launcher stops with it.
    ShowFirework(false);
    // The routine is stopped before the level and builder go, so it cannot resume and work on
    // destroyed objects.
    if (loading_) {
        StopRoutine(loadRoutine_);
        loading_ = false;
    }
    GamePlayBase::Unload();
    UIManager* ui = UIManager::Instance();
    ui->HideUI(ALBUM_UI);
    ui->HideUI(Quillon::Library::Main_PlayGame::UIGamePlayName);
    engine::World& world = Owner().GetWorld();
    if (levelGo) {
        world.DestroyImmediate(levelGo);
        levelGo = nullptr;
    }
    // These are raw pointers to the renderers of the builder destroyed just below, and
    // FollowBuilderFloor writes through them every frame.
    outlinedParts_.clear();
    if (playerGo) {
        world.DestroyImmediate(playerGo);
        playerGo = nullptr;
    }
    // Nothing of the level may be reached through the controller once it is gone.
    level = nullptr;
    levelSetting = nullptr;
    playerController = nullptr;
    weatherVaneBlockData = nullptr;
    frozenHazards_.clear();
    mapBlockIDToBlockGroup.clear();
    listIncCurrentBlock.clear();
    if (cameraRotationAround) {
        // RebornRoutine points the camera at the builder's object, which is gone by now, so the
        // pointer must not stay behind for the camera's next step.
        cameraRotationAround->orbiterObject = nullptr;
        // Whatever comes next (the title, or the loading screen before the next level's own
        // placement), it starts from the scene's camera, not the pose the level left.
        cameraRotationAround->ReturnToRestPose();
    }
}

// ---------------------------------------------------------------- the attempt

void GamePlay::StartGame() {
    soundCount = 0;
    GamePlayBase::StartGame();
}

void GamePlay::OnGameOver(const std::any& obj) {
    // The camera component stays off until RebornRoutine switches it on again for the revived
    // builder.
    if (cameraRotationAround) cameraRotationAround->SetEnabled(false);
    HideWeatherVane();
    if (!rebornMode) {
        GamePlayBase::OnGameOver(obj);
        return;
    }
    // In reborn mode the base's handling of the death is left out: play pauses, and the builder is
    // revived after a second to take in the fall.
    PauseGame();
    StartRoutine(RebornRoutine(1.0f));
}

bool GamePlay::CanContinue() const {
    // Reborn mode revives by itself, so it offers no Continue. isEndGame must be set because a
    // Continue only makes sense once the attempt is over; RebornRoutine clears it.
    if (rebornMode || continueUsed_ || !isEndGame || !level || !playerController) return false;
    // At least half of the blocks must stand. Doubling avoids the rounding of an integer division:
    // of 7 blocks, 3 are too few (6 < 7) and 4 are enough (8 >= 7). The test for a total above 0
    // keeps an empty level from passing as 0 >= 0.
    return level->totalBlocks > 0 && level->currentBlocks * 2 >= level->totalBlocks;
}

bool GamePlay::ContinueLevel() {
    if (!CanContinue()) return false;
    // Set before the routine starts, so a second press during the revive is refused by
    // CanContinue.
    continueUsed_ = true;
    engine::Log::Info("[GamePlay] Continue from {0}/{1} blocks", level->currentBlocks, level->totalBlocks);
    UIManager* ui = UIManager::Instance();
    ui->HideUI(Quillon::Library::Main_GameOver::UIGameOverName);
    ui->ShowUI(Quillon::Library::Main_PlayGame::UIGamePlayName);
    // The failure screen has shown the fall already: the revive starts at once.
    StartRoutine(RebornRoutine(0.0f));
    return true;
}

engine::Routine GamePlay::RebornRoutine(float settle) {
    if (settle > 0.0f) co_await engine::WaitSeconds{settle};
    // Unload may have run during the wait and cleared both pointers, so they are tested after it
    // and not before.
    if (!level || !playerController) co_return;
    engine::Vector3 p = level->GetStartPositon();
    playerController->Reset(p);
    // The turn the builder died with is wiped before FaceTowards gives it the new one.
    playerController->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    playerController->FaceTowards(LevelCentre());
    if (weatherVaneGo) weatherVaneGo->SetActive(false);
    firstCube = false;
    isEndGame = false;
    ThawHazards();
    // Comes after the builder has been moved: UpdatePosition places the camera at once, and run
    // earlier it would frame the spot of the death.
    if (cameraRotationAround) {
        cameraRotationAround->SetEnabled(true);
        cameraRotationAround->orbiterObject = &playerController->Owner();
        cameraRotationAround->UpdatePosition();
    }
    // The builder is hidden for the second in which the effect plays at the start position, then
    // shown again as play starts.
    playerController->Owner().SetActive(false);
    EffectManager::Instance()->PlayEffect("Effect_BP_31_R", p);
    AudioManager::Instance()->PlaySound("Sound/play_again");
    co_await engine::WaitSeconds{1.0f};
    // Another second has passed in which the level may have been left, so the pointer is tested
    // once more.
    if (!playerController) co_return;
    playerController->Owner().SetActive(true);
    if (mainProcessManager) mainProcessManager->ChangeState(State::START_GAME);
    EventManager::Notify(QnEventType::GAMETIME_START);
}

void GamePlay::OnGameClear(const std::any& obj) {
    GamePlayBase::OnGameClear(obj);
    levelsCleared += 1;
    if (playerController) playerController->StopAnimation();
    // The flight set off at the moment of completion, a second ago: starting it again would
    // stop it in mid-air and ease it out once more.
    if (cameraRotationAround && !cameraRotationAround->EndFlightUnderWay()) cameraRotationAround->StartEndCut();
    soundCount = 0;
}

void GamePlay::OnNextLevel(const std::any& obj) {
    ShowFirework(false);
    soundCount = 0;
    GamePlayBase::OnNextLevel(obj);
}

void GamePlay::OnRestart(const std::any& obj) {
    ShowFirework(false);
    soundCount = 0;
    GamePlayBase::OnRestart(obj);
}

// The cast drops the fraction, so a progress of 0.996 shows as 99 and 100 waits for a full 1.
int GamePlay::LevelProgress() const { return level ? static_cast<int>(level->GetLevelProgress() * 100.0f) : 0; }

void GamePlay::ShowFirework(bool enable) {
    if (firework) firework->SetEnabled(enable);
}

bool GamePlay::EndCutFinished() const {
    // Without the camera component there is no flight to wait for, and answering false would keep
    // the clear screen waiting for good.
    return !cameraRotationAround || cameraRotationAround->EndCutFinished();
}

int GamePlay::CurrentBlocks() const { return level ? level->currentBlocks : 0; }
int GamePlay::TotalBlocks() const { return level ? level->totalBlocks : 0; }

// ---------------------------------------------------------------- every frame

void GamePlay::OnUpdate() {
    // Runs ahead of the isPlaying test because the outline has to follow the builder, or be
    // hidden, after the attempt has ended too.
    FollowBuilderFloor();
    if (!isPlaying()) {
        if (isEndGame) HideWeatherVane();
        return;
    }
    UpdateWeatherVane();
    // Counting comes before the comparison below, so the clear is reported in the same frame as
    // the last block. That comparison asks for equality, so ids must be counted once each: a
    // duplicate could take the count from 9 to 11, past a total of 10.
    UpdateIncCurrentBlock();
    if (level && level->totalBlocks == level->currentBlocks) {
        GameTriggerManager::Instance()->On_GAME_CLEAR(nullptr);
        // The celebration starts with the last block, not with the screen that follows.
        ShowFirework(true);
    }
    PlayAudios();
    if (devBuild) DevBuildStep();
}

void GamePlay::DevBuildStep() {
    // The frame counter stands still once the attempt is over. With devBuildEveryFrames at 5, each
    // fifth frame of play builds a block; without a builder the nearest is measured from the
    // origin.
    if (isEndGame || ++devFrames_ < devBuildEveryFrames) return;
    devFrames_ = 0;
    engine::Vector3 from = playerController ? playerController->GetTransform().Position() : engine::Vector3{};
    BlockAction::BuildNearest(from);
}

void GamePlay::UpdateIncCurrentBlock() {
    if (listIncCurrentBlock.empty() || !level) return;
    // Nothing called from this loop may push onto listIncCurrentBlock: push_back can reallocate
    // the vector being walked, and the clear at the end would drop the new id uncounted.
    for (int32_t key : listIncCurrentBlock) {
        // Counted before the lookup, so an id that turns out to be unregistered still counts and
        // cannot keep the level from being completed.
        level->currentBlocks += 1;
        totalBlocksBuilt += 1;
        BlockData* d = level->GetBlocks(key);
        BlockObject* b = d ? d->blockObject : nullptr;
        if (!b) {
            engine::Log::Warning("[GamePlay] block {0} was counted but is not registered", key);
            continue;
        }
        // The block's own object goes dark; from here the instanced renderer draws it, switched
        // below from the wireframe to the block's own material.
        b->Owner().SetActive(false);
        const int index = b->modelIndex();
        // A block without a material of its own (an asset error named when it was made) stays drawn
        // in the wireframe.
        if (level->gpuInstance && b->materialBackup() && index >= 0 && index < static_cast<int>(arrMeshs.size()))
            level->gpuInstance->ModifyMaterial(arrMeshs[index], b->materialBackup(), &b->Owner(), materialWireframeID);
        // Blocks that belong to no piece have no entry. A piece is told last, when the block is
        // counted and has its built look, because its final block can bring the whole piece alive.
        auto it = mapBlockIDToBlockGroup.find(key);
        if (it != mapBlockIDToBlockGroup.end()) it->second->RemoveHideBlock(key);
    }
    listIncCurrentBlock.clear();
}

void GamePlay::UpdateWeatherVane() {
    if (!level) return;
    if (isEndGame) {
        // The attempt is over (a death or the clear): a hint left up would point on over the
        // failure screen or the end flight.
        HideWeatherVane();
        return;
    }
    weatherVaneTime += engine::Time::DeltaTime();
    if (level->InLastBlocks() && weatherVaneGo && playerController) {
        // The last few blocks: the pointer stays up, whatever the player does, and aims at the
        // nearest of them.
        weatherVaneBlockData = level->NearestNoActionBlock(playerController->GetTransform().Position(),
                                                           std::numeric_limits<float>::infinity());
        if (!weatherVaneBlockData) {
            HideWeatherVane();
            return;
        }
        if (!weatherVaneGo->ActiveSelf()) weatherVaneGo->SetActive(true);
        AimWeatherVane();
        return;
    }
    if (weatherVaneTime >= weatherVaneTipTime) {
        // The target is chosen only as the pointer appears and kept while it is up, so the pointer
        // does not hop between blocks from frame to frame.
        if (weatherVaneGo && !weatherVaneGo->ActiveSelf()) {
            weatherVaneGo->SetActive(true);
            // The block of the last hint is asked for first. Another is taken only when that gives
            // nothing, and its key is remembered, so repeated hints keep to one block.
            weatherVaneBlockData = level->GetNoActionBlocks(lastWeatherVaneBlockDataID);
            if (!weatherVaneBlockData) {
                weatherVaneBlockData = level->GetAnyNoActionBlockData();
                if (weatherVaneBlockData && weatherVaneBlockData->blockObject)
                    lastWeatherVaneBlockDataID = weatherVaneBlockData->blockObject->Key();
            }
            firstCube = true;
        }
        AimWeatherVane();
    } else {
        HideWeatherVane();
    }
}

void GamePlay::AimWeatherVane() {
    if (!weatherVaneGo || !weatherVaneBlockData || !weatherVaneBlockData->blockObject) return;
    engine::Transform& vane = weatherVaneGo->GetTransform();
    engine::Vector3 target = weatherVaneBlockData->blockObject->GetTransform().Position();
    // Levelling the target with the pointer leaves a purely horizontal turn, however high the
    // block is.
    target.y = vane.Position().y;
    // A block straight above or below leaves no direction to look in once levelled, so the pointer
    // keeps its turn. The limit is on the squared length and stands for a distance of 0.000001.
    if ((target - vane.Position()).SqrMagnitude() > 1e-12f) vane.LookAt(target, engine::Vector3::Up());
}

engine::Vector3 GamePlay::LevelCentre() const {
    // The point the orbit camera turns about is the model's middle.
    return cameraRotationAround ? cameraRotationAround->orbiterCenter : engine::Vector3{};
}

void GamePlay::FreezeHazards() {
    if (!levelGo) return;
    std::vector<GameTrigger*> triggers;
    levelGo->GetComponentsInChildren(triggers, false);
    std::vector<Quillon::Library::TransformAnimation*> movers;
    for (GameTrigger* t : triggers) {
        if (t->triggerType != GameTriggerManager::TriggerType::DIE) continue;
        // Its own movers and those of every piece it rides on, up to the level's root.
        for (engine::Transform* at = &t->GetTransform(); at && &at->Owner() != levelGo; at = at->Parent()) {
            movers.clear();
            at->Owner().GetComponents(movers);
            for (auto* m : movers)
                if (m->IsEnabled()) {
                    // Only movers that were running are stopped and noted, so ThawHazards does not
                    // start one that was off beforehand. It also keeps the list free of
                    // duplicates: a piece carrying two deadly triggers is met twice, but the
                    // second time its mover is already off.
                    m->SetEnabled(false);
                    frozenHazards_.push_back(m->GetInstanceId());
                }
        }
    }
}

void GamePlay::ThawHazards() {
    engine::World& world = Owner().GetWorld();
    // The movers are kept as ids because a piece may be destroyed while they are frozen; a lookup
    // that finds nothing is passed over.
    for (engine::InstanceId id : frozenHazards_)
        if (engine::Component* c = world.FindComponent(id)) c->SetEnabled(true);
    frozenHazards_.clear();
}

void GamePlay::MarkLevelSeeThrough() {
    if (!levelGo) return;
    std::vector<engine::MeshRenderer*> renderers;
    levelGo->GetComponentsInChildren(renderers, true);
    const engine::Material* last = nullptr;
    auto mark = [&last](const std::shared_ptr<engine::Material>& m) {
        // Neighbouring renderers often share a material, and remembering the previous one skips
        // such runs cheaply. A material that comes up again later is caught by the value test
        // below, which avoids a second write.
        if (!m || m.get() == last) return;
        last = m.get();
        if (m->GetFloat("_SeeThrough", 0.0f) < 0.5f) m->SetFloat("_SeeThrough", 1.0f);
    };
    for (engine::MeshRenderer* r : renderers) {
        mark(r->sharedMaterial);
        for (const auto& m : r->subMeshMaterials) mark(m);
    }
}

void GamePlay::OutlineBuilder() {
    if (!playerController) return;
    engine::Transform* model = playerController->GetTransform().Find("Model");
    if (!model) return;
    std::vector<engine::MeshRenderer*> parts;
    model->Owner().GetComponentsInChildren(parts, true);
    // The list is rebuilt from nothing, so calling this again for a new builder leaves no parts of
    // the former one in it.
    outlinedParts_.clear();
    for (engine::MeshRenderer* r : parts) {
        if (r->sharedMaterial && r->sharedMaterial->IsTransparent()) continue;
        r->hiddenOutlineWidth = builderHiddenOutlineWidth;
        outlinedParts_.push_back(r);
    }
    // Sets the floor and colours at once, so the parts do not wait for the next OnUpdate to get
    // them.
    FollowBuilderFloor();
}

void GamePlay::FollowBuilderFloor() {
    if (!playerController || outlinedParts_.empty()) return;
    // The ground under its feet covers their soles; it is not what hides the builder.
    const float floor = playerController->GetTransform().Position().y + 0.05f;
    // The end flight shows the finished model whole, with the builder wherever it stood.
    const bool shown = !isEndGame || playerController->IsDead();
    for (engine::MeshRenderer* r : outlinedParts_) {
        r->hiddenFloor = floor;
        // Hiding works through fully transparent colours and leaves the width from OutlineBuilder
        // alone, so the outline is back as soon as shown is true again, for instance after a
        // revive.
        r->hiddenFill = shown ? builderHiddenFill : engine::Color{0, 0, 0, 0};
        r->hiddenOutline = shown ? builderHiddenOutline : engine::Color{0, 0, 0, 0};
    }
}

void GamePlay::HideWeatherVane() {
    if (weatherVaneGo && weatherVaneGo->ActiveSelf()) {
        weatherVaneGo->SetActive(false);
        // The target is forgotten but lastWeatherVaneBlockDataID is kept, so the next hint chooses
        // anew and can still return to the same block.
        weatherVaneBlockData = nullptr;
    }
}

void GamePlay::PlayAudios() {
    if (soundCount <= 0) return;
    // Queued sounds are spaced by at least soundInterval, however many blocks finish together. The
    // clock runs only while something is queued.
    if (soundTime < soundInterval) {
        soundTime += engine::Time::DeltaTime();
        return;
    }
    soundTime = 0;
    const std::string name = audiotPath + blockAudios[static_cast<size_t>(blockAudiosIndex)];
    // The index moves on between picking the name and playing it, so the channel is one ahead of
    // the sound: of three sounds the last, at index 2, plays on channel 0. Successive sounds still
    // get different channels. blockAudios must not be empty, since the name is read without a
    // test.
    blockAudiosIndex += 1;
    if (blockAudiosIndex >= static_cast<int>(blockAudios.size())) blockAudiosIndex = 0;
    AudioManager::Instance()->PlaySoundChannel(name, blockAudiosIndex);
    soundCount -= 1;
}

// ---------------------------------------------------------------- colours

void GamePlay::SetMaterials() {
    auto* groups = Quillon::Library::ColorGroupListDataManager::Instance();
    Quillon::Library::ColorGroupListData g;
    // When the table or the group's row is missing, the materials and the ambient light keep the
    // colours they have.
    if (!groups || !groups->TryGetValue(colorGroupID, g)) return;
    auto* palette = Quillon::Library::ColorInfoListDataManager::Instance();
    if (!palette) return;
    if (materialGround) materialGround->SetColor(palette->GetColor(g.GroundColor));
    SetMaterialColor4(materialBackground.get(), g.BackgroundColorUp, g.BackgroundColorLeft, g.BackgroundColorRight, g.BackgroundColorBottom);
    SetMaterialColor4(materialWall.get(), g.WallColorUp, g.WallColorLeft, g.WallColorRight, g.WallColorLow);
    // The group holds a single ambient colour, which is what the flat mode uses, so the mode is
    // set together with it.
    engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Flat);
    engine::RenderSettings::SetAmbientLight(palette->GetColor(g.AmbientColor));
}

void GamePlay::SetMaterialColor4(engine::Material* material, int colorUp, int colorLeft, int colorRihgt, int colorLow) {
    auto* palette = Quillon::Library::ColorInfoListDataManager::Instance();
    if (!palette) return;
    // The numbers are palette entries, turned into colours here; the overload below does the
    // writing and accepts a null material.
    SetMaterialColor4(material, palette->GetColor(colorUp), palette->GetColor(colorLeft), palette->GetColor(colorRihgt),
                      palette->GetColor(colorLow));
}

void GamePlay::SetMaterialColor4(engine::Material* material, engine::Color colorUp, engine::Color colorLeft,
                                 engine::Color colorRihgt, engine::Color colorLow) {
    if (!material) return;
    // Each of the three faces gets its own main colour, while the one low colour is written to all
    // three, so they meet in the same tone.
    material->SetColor("_ColorUP", colorUp);
    material->SetColor("_ColorUP_Low", colorLow);
    material->SetColor("_ColorLeft", colorLeft);
    material->SetColor("_ColorLeft_Low", colorLow);
    material->SetColor("_ColorRight", colorRihgt);
    material->SetColor("_ColorRight_Low", colorLow);
}
