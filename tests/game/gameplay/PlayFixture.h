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

// The fixture's work is compiled once, in PlayFixture.cpp, not in every test file that uses it.
class PlayFixture : public flowtest::FlowFixture {
protected:
    PlayFixture();
    ~PlayFixture() override;
    void SetUp() override;
    void TearDown() override;

    // ------------------------------------------------------------ building the level

    engine::SceneObject* AddGround(Vector3 center = {0, -0.5f, 0}, Vector3 size = {40, 1, 40});
    // A block as the level assets carry it: mesh, renderer, collider, BlockObject, BlockAction.
    engine::SceneObject* AddBlock(Vector3 p, const std::string& name = "b");
    // Registers the blocks; one more far away keeps the level from being complete by itself.
    void InitLevel(bool withFarBlock = true);

    // The builder as the player asset lays it out; standing at `at` (its centre, feet 0.5 lower).
    PlayerController* AddBuilder(Vector3 at = {0, 0.5f, 0}, float magnetRadius = 1.0f);

    // ------------------------------------------------------------ flow

    void Play();
    void Frames(int n, double dt = STEP) { FlowFixture::Frames(n, dt); }
    void Frame(double dt = STEP) { FlowFixture::Frame(dt); }

    engine::Input& In() { return *input_; }
    Vector3 BuilderPosition() const { return builder_->GetTransform().Position(); }
    int StartedBlocks() const;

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
