// A main scene for flow tests: the main process and a test level controller on one object, the
// design tables in memory, a save store in a temporary folder, and the house-ads service.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/data/TextLoader.h"
#include "game/ui/PlayScreensRegistration.h"
#include "game/ui/UiRegistration.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/World.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/data/StaticTables.h"
#include "game/core/EventManager.h"
#include "game/flow/GamePlayBase.h"
#include "game/flow/MainProcessManager.h"
#include "support/GameSettingsScope.h"

namespace flowtest {

// Loads "a level" a few frames after it is asked to; counts what it was asked.
class TestLevelController : public Quillon::Library::GamePlayBase {
public:
    int loads = 0;
    int loadFrames = 2;
    bool endCutDone = true;
    int fireworks = 0;
    void Load(std::function<void()> done) override;
    bool EndCutFinished() const override { return endCutDone; }
    void ShowFirework(bool enable) override { fireworks += enable ? 1 : 0; }

private:
    engine::Routine LoadRoutine(std::function<void()> done);
};

// Stage rows 0..designed-1, random rows 0..randoms-1 pointing at stage (i % designed).
void MakeTables(int designed, int randoms);

// The fixture's work is compiled once, in FlowFixture.cpp, not in every test file that uses it.
class FlowFixture : public ::testing::Test {
protected:
    FlowFixture();
    ~FlowFixture() override;
    void SetUp() override;
    void TearDown() override;
    // The main scene's object with the main process and the level controller.
    TestLevelController* MakeMainObject(int designed = 10, int randoms = 4);
    void Frame(double dt = 1.0 / 30) { world_.Step(dt); }
    void Frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    std::string State() const;
    void RunUntil(const std::string& state, int maxFrames = 300);
    void Reopen();

    static engine::AdServiceSettings FastAds();

    GameSettingsScope settings_;  // first: put back after everything else
    std::filesystem::path dir_;
    std::unique_ptr<engine::StoredSettings> store_;
    engine::World world_;
    std::unique_ptr<engine::AssetStore> assetStore_;
    engine::AdService ads_{FastAds()};
    Quillon::Library::MainProcessManager* manager_ = nullptr;
    TestLevelController* level_ = nullptr;
};

// The flow cases run against TestLevelController, a stand-in for the game's level controller, and
// are named for it.
using FlowWithAStandInController = FlowFixture;

}  // namespace flowtest
