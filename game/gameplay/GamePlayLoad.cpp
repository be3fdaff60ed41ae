// Loading a level: the loading screen goes up, the level's sounds, the play area for its scene
// size, the level itself placed a slice at a time, its blocks, its colours, the builder at the
// start, the hint pointer and the camera, the effects; then the play screen. A step that finds
// something missing says what and gives the load up through one path, which takes down whatever
// this load had placed and tells the player (GamePlay::LoadFailed).
#include "game/gameplay/GamePlay.h"

#include <fmt/format.h>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuild.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/LevelSetting.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/AudioResourcePool.h"
#include "game/services/EffectManager.h"
#include "game/services/LocalizationManager.h"
#include "game/services/ResourceAsyncLoader.h"
#include "game/ui/UIManager.h"

using Quillon::Game::EffectManager;
using Quillon::Library::ResourceAsyncLoader;
using Quillon::Library::UIManager;

namespace {

// What the log names: the player's own level's file and template when one is being loaded, else
// the stage's.
std::string LoadedArchive(const std::string& designed) {
    const std::optional<GamePlay::OwnLevel>& own = GamePlay::ChosenOwnLevel();
    return own ? own->archive : designed;
}
std::string LoadedTemplate(const std::string& designed) {
    const std::optional<GamePlay::OwnLevel>& own = GamePlay::ChosenOwnLevel();
    return own ? own->templateName : designed;
}

void ResetLocal(engine::SceneObject* o) {
    engine::Transform& t = o->GetTransform();
    t.SetLocalPositionAndRotation({0, 0, 0}, engine::Quaternion::Identity());
    t.SetLocalScale({1, 1, 1});
}

// Shown over the loading screen of the load after a level was skipped.
constexpr const char* LEVEL_SKIP_NOTICE = "A level could not be loaded; it was skipped";
constexpr int LEVEL_SKIP_NOTICE_ID = 40512;  // its row in the text table

}  // namespace

engine::Routine GamePlay::LoadRoutine(std::function<void()> doneCallback) {
    loading_ = true;
    ShowLoadingScreen();

    for (const std::string& name : audios) {
        PreloadSound(audiotPath + name);
        co_await engine::EndOfFrame{};
    }
    for (const std::string& name : blockAudios) {
        PreloadSound(audiotPath + name);
        co_await engine::EndOfFrame{};
    }
    blockAudiosIndex = 0;

    const int modelId = ChooseLevel();
    LoadedParts parts;

    std::shared_ptr<engine::Prefab> playArea;
    co_await ResourceAsyncLoader::Instance()->LoadCoroutine(
        fmt::format(BOUNDS_PATH, BoundsName(sceneSize)),
        [&playArea](std::shared_ptr<engine::Asset> a) { playArea = std::dynamic_pointer_cast<engine::Prefab>(a); });
    PlacePlayArea(playArea, parts);

    // Placed a slice at a time, the loading screen drawing between the slices (a level of a
    // hundred thousand blocks takes a few hundred milliseconds). Stopping this routine drops the
    // build and whatever it had placed.
    std::unique_ptr<engine::PrefabBuild> build = OpenLevel(modelId);
    if (!build) {
        AbandonLoad(parts);
        co_return;
    }
    while (!build->Step(LEVEL_SLICE_SECONDS)) co_await engine::NextFrame{};
    if (!PlaceLevel(modelId, build->Root(), parts) || !RegisterBlocks(modelId)) {
        AbandonLoad(parts);
        co_return;
    }
    co_await engine::EndOfFrame{};
    // The registration and the colours take a frame each, so the loading screen keeps moving at
    // the end of a large level's load too; a fixed-step run colours the level in the frame it was
    // placed in, as it always has.
    if (engine::AssetStore* store = engine::AssetStore::Current(); store && !store->Settings().completeNextFrame)
        co_await engine::NextFrame{};

    SetMaterials();
    co_await engine::EndOfFrame{};

    std::shared_ptr<engine::Prefab> builder;
    co_await ResourceAsyncLoader::Instance()->LoadCoroutine(
        PLAYER_PATH, [&builder](std::shared_ptr<engine::Asset> a) { builder = std::dynamic_pointer_cast<engine::Prefab>(a); });
    PlaceBuilder(builder, parts);
    co_await engine::EndOfFrame{};
    // A builder without its parts cannot play: that is no fault of the level.
    if (!BuilderComplete()) {
        AbandonLoad(parts, false);
        co_return;
    }
    PutBuilderAtStart();
    co_await engine::EndOfFrame{};

    AimHintAndCamera();

    for (const char* effect : EffectManager::EFFECT_NAMES) {
        EffectManager::Instance()->PreloadEffect(EffectManager::EFFECT_PATH, effect);
        co_await engine::EndOfFrame{};
    }

    ShowPlayScreen();
    if (doneCallback) {
        doneCallback();
        co_await engine::EndOfFrame{};
        UIManager::Instance()->HideLoadingUI();
    }
}

