/*
 * Builds a running main scene inside the test process and takes it down after each test. SetUp
 * opens a save store in a temporary folder, clears static game state and creates the UI objects;
 * MakeMainObject then fills the design tables and adds the main process and level controller,
 * after which a test steps frames with RunUntil. The current store, event manager and text folders
 * are global, so TearDown has to unhook them before the next test.
 */
#include "support/FlowFixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace flowtest {

void TestLevelController::Load(std::function<void()> done) {
    ++loads;
    StartRoutine(LoadRoutine(std::move(done)));
}

// done is taken by value so that the coroutine keeps its own copy across the frames it waits. With
// loadFrames 0 it is called without waiting for a frame.
engine::Routine TestLevelController::LoadRoutine(std::function<void()> done) {
    for (int i = 0; i < loadFrames; ++i) co_await engine::NextFrame{};
    if (done) done();
}

void MakeTables(int designed, int randoms) {
    using namespace Quillon::Library;
    std::string stages = R"({"data":[)";
    // Row i gets prefab 100 + i, so row 3 has 103; the comma goes before every row but the first
    // to keep the JSON valid.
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

FlowFixture::FlowFixture() = default;
FlowFixture::~FlowFixture() = default;

void FlowFixture::SetUp() {
    namespace fs = std::filesystem;
    // The process id and test name keep tests running in parallel processes out of each other's
    // folder.
    dir_ = fs::temp_directory_path() /
           ("wb-flow-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    store_ = std::make_unique<engine::StoredSettings>(dir_.string());
    engine::StoredSettings::SetCurrent(store_.get());
    Quillon::Library::PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Library::GamePlaySaveData::ResetForTests();
    Quillon::Game::EventManager::Clear();
    // The world is handed a plain pointer to ads_, which is declared after world_ and so destroyed
    // before it; TearDown must remove it first.
    world_.AddSystem(&ads_);
    // The main scene's UI: the tagged camera and canvas and an event system, over the shipped assets.
    engine::Device::Configure({});
    engine::Screen::SetSize(720, 1280);
    const std::string assets = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    Quillon::Library::TextLoader::SetFolders(assets, dir_.string());
    assetStore_ = std::make_unique<engine::AssetStore>(assets + "/Resources", assets + "/data");
    RegisterGameUiComponents();
    RegisterPlayScreenComponents();
    // Camera and canvas carry the same tag, so only their names and components tell them apart.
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

void FlowFixture::TearDown() {
    world_.RemoveSystem(&ads_);
    Quillon::Game::EventManager::Clear();
    Quillon::Library::TextLoader::SetFolders("", "");
    // The global pointer is cleared before the store it points to is freed, and the folder is
    // deleted only once the store is gone.
    engine::StoredSettings::SetCurrent(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
}

TestLevelController* FlowFixture::MakeMainObject(int designed, int randoms) {
    MakeTables(designed, randoms);
    engine::SceneObject* o = world_.CreateObject("MainProcess");
    // The batch lasts until the function returns, so both components and the level limits are set
    // within it.
    engine::World::Batch batch(world_);
    manager_ = o->AddComponent<Quillon::Library::MainProcessManager>();
    level_ = o->AddComponent<TestLevelController>();
    level_->maxLevel = designed;
    level_->randomLevelMax = randoms;
    return level_;
}

std::string FlowFixture::State() const { return manager_ ? manager_->CurrentStateName() : ""; }

// Tests the state before each frame, so it steps nothing if already there. Running out of frames
// is not reported, so the caller must check State(); the default 300 frames are 10 seconds of game
// time.
void FlowFixture::RunUntil(const std::string& state, int maxFrames) {
    for (int i = 0; i < maxFrames && State() != state; ++i) Frame();
}

// Replaces only the store, on the same folder; the world and its objects stay as they were.
void FlowFixture::Reopen() {
    engine::StoredSettings::SetCurrent(nullptr);
    store_.reset();  // a restart: the old run has let go of the folder's lock
    store_ = std::make_unique<engine::StoredSettings>(dir_.string());
    engine::StoredSettings::SetCurrent(store_.get());
}

// At the default 1/30 second step, a load of 0.05 seconds is one and a half frames and an
// interstitial thirty.
engine::AdServiceSettings FlowFixture::FastAds() {
    engine::AdServiceSettings s;
    s.initialiseSeconds = 0;
    s.loadSeconds = 0.05f;
    s.interstitialSeconds = 1.0f;
    return s;
}

}  // namespace flowtest
