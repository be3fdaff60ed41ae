// The level controller's load routine over the shipped content and over broken archives: the
// bounds object is chosen by the stage's size, the level file by the model id, the level, the
// builder, the camera, the colours and the effect set are in place when the routine hands over; a
// level file that cannot be opened or holds no usable level is reported, shown to the player as a
// notice and leads back to the title without a save; broken content inside a level gives one error
// naming the level and the object, and the level still plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameplayFixture.h"
#include "engine/assets/AssetArchive.h"
#include "engine/render/Light.h"
#include "game/gameplay/LevelSetting.h"
#include "game/services/EasyObjectPool.h"
#include "game/ui/UIManager.h"

using namespace gameplaytest;

namespace {

TEST(LevelNames, BoundsObjectBySizeAndLevelFileByModelId) {
    struct {
        const char* size;
        const char* bounds;
    } sizes[] = {{"S", "SmallBounds"}, {"M", "MidBounds"}, {"L", "LargeBounds"}, {"", "LargeBounds"}, {"XL", "LargeBounds"}};
    for (auto& c : sizes) EXPECT_EQ(GamePlay::BoundsName(c.size), c.bounds) << c.size;
    struct {
        int id;
        const char* name;
    } ids[] = {{0, "level_000"}, {7, "level_007"}, {12, "level_012"}, {1234, "level_1234"}};
    for (auto& c : ids) EXPECT_EQ(GamePlay::LevelFileName(c.id), c.name) << c.id;
    EXPECT_EQ(GamePlay::LevelRelativePath(12), "Standalone/Level/level_012.ab");
}

class LevelLoadTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        MakeGamePlay();
        RunUntil("MENU");
    }
    // Loads through the routine as the LOAD state does; the number of frames it took (-1 if it
    // never called back).
    int LoadNow(int maxFrames = 200) {
        done = 0;
        gp_->Load([this] { ++done; });
        for (int f = 1; f <= maxFrames; ++f) {
            Frame();
            if (done) return f;
            if (!gp_->IsLoading()) return -1;
        }
        return -1;
    }
    bool SystemNoticeShown() const {
        auto* ui = Quillon::Library::UIManager::Instance();
        return ui->HasUI(Quillon::Library::UIManager::SYSTEMINFO_UI) &&
               ui->LoadUI(Quillon::Library::UIManager::SYSTEMINFO_UI, true)->Owner().ActiveInHierarchy();
    }
    int done = 0;
};

TEST_F(LevelLoadTest, TheFirstStageLoadsWithEverythingInPlaceOverSeveralFrames) {
    const int frames = LoadNow();
    ASSERT_GT(frames, 20) << "one sound, one effect and each step a frame";
    EXPECT_EQ(done, 1);
    ASSERT_NE(gp_->level, nullptr);
    EXPECT_EQ(gp_->sceneSize, "S");
    EXPECT_EQ(gp_->levelGo->Name(), gp_->LevelName());
    EXPECT_GT(gp_->level->totalBlocks, 20);
    EXPECT_EQ(Wireframe(), static_cast<int>(gp_->level->mapBlocks().size()));

    // The bounds object under the level, reset, with its setting and the builder's start.
    Transform* bounds = gp_->levelGo->GetTransform().Find("SmallBounds");
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->LocalPosition(), Vector3::Zero());
    ASSERT_NE(gp_->levelSetting, nullptr);
    EXPECT_EQ(gp_->level->start, gp_->levelSetting->start);
    Vector3 start = gp_->level->GetStartPositon();
    ASSERT_NE(gp_->playerController, nullptr);
    EXPECT_LT((gp_->playerController->GetTransform().Position() - start).Magnitude(), 0.05f);
    EXPECT_FALSE(gp_->weatherVaneGo->ActiveSelf());
    EXPECT_EQ(camera_->orbiterObject, &gp_->playerController->Owner());
    EXPECT_TRUE(camera_->IsEnabled());

    // The colours of the stage's group and the effect set, each with its pool.
    Quillon::Library::ColorGroupListData g;
    ASSERT_TRUE(Quillon::Library::ColorGroupListDataManager::Instance()->TryGetValue(gp_->colorGroupID, g));
    auto* palette = Quillon::Library::ColorInfoListDataManager::Instance();
    EXPECT_EQ(gp_->materialGround->GetColor(), palette->GetColor(g.GroundColor));
    EXPECT_EQ(gp_->materialBackground->GetColor("_ColorUP"), palette->GetColor(g.BackgroundColorUp));
    EXPECT_EQ(gp_->materialBackground->GetColor("_ColorRight_Low"), palette->GetColor(g.BackgroundColorBottom));
    EXPECT_EQ(gp_->materialWall->GetColor("_ColorLeft"), palette->GetColor(g.WallColorLeft));
    EXPECT_EQ(RenderSettings::AmbientLight(), palette->GetColor(g.AmbientColor));
    for (const char* e : Quillon::Game::EffectManager::EFFECT_NAMES)
        EXPECT_TRUE(Quillon::Library::EasyObjectPool::Instance()->HasPools(e)) << e;

    // Unloading takes the level and the builder away.
    EXPECT_FALSE(gp_->mapBlockIDToBlockGroup.empty());
    gp_->Unload();
    EXPECT_EQ(gp_->levelGo, nullptr);
    EXPECT_EQ(gp_->playerGo, nullptr);
    EXPECT_EQ(gp_->level, nullptr);
    EXPECT_TRUE(gp_->mapBlockIDToBlockGroup.empty()) << "no entry points at a destroyed piece";
    EXPECT_EQ(world_.Find("SmallBounds"), nullptr);
}

