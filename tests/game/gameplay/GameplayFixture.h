// The main scene's gameplay for tests: the main process with the real level controller GamePlay
// (one cube model, the shipped wireframe material and effect set), the main camera with its orbit
// camera, physics, and the shipped assets. Levels are either built here in code, piece by piece,
// the way a level template is placed (all creation hooks after the whole tree exists), or loaded
// by the controller's own load routine from the data folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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

std::string ReadShipped(const std::string& relative);

// The fixture's work is compiled once, in GameplayFixture.cpp, not in every test file that uses it.
class GameplayFixture : public flowtest::FlowFixture {
protected:
    GameplayFixture();
    ~GameplayFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The stage table of the shipped game with its colours (model ids 1, 2, 3 ... as shipped).
    static void ShippedTables();

    // The main camera with the orbit camera, and the main process object with the controller.
    GamePlay* MakeGamePlay(bool rebornMode = false);

    // Until the title; then the effect set a level load preloads.
    void ToMenu();

    // Reads the data folder (level archives) from `dataRoot` instead of the shipped one.
    // Background loads finish in the next frame (no worker threads), so the frames a load takes do
    // not depend on the machine.
    void UseDataFolder(const std::string& dataRoot);

    // ---------------------------------------------------------------- levels in code
    SceneObject* NewLevel(const std::string& name = "level_test", float lowY = 0.0f);
    SceneObject* Piece(SceneObject* parent, const std::string& name, bool finishEffect = false);
    SceneObject* Block(SceneObject* parent, Vector3 position, const std::string& name = "");
    // Places the tree built since NewLevel as the controller's level: creation hooks run now, then
    // the blocks are registered, as the load routine does.
    Level* Place(SceneObject* root);

    // The shipped builder at `position`, as the load routine places it.
    PlayerController* Builder(Vector3 position);

    // Frames of `dt` until `done` holds; how many it took (max + 1 when it never did).
    int FramesUntil(const std::function<bool()>& done, float dt, int max = 200);

    // Starts play on the placed level (the main process in START_GAME).
    void Play();

    // The instances the level's renderer draws in the wireframe and in the blocks' own material.
    int Wireframe() const { return Instances(gp_->materialWireframeID); }
    int Built() const { return Instances(blockMaterial_->GetInstanceId()); }
    int Instances(int32_t material) const;
    // Played effects of a name that are out of their pool now.
    int LiveEffects(const std::string& name) const;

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
