// The level controller: loads a level (sounds, the scene-size bounds object, the level archive,
// colours, the builder, the effect set) over several frames behind the loading screen, counts
// blocks as built and detects completion, shows the hint pointer after a while without building
// (and at all times, at the nearest, once only the last blocks remain: LastBlocksGuide),
// throttles the building sounds, colours the level's shared materials and revives the builder in
// revive mode. It sits on the main process's object of the main scene and is the hub through which
// the level, the builder and the camera find each other (GamePlay::Instance()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IdMap.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/flow/GamePlayBase.h"
#include "game/ui/AlbumTextureMap.h"

namespace engine {
class Prefab;
class PrefabBuild;
}  // namespace engine

class Level;
class LevelSetting;
class PlayerController;
class CameraRotationAround;
class BlockGroup;
class Firework;
struct BlockData;

class GamePlay : public Quillon::Library::GamePlayBase {
public:
    static constexpr const char* audioPress = "Sound/press_01";
    static constexpr const char* audioSelect = "Sound/select_01";
    static constexpr const char* ALBUM_UI = "UIAlbum";
    static constexpr const char* BOUNDS_PATH = "Prefab/Level/Common/{0}";
    static constexpr const char* PLAYER_PATH = "Prefab/Character/PlayerObject";
    // The time the level's placing takes in each frame of its load.
    static constexpr double LEVEL_SLICE_SECONDS = 0.010;

    GamePlay();

    // The stored controller while it lives, else the first one in the loaded scenes, else a new one
    // on an object named "(singleton)GamePlay".
    static GamePlay* Instance();
    // The stored controller without finding or making one.
    static GamePlay* GetCurrentInstance();

    int maxLevelIndex = 1;
    std::vector<std::string> arrMeshName;
    std::vector<engine::SceneObject*> arrModels;
    std::vector<std::shared_ptr<engine::Mesh>> arrMeshs;
    std::vector<int32_t> arrMeshsID;
    std::vector<std::string> arrBlockEffect;
    std::shared_ptr<engine::Material> materialWireframe;
    int32_t materialWireframeID = 0;
    std::shared_ptr<engine::Material> materialGround, materialBackground, materialWall;
    float gravity = -300.0f;
    float weatherVaneTipTime = 3.0f;
    bool rebornMode = false;
    int maxSoundCount = 1;

    engine::SceneObject* levelGo = nullptr;
    Level* level = nullptr;
    LevelSetting* levelSetting = nullptr;
    engine::SceneObject* playerGo = nullptr;
    PlayerController* playerController = nullptr;
    CameraRotationAround* cameraRotationAround = nullptr;
    std::string sceneSize = "S";
    int colorGroupID = 0;

    engine::IdMap<BlockGroup*> mapBlockIDToBlockGroup;
    std::vector<int32_t> listIncCurrentBlock;

    engine::SceneObject* weatherVaneGo = nullptr;
    float weatherVaneTime = 0;
    BlockData* weatherVaneBlockData = nullptr;
    int32_t lastWeatherVaneBlockDataID = 0;
    bool firstCube = false;

    int soundCount = 0;
    float soundTime = 0;
    float soundInterval = 0.03f;
    std::string audiotPath = "Sound/";
    std::vector<std::string> blockAudios{"block01", "block02", "block03", "block04", "block05"};
    int blockAudiosIndex = 0;
    std::vector<std::string> audios{"complete", "play_again", "play_again", "lose_01", "win", "Fireworks01", "Fireworks02", "Fireworks03"};

    Firework* firework = nullptr;
    // The album pictures of cleared levels (the album and result screens fill and read it).
    Quillon::Library::AlbumTextureMap& mapAlbumTextures;

    // Blocks counted as built since the program started, and levels cleared (the run's summary).
    static inline int totalBlocksBuilt = 0;
    static inline int levelsCleared = 0;
    // The developer switch: every few frames of play, build the unbuilt block nearest the builder.
    static inline bool devBuild = false;
    static inline int devBuildEveryFrames = 2;

    // GamePlayBase
    void Load(std::function<void()> doneCallback) override;
    void Unload() override;
    void StartGame() override;
    void PauseGame() override {}
    void OnGameOver(const std::any& obj) override;
    void OnGameClear(const std::any& obj) override;
    void OnNextLevel(const std::any& obj) override;
    void OnRestart(const std::any& obj) override;
    int LevelProgress() const override;
    void ShowFirework(bool enable) override;
    bool EndCutFinished() const override;
    int CurrentBlocks() const override;
    int TotalBlocks() const override;
    // CONTINUE after a death once at least half the level is built, once per attempt (a load of
    // the level, RETRY included, is a new attempt); never in revive mode, which revives every time.
    bool CanContinue() const override;
    bool ContinueLevel() override;