TEST_F(LevelLoadTest, AMissingSoundIsNamedOnceAndTheLevelLoadsWithoutIt) {
    gp_->audios.push_back("no_such_sound");
    ScopedLogCapture log;
    ASSERT_GT(LoadNow(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->ContainsSubstring("the sound Sound/no_such_sound is missing"));
    // Loading the next level says nothing more about it.
    gp_->Unload();
    ASSERT_GT(LoadNow(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(LevelLoadTest, TheStageSizePicksTheBoundsObjectInFixedLevelMode) {
    gp_->useLevelIndex = true;
    struct {
        const char* size;
        const char* bounds;
    } cases[] = {{"M", "MidBounds"}, {"L", "LargeBounds"}, {"", "LargeBounds"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.size);
        gp_->levelIndex = 2;
        gp_->sceneSize = c.size;
        ASSERT_GT(LoadNow(), 0);
        EXPECT_EQ(gp_->sceneSize, c.size) << "the asset's size is kept";
        EXPECT_NE(gp_->levelGo->GetTransform().Find(c.bounds), nullptr);
        gp_->Unload();
    }
}

TEST_F(LevelLoadTest, AMissingLevelFileIsReportedShownAndLeadsBackToTheTitleWithoutASave) {
    const auto settings = dir_ / "settings.json";
    const bool savedBefore = std::filesystem::exists(settings);
    std::string before;
    if (savedBefore) {
        std::ifstream in(settings);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    gp_->useLevelIndex = true;
    gp_->levelIndex = 99;
    ScopedLogCapture log;
    gp_->EnterGame();
    RunUntil("LOAD", 5);
    RunUntil("MENU", 200);
    EXPECT_EQ(State(), "MENU");
    EXPECT_TRUE(log->Contains("Failed to load AssetBundle! Standalone/Level/level_099.ab"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(SystemNoticeShown());
    EXPECT_EQ(gp_->levelGo, nullptr);
    EXPECT_EQ(gp_->level, nullptr);
    EXPECT_EQ(world_.Find("SmallBounds"), nullptr) << "nothing of the attempt is left behind";
    EXPECT_EQ(std::filesystem::exists(settings), savedBefore);
    if (savedBefore) {
        std::ifstream in(settings);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "no save was written";
    }
}

// Archives made here: a template without Level, and a level whose content is broken in the ways a
// level designer can get wrong.
class BrokenArchivesTest : public LevelLoadTest {
protected:
    void SetUp() override {
        LevelLoadTest::SetUp();
        data_ = dir_ / "data";
        std::filesystem::create_directories(data_ / "Standalone/Level");
        UseDataFolder(data_.string());
        gp_->useLevelIndex = true;
    }
    void Write(int id, const std::string& root) {
        engine::AssetArchiveWriter w;
        const std::string name = GamePlay::LevelFileName(id);
        w.Add(name + ".prefab.json", R"({"format": "wirebuild-prefab", "version": 1, "root": )" + root + "}");
        ASSERT_TRUE(w.Write((data_ / GamePlay::LevelRelativePath(id)).string()));
    }
    static std::string Block(const std::string& name, int x, bool renderer = true) {
        std::string comps = R"({"type": "MeshFilter", "mesh": "Mesh/Cube"},)";
        if (renderer) comps += R"({"type": "MeshRenderer", "material": "Material/Block/Coral"},)";
        comps += R"({"type": "BoxCollider", "isTrigger": true}, {"type": "BlockObject"}, {"type": "BlockAction"})";
        return R"({"name": ")" + name + R"(", "tag": "BlockObject", "position": [)" + std::to_string(x) +
               R"(, 0.5, 3], "components": [)" + comps + "]}";
    }
    std::filesystem::path data_;
};

TEST_F(BrokenArchivesTest, ATemplateWithoutLevelIsNamedAndTheGameGoesBackToTheTitle) {
    Write(201, R"({"name": "level_201", "children": [)" + Block("b0", 0) + "]}");
    gp_->levelIndex = 201;
    ScopedLogCapture log;
    gp_->EnterGame();
    RunUntil("LOAD", 5);
    RunUntil("MENU", 200);
    EXPECT_EQ(State(), "MENU");
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->ContainsSubstring("Standalone/Level/level_201.ab: the level template level_201 has no Level"));
    EXPECT_TRUE(SystemNoticeShown());
    EXPECT_EQ(gp_->levelGo, nullptr);
}

TEST_F(BrokenArchivesTest, BrokenContentIsNamedOnceAndTheLevelStillPlaysToItsClear) {
    // A block without renderer, a piece inside a piece (its block in two pieces), a finishing
    // effect that is not in the effect set.
    Write(202, R"({"name": "level_202", "components": [{"type": "Level", "lowY": 0}], "children": [
        {"name": "Outer", "components": [{"type": "BlockGroup"}], "children": [)" +
                   Block("b0", 0) + "," + Block("Bare", 1, false) + R"(,
            {"name": "Inner", "components": [{"type": "BlockGroup"}], "children": [)" + Block("Shared", 2) + R"(]}]},
        {"name": "Tower", "components": [{"type": "BlockGroup", "playFinishEffect": true, "effects": ["Effect_Nope"]}],
         "children": [)" + Block("b3", 3) + R"(]}]})");
    gp_->levelIndex = 202;
    ScopedLogCapture log;
    ASSERT_GT(LoadNow(), 0);
    ASSERT_NE(gp_->level, nullptr);
    Play();
    GamePlay::devBuild = true;
    RunUntil("GAME_CLEAR", 300);
    EXPECT_EQ(State(), "GAME_CLEAR");
    EXPECT_EQ(gp_->level ? gp_->level->currentBlocks : -1, 4);
    std::vector<std::string> errors;
    for (auto& e : log->Entries())
        if (e.level == LogLevel::Error) errors.push_back(e.message);
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    auto one = [&](const std::string& a, const std::string& b) {
        int n = 0;
        for (auto& m : errors) n += m.find(a) != std::string::npos && m.find(b) != std::string::npos;
        return n;
    };
    EXPECT_EQ(one("level_202/Outer/Bare", "renderer"), 1);
    EXPECT_EQ(one("level_202/Outer/Inner/Shared", "two pieces"), 1);
    EXPECT_EQ(one("level_202/Tower", "Effect_Nope"), 1);
}

}  // namespace

namespace {

TEST_F(BrokenArchivesTest, ALevelWithoutBlocksIsRefusedLikeABrokenOne) {
    Write(203, R"({"name": "level_203", "components": [{"type": "Level", "lowY": 0}], "children": [{"name": "Empty"}]})");
    gp_->levelIndex = 203;
    ScopedLogCapture log;
    gp_->EnterGame();
    RunUntil("LOAD", 5);
    RunUntil("MENU", 200);
    EXPECT_EQ(State(), "MENU") << "a level with nothing to build is no free clear";
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->ContainsSubstring("Standalone/Level/level_203.ab: the level level_203 has no blocks to build"));
    EXPECT_TRUE(SystemNoticeShown());
    EXPECT_EQ(gp_->levelGo, nullptr);
    EXPECT_EQ(gp_->level, nullptr);
}

using P = Quillon::Library::PlayerPrefsForJsonData;

// In the level sequence a level that cannot be loaded is passed over: the notice says so, the
// banner of its load closes, the next stage loads, and neither the shown number nor the save
// counts the skip as a clear.
TEST_F(BrokenArchivesTest, InTheSequenceABrokenLevelIsSkippedToTheNextStageWithoutASave) {
    auto block = [](int x) { return Block("b" + std::to_string(x), x); };
    Write(301, R"({"name": "level_301", "components": [{"type": "Level", "lowY": 0}], "children": [)" + block(0) + "]}");
    Write(303, R"({"name": "level_303", "components": [{"type": "Level", "lowY": 0}], "children": [)" + block(0) + "," +
                   block(1) + "]}");
    // Stage 1 names a level file that is not there, stage 2 one without a Level.
    Write(304, R"({"name": "level_304", "children": [)" + block(0) + "]}");
    auto row = [](int id, int model) {
        return "{\"ID\": " + std::to_string(id) + ", \"LevelPrefabID\": " + std::to_string(model) +
               R"(, "Size": "S", "ColorGroupID": 0, "ColorGroupID1": 1, "ColorGroupID2": 2, "ColorGroupID3": 3})";
    };
    Quillon::Library::StageInfoListDataManager::CreateInstance()->Init(
        "{\"data\": [" + row(0, 301) + "," + row(1, 302) + "," + row(2, 304) + "," + row(3, 303) + "]}");
    Quillon::Library::RandomStageListDataManager::CreateInstance()->Init(R"({"data": [{"ID": 0, "LevelID": 0}]})");
    gp_->useLevelIndex = false;
    gp_->levelIndex = 1;
    gp_->displayLevel = 2;
    int bannersClosed = 0;
    Quillon::Game::EventManager::AddListener(Quillon::Game::QnEventType::ADS_CLOSE_ALL,
                                             Quillon::Game::EventListener::Keyed(&bannersClosed, "closed",
                                                                                 [&bannersClosed](const std::any&) { ++bannersClosed; }));
    const std::string savedBefore = store_->GetString(P::SlotKey(0));
    ScopedLogCapture log;
    gp_->EnterGame();
    RunUntil("LOAD", 5);
    RunUntil("TAP_TO_START", 400);
    ASSERT_EQ(State(), "TAP_TO_START");
    ASSERT_NE(gp_->level, nullptr);
    EXPECT_EQ(gp_->level->AssetName(), "level_303");
    EXPECT_EQ(gp_->levelIndex, 3);
    EXPECT_EQ(gp_->displayLevel, 2) << "a skip is not a clear";
    EXPECT_EQ(gp_->levelsSkipped, 2);
    EXPECT_EQ(bannersClosed, 2);
    EXPECT_TRUE(log->Contains("Failed to load AssetBundle! Standalone/Level/level_302.ab"));
    EXPECT_TRUE(log->ContainsSubstring("Standalone/Level/level_304.ab: the level template level_304 has no Level"));
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
    EXPECT_TRUE(log->Contains("[GamePlay] Level-2 is skipped; the game goes on with the next stage"));
    EXPECT_TRUE(log->Contains("[GamePlay] Level-3 is skipped; the game goes on with the next stage"));
    EXPECT_TRUE(SystemNoticeShown());
    EXPECT_EQ(store_->GetString(P::SlotKey(0)), savedBefore) << "nothing was saved";

    // Every stage broken: without a program to show the error screen, back to the title.
    Quillon::Library::StageInfoListDataManager::CreateInstance()->Init("{\"data\": [" + row(0, 302) + "," + row(1, 304) + "]}");
    gp_->OnTitleMenu({});
    RunUntil("MENU");
    gp_->levelIndex = 0;
    gp_->EnterGame();
    RunUntil("LOAD", 5);
    RunUntil("MENU", 600);
    EXPECT_EQ(State(), "MENU");
    EXPECT_EQ(gp_->level, nullptr);
}

}  // namespace