void GamePlay::ShowLoadingScreen() {
    UIManager* ui = UIManager::Instance();
    ui->ShowLoadingUI();
    // The load after a skip: the notice goes over the loading screen, which would hide it.
    if (skippedInARow_ > 0)
        ui->ShowSystemInfo(Quillon::Library::LocalizationManager::Localized(LEVEL_SKIP_NOTICE_ID, LEVEL_SKIP_NOTICE));
}

void GamePlay::PreloadSound(const std::string& name) {
    auto* pool = Quillon::Game::AudioResourcePool::Instance();
    if (pool->Has(name)) return;
    // A sound the game cannot find is said once here; it is cached as none and stays silent after.
    pool->Create(name, nullptr, [&name](Quillon::Game::AudioResourcePool::Clip clip) {
        if (!clip) engine::Log::Error("[GamePlay] the sound {0} is missing; the level plays without it", name);
    });
}

int GamePlay::ChooseLevel() {
    int modelId = levelIndex;
    if (const std::optional<OwnLevel> own = ChosenOwnLevel()) {
        sceneSize = own->size;
        colorGroupID = own->colorGroupID;
    } else if (!useLevelIndex) {
        GetCurrentLevel(modelId, sceneSize, colorGroupID);
    }
    return modelId;
}

void GamePlay::PlacePlayArea(const std::shared_ptr<engine::Prefab>& prefab, LoadedParts& parts) {
    const std::string path = fmt::format(BOUNDS_PATH, BoundsName(sceneSize));
    levelSetting = nullptr;
    if (!prefab) {
        engine::Log::Error("[GamePlay] the bounds object {0} could not be loaded", path);
        return;
    }
    parts.playArea = prefab->Instantiate(Owner().GetWorld());
    parts.playArea->SetActive(true);
    parts.playArea->GetTransform().SetPosition({0, 0, 0});
    ResetLocal(parts.playArea);
    levelSetting = parts.playArea->GetComponentInChildren<LevelSetting>(true);
    if (!levelSetting) engine::Log::Error("[GamePlay] {0}: the bounds object has no LevelSetting", path);
}

std::unique_ptr<engine::PrefabBuild> GamePlay::OpenLevel(int modelId) {
    // The player's own level (an imported model) comes from its file in the player's folder.
    const std::optional<OwnLevel> own = ChosenOwnLevel();
    const std::string relative = own ? own->archive : LevelRelativePath(modelId);
    engine::AssetStore* store = engine::AssetStore::Current();
    std::unique_ptr<engine::AssetArchive> archive =
        !store ? nullptr : own ? engine::AssetArchive::Open(own->archive, store->Settings(), store) : store->OpenArchive(relative);
    if (!archive) {
        engine::Log::Error("Failed to load AssetBundle! {0}", relative);
        return nullptr;
    }
    // The build holds the document's text, so the archive closes at once.
    auto build = engine::PrefabBuild::FromArchive(*archive, own ? own->templateName : LevelFileName(modelId), Owner().GetWorld());
    archive->Close();
    // The archive has logged what is wrong with the template.
    if (!build) LogNoTemplate(modelId);
    return build;
}

void GamePlay::LogNoTemplate(int modelId) const {
    engine::Log::Error("[GamePlay] {0}: the archive holds no usable template {1}", LoadedArchive(LevelRelativePath(modelId)),
                       LoadedTemplate(LevelFileName(modelId)));
}

