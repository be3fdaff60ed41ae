// The album's picture of a shipped level looks like the level in play: the stage lit as the game
// lights it, so the ground shows its colour group's ground colour (a sun on top of the group's
// ambient light washed the pink ground of the cat's stage out to white).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/data/StaticTables.h"
#include "game/gameplay/GamePlay.h"
#include "tools/levelcompiler/LevelCompiler.h"
#include "tools/levelcompiler/LevelPicture.h"
#include "tools/levelcompiler/LevelSource.h"

namespace fs = std::filesystem;
using namespace LevelCompiler;
namespace Lib = Quillon::Library;

namespace {

const fs::path SOURCE = WIREBUILD_SOURCE_DIR;
const fs::path RESOURCES = SOURCE / "assets" / "Resources";
const fs::path DATA = SOURCE / "assets" / "data";

struct Stage {
    const char* name;
    int levelId;  // LevelPrefabID of the stage table's row
};

void PrintTo(const Stage& s, std::ostream* os) { *os << s.name; }

class LevelPicture : public ::testing::TestWithParam<Stage> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb-levelpicture-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "xdg");
        fs::permissions(dir_ / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir_ / "xdg").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

TEST_P(LevelPicture, TheAlbumPictureShowsTheGroundInItsGroupsColour) {
    RegisterAllComponents();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore store(RESOURCES.string(), DATA.string(), settings);
    RegisterAssetKinds(store);

    std::optional<std::string> stages = ReadTextFile((RESOURCES / "Static" / "StageInfoList.json").string());
    ASSERT_TRUE(stages);
    Lib::StageInfoListDataManager::CreateInstance()->Init(*stages);
    Lib::StageInfoListData row;
    bool found = false;
    for (const Lib::StageInfoListData& r : Lib::StageInfoListDataManager::Instance()->ToArray())
        if (r.LevelPrefabID == GetParam().levelId && !found) row = r, found = true;
    ASSERT_TRUE(found);

    // Drawn the way the album pictures are.
    std::unique_ptr<engine::AssetArchive> archive = store.OpenArchive(GamePlay::LevelRelativePath(row.LevelPrefabID));
    ASSERT_TRUE(archive);
    std::shared_ptr<engine::Prefab> level = archive->LoadTemplate(GamePlay::LevelFileName(row.LevelPrefabID));
    std::shared_ptr<engine::Prefab> bounds = LoadBounds(store, row.Size);
    ASSERT_TRUE(level && bounds);
    PictureOptions options;
    options.width = options.height = 256;
    ASSERT_TRUE(ColourStage(store, RESOURCES.string(), "Scenes/Main_Project_1", row.ColorGroupID, options));
    Framing framing = EndFraming(RESOURCES.string(), "Scenes/Main_Project_1", row.Size);
    framing.fieldOfView = ALBUM_FIELD_OF_VIEW;
    const std::string path = (dir_ / "picture.png").string();
    std::string error;
    if (!RenderLevelPicture({level->Root(), bounds->Root()}, framing, options, path, error))
        GTEST_SKIP() << error;  // no OpenGL here

    // In play the lit ground is its colour times the group's ambient colour, the same everywhere.
    std::optional<std::string> palette = ReadTextFile((RESOURCES / "Static" / "ColorInfoList.json").string());
    std::optional<std::string> groups = ReadTextFile((RESOURCES / "Static" / "ColorGroupList.json").string());
    ASSERT_TRUE(palette && groups);
    Lib::ColorInfoListDataManager::CreateInstance()->Init(*palette);
    Lib::ColorGroupListDataManager::CreateInstance()->Init(*groups);
    Lib::ColorGroupListData g;
    ASSERT_TRUE(Lib::ColorGroupListDataManager::Instance()->TryGetValue(row.ColorGroupID, g));
    const engine::Color ground = Lib::ColorInfoListDataManager::Instance()->GetColor(g.GroundColor);
    const engine::Color ambient = Lib::ColorInfoListDataManager::Instance()->GetColor(g.AmbientColor);
    const engine::Color inPlay{ground.r * ambient.r, ground.g * ambient.g, ground.b * ambient.b, 1};

    std::optional<std::string> png = ReadTextFile(path);
    ASSERT_TRUE(png);
    auto picture = engine::Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(png->data()), png->size(), path);
    ASSERT_TRUE(picture);
    int groundPixels = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            engine::Color p = picture->GetPixel(x, y);
            groundPixels += std::fabs(p.r - inPlay.r) < 0.02f && std::fabs(p.g - inPlay.g) < 0.02f &&
                            std::fabs(p.b - inPlay.b) < 0.02f;
        }
    // The ground around the model fills a good part of the square.
    EXPECT_GT(groundPixels, picture->Width() * picture->Height() / 20)
        << "the ground of stage " << row.ID << " is not drawn in its colour group's ground colour";
    archive->Close();
}

// The cat's pink ground and the lighthouse's yellow one show the fault most; the cottage's cream
// is the first picture of the album.
INSTANTIATE_TEST_SUITE_P(Stages, LevelPicture,
                         ::testing::Values(Stage{"cottage", 1}, Stage{"lighthouse", 6}, Stage{"cat", 9}),
                         [](const auto& info) { return std::string(info.param.name); });
