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

namespace flowtest {

// Loads "a level" a few frames after it is asked to; counts what it was asked.
class TestLevelController : public Quillon::Library::GamePlayBase {
public:
    int loads = 0;
    int loadFrames = 2;
    bool endCutDone = true;
    int fireworks = 0;
    void Load(std::function<void()> done) override {
        ++loads;
        StartRoutine(LoadRoutine(std::move(done)));
    }
    bool EndCutFinished() const override { return endCutDone; }
    void ShowFirework(bool enable) override { fireworks += enable ? 1 : 0; }

private:
    engine::Routine LoadRoutine(std::function<void()> done) {
        for (int i = 0; i < loadFrames; ++i) co_await engine::NextFrame{};
        if (done) done();
    }
};

// Stage rows 0..designed-1, random rows 0..randoms-1 pointing at stage (i % designed).
inline void MakeTables(int designed, int randoms) {
    using namespace Quillon::Library;
    std::string stages = R"({"data":[)";
    for (int i = 0; i < std::max(designed, 1); ++i)
        stages += (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(i) + R"(,"LevelPrefabID":)" +
                  std::to_string(100 + i) + R"(,"Size":"M","ColorGroupID":)" + std::to_string(i) +
                  R"(,"ColorGroupID1":11,"ColorGroupID2":12,"ColorGroupID3":13})";
    stages += "]}";
    StageInfoListDataManager::CreateInstance()->Init(stages);
    if (designed == 0) StageInfoListDataManager::CreateInstance()->Init(R"({"data":[]})");
    std::string rs = R"({"data":[)";
    for (int i = 0; i < randoms; ++i)
        rs += (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(i) + R"(,"LevelID":0})";
    rs += "]}";
    RandomStageListDataManager::CreateInstance()->Init(rs);
    if (designed == 0) {
        // Random stages still need a stage row to point at.
        StageInfoListDataManager::CreateInstance()->Init(
            R"({"data":[{"ID":0,"LevelPrefabID":100,"Size":"S","ColorGroupID1":11,"ColorGroupID2":12,"ColorGroupID3":13}]})");
    }
}

class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() /
               ("wb-flow-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        store_ = std::make_unique<engine::StoredSettings>(dir_.string());
        engine::StoredSettings::SetCurrent(store_.get());
        Quillon::Library::PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Library::GamePlaySaveData::ResetForTests();
        Quillon::Game::EventManager::Clear();
        world_.AddSystem(&ads_);
        // The main scene's UI: the tagged camera and canvas and an event system, over the shipped assets.
        engine::Device::Configure({});
        engine::Screen::SetSize(720, 1280);
        const std::string assets = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        Quillon::Library::TextLoader::SetFolders(assets, dir_.string());
        assetStore_ = std::make_unique<engine::AssetStore>(assets + "/Resources", assets + "/data");
        RegisterGameUiComponents();
        RegisterPlayScreenComponents();
        engine::SceneObject* cam = world_.CreateObject("UICamera");
        cam->SetTag("UICameraCanvas");
        cam->AddComponent<engine::Camera>();
        engine::SceneObject* canvas = world_.CreateObject("UICanvas");
        canvas->SetTag("UICameraCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        world_.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        world_.RemoveSystem(&ads_);
        Quillon::Game::EventManager::Clear();
        Quillon::Library::TextLoader::SetFolders("", "");
        engine::StoredSettings::SetCurrent(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The main scene's object with the main process and the level controller.
    TestLevelController* MakeMainObject(int designed = 10, int randoms = 4) {
        MakeTables(designed, randoms);
        engine::SceneObject* o = world_.CreateObject("MainProcess");
        engine::World::Batch batch(world_);
        manager_ = o->AddComponent<Quillon::Library::MainProcessManager>();
        level_ = o->AddComponent<TestLevelController>();
        level_->maxLevel = designed;
        level_->randomLevelMax = randoms;
        return level_;
    }
    void Frame(double dt = 1.0 / 30) { world_.Step(dt); }
    void Frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    std::string State() const { return manager_ ? manager_->CurrentStateName() : ""; }
    void RunUntil(const std::string& state, int maxFrames = 300) {
        for (int i = 0; i < maxFrames && State() != state; ++i) Frame();
    }
    void Reopen() {
        engine::StoredSettings::SetCurrent(nullptr);
        store_.reset();  // a restart: the old run has let go of the folder's lock
        store_ = std::make_unique<engine::StoredSettings>(dir_.string());
        engine::StoredSettings::SetCurrent(store_.get());
    }

    static engine::AdServiceSettings FastAds() {
        engine::AdServiceSettings s;
        s.initialiseSeconds = 0;
        s.loadSeconds = 0.05f;
        s.interstitialSeconds = 1.0f;
        return s;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::StoredSettings> store_;
    engine::World world_;
    std::unique_ptr<engine::AssetStore> assetStore_;
    engine::AdService ads_{FastAds()};
    Quillon::Library::MainProcessManager* manager_ = nullptr;
    TestLevelController* level_ = nullptr;
};

}  // namespace flowtest