bool GamePlay::PlaceLevel(int modelId, engine::SceneObject* root, LoadedParts& parts) {
    levelGo = root;
    if (!levelGo) {
        LogNoTemplate(modelId);
        return false;
    }
    const std::string name = LoadedTemplate(LevelFileName(modelId));
    engine::Log::Info("LoadAsset : {0} done", name);
    parts.level = levelGo;
    levelGo->SetActive(true);
    levelGo->GetTransform().SetPosition({0, 0, 0});
    ResetLocal(levelGo);
    level = levelGo->GetComponent<Level>();
    if (!level) {
        engine::Log::Error("[GamePlay] {0}: the level template {1} has no Level on its root", LoadedArchive(LevelRelativePath(modelId)), name);
        return false;
    }
    levelGo->SetName(LevelName());
    if (parts.playArea) {
        // The play area goes with the level from here on.
        parts.playArea->GetTransform().SetParent(&levelGo->GetTransform(), false);
        ResetLocal(parts.playArea);
        parts.playArea = nullptr;
    }
    return true;
}

bool GamePlay::RegisterBlocks(int modelId) {
    level->Init();
    // A level without any blocks would be cleared by doing nothing.
    if (level->totalBlocks <= 0) {
        engine::Log::Error("[GamePlay] {0}: the level {1} has no blocks to build", LoadedArchive(LevelRelativePath(modelId)),
                           LoadedTemplate(LevelFileName(modelId)));
        return false;
    }
    MarkLevelSeeThrough();
    return true;
}

void GamePlay::PlaceBuilder(const std::shared_ptr<engine::Prefab>& prefab, LoadedParts& parts) {
    if (prefab) {
        playerGo = prefab->Instantiate(Owner().GetWorld());
        playerGo->SetActive(true);
        parts.builder = playerGo;
    } else {
        engine::Log::Error("[GamePlay] the player object {0} could not be loaded", PLAYER_PATH);
    }
    parts.builderTried = true;
}

bool GamePlay::BuilderComplete() {
    playerController = playerGo ? playerGo->GetComponentInChildren<PlayerController>(true) : nullptr;
    if (playerGo && !playerController) engine::Log::Error("[GamePlay] {0} has no PlayerController", PLAYER_PATH);
    if (!playerController) return false;
    const std::string missing = playerController->DescribeMissing();
    if (missing.empty()) return true;
    engine::Log::Error("[GamePlay] {0} lacks {1}", PLAYER_PATH, missing);
    return false;
}

void GamePlay::PutBuilderAtStart() {
    OutlineBuilder();
    ResetLocal(&playerController->Owner());
    playerController->SetPosition(level->GetStartPositon());
    playerController->FaceTowards(LevelCentre());
}

void GamePlay::AimHintAndCamera() {
    // The hint pointer stays hidden until the builder stands still long enough to need it.
    weatherVaneGo = playerController->weatherVane;
    if (weatherVaneGo) weatherVaneGo->SetActive(false);
    firstCube = false;
    if (cameraRotationAround) {
        cameraRotationAround->SetEnabled(true);
        cameraRotationAround->orbiterObject = &playerController->Owner();
        engine::Bounds model;
        cameraRotationAround->SetPlayFootprint(level->ModelBounds(model) ? &model : nullptr);
        cameraRotationAround->UpdatePosition();
    }
}

void GamePlay::ShowPlayScreen() {
    engine::World::ReleaseUnusedAssets();
    UIManager* ui = UIManager::Instance();
    ui->ShowUI(Quillon::Library::Main_PlayGame::UIGamePlayName);
    ui->HideLoadingUI();
    loading_ = false;
    skippedInARow_ = 0;
}

void GamePlay::AbandonLoad(LoadedParts& parts, bool levelAtFault) {
    engine::World& world = Owner().GetWorld();
    if (parts.builderTried) {
        if (parts.builder) world.DestroyImmediate(parts.builder);
        playerGo = nullptr;
        playerController = nullptr;
    }
    if (parts.level) world.DestroyImmediate(parts.level);
    if (parts.playArea) world.DestroyImmediate(parts.playArea);
    parts = {};
    levelGo = nullptr;
    level = nullptr;
    levelSetting = nullptr;
    LoadFailed(levelAtFault);
}