    int GetModelIndex(const engine::Mesh* mesh) const;
    void AddBlockGroupToFastMap(int32_t blockObjectInstanceID, BlockGroup* blockGroup);
    void PushIncCurrentBlock(int32_t blockInstanceID);
    void UpdateIncCurrentBlock();
    void SetMaterials();
    static void SetMaterialColor4(engine::Material* material, int colorUp, int colorLeft, int colorRihgt, int colorLow);
    static void SetMaterialColor4(engine::Material* material, engine::Color colorUp, engine::Color colorLeft,
                                  engine::Color colorRihgt, engine::Color colorLow);
    void UpdateWeatherVane();
    // Turns the hint pointer toward its target, level with itself.
    void AimWeatherVane();
    // Takes the hint pointer down (and forgets its target) if it is up.
    void HideWeatherVane();
    // Where the builder looks when a level starts or it comes back: the middle of the model.
    engine::Vector3 LevelCentre() const;
    // The builder's silhouette where something still stands between it and the camera (what the
    // see-through cone leaves): a fill in its vest's orange and a white outline around it.
    engine::Color builderHiddenFill{1.0f, 0.48f, 0.22f, 0.6f};
    engine::Color builderHiddenOutline{1.0f, 1.0f, 1.0f, 1.0f};
    float builderHiddenOutlineWidth = 0.05f;
    // At a death every moving deadly object of the level stops where it is (its movers, and those
    // of the pieces it rides, are switched off), so the one that killed never slides over the
    // fallen builder on the failure screen; a revive sets them going again.
    void FreezeHazards();
    void ThawHazards();
    // The movers FreezeHazards switched off, by id (the level may destroy them meanwhile).
    const std::vector<engine::InstanceId>& FrozenHazards() const { return frozenHazards_; }

    // The bounds object's name for a scene size, and the level file for a model id.
    static std::string BoundsName(const std::string& size);
    static std::string LevelFileName(int modelId);
    static std::string LevelRelativePath(int modelId);
    // Whether the load routine is running.
    bool IsLoading() const { return loading_; }

    static void Reflect(engine::TypeBuilder<GamePlay>& t);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    // The level load, its steps in the order it runs them (GamePlayLoad.cpp).
    engine::Routine LoadRoutine(std::function<void()> doneCallback);
    // What this load has placed so far, which a failed load takes down.
    struct LoadedParts {
        engine::SceneObject* playArea = nullptr;  // until it goes under the level
        engine::SceneObject* level = nullptr;
        engine::SceneObject* builder = nullptr;
        bool builderTried = false;  // the builder's step ran (its fields are this load's)
    };
    void ShowLoadingScreen();
    void PreloadSound(const std::string& name);
    int ChooseLevel();
    // The bounds object of the scene size, with the level's LevelSetting.
    void PlacePlayArea(const std::shared_ptr<engine::Prefab>& prefab, LoadedParts& parts);
    // The level's build from its archive; none (said why) when the archive or template is unusable.
    std::unique_ptr<engine::PrefabBuild> OpenLevel(int modelId);
    void LogNoTemplate(int modelId) const;
    bool PlaceLevel(int modelId, engine::SceneObject* root, LoadedParts& parts);
    bool RegisterBlocks(int modelId);
    void PlaceBuilder(const std::shared_ptr<engine::Prefab>& prefab, LoadedParts& parts);
    // The builder has its PlayerController and every part it plays with (says what is missing).
    bool BuilderComplete();
    void PutBuilderAtStart();
    // The hint pointer hidden, the camera following the builder round the model.
    void AimHintAndCamera();
    void ShowPlayScreen();
    // The one way out of a failed load: takes down what it placed, then LoadFailed.
    void AbandonLoad(LoadedParts& parts, bool levelAtFault = true);
    // Brings the builder back at the start after `settle` seconds of the fallen builder.
    engine::Routine RebornRoutine(float settle);
    void PlayAudios();
    void DevBuildStep();
    // A level that could not be placed: tell the player and go on with the next stage (a fixed
    // level goes back to the title); when every stage failed in a row, the error screen. What is
    // not the level's fault (the builder's asset) goes back to the title.
    void LoadFailed(bool levelAtFault = true);

    // Marks every material of the placed level (its objects, platforms, moving pieces, walls) as
    // one the camera's see-through cone may thin: what stands between the camera and the builder
    // is thinned whatever it is; the builder's own materials are never marked.
    void MarkLevelSeeThrough();
    // Gives the builder's parts the silhouette drawn where something still covers them.
    void OutlineBuilder();
    // Keeps the silhouette's floor at the builder's feet; off in the end flight.
    void FollowBuilderFloor();
    std::vector<engine::MeshRenderer*> outlinedParts_;

    bool loading_ = false;
    int devFrames_ = 0;
    int skippedInARow_ = 0;
    bool continueUsed_ = false;  // CONTINUE taken in this attempt  // levels that failed to load since the last one that loaded
    std::vector<engine::InstanceId> frozenHazards_;
    engine::RoutineHandle loadRoutine_;
    static inline GamePlay* _instance = nullptr;
    static inline engine::InstanceId _instanceId = 0;
};
