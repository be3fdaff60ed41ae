// Renders the album pictures from the compiled levels: for every row of the stage table, the
// finished level "Standalone/Level/level_NNN.ab" on the stage of its size, in its colour group, seen
// from where the end flight of its size leaves the camera, saved as "Album/Level_NNN.png" (NNN the
// row's LevelPrefabID). Run levelcompiler first; the same levels give the same pictures.
//
//   SDL_VIDEODRIVER=offscreen albumpictures [--root DIR] [--size PIXELS]
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/World.h"
#include "game/data/StaticTables.h"
#include "game/gameplay/GamePlay.h"
#include "tools/levelcompiler/LevelCompiler.h"
#include "tools/levelcompiler/LevelPicture.h"
#include "tools/levelcompiler/LevelSource.h"

namespace fs = std::filesystem;
namespace Lib = Quillon::Library;

int main(int argc, char** argv) {
    CLI::App app{"albumpictures: renders the album pictures from the compiled levels"};
    std::string root = ".";
    int size = 512;
    app.add_option("--root", root, "the source tree (levels and tables in assets/, pictures to assets/data/Album); default: here");
    app.add_option("--size", size, "picture edge in pixels")->check(CLI::Range(64, 2048));
    CLI11_PARSE(app, argc, argv);

    const std::string resources = (fs::path(root) / "assets" / "Resources").string();
    const std::string data = (fs::path(root) / "assets" / "data").string();
    const fs::path album = fs::path(data) / "Album";
    std::error_code ec;
    fs::create_directories(album, ec);

    std::optional<std::string> stages = LevelCompiler::ReadTextFile((fs::path(resources) / "Static" / "StageInfoList.json").string());
    if (!stages) {
        std::cerr << "albumpictures: " << resources << "/Static/StageInfoList.json cannot be read\n";
        return 1;
    }
    Lib::StageInfoListDataManager::CreateInstance()->Init(*stages);

    LevelCompiler::RegisterAllComponents();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore store(resources, data, settings);
    LevelCompiler::RegisterAssetKinds(store);

    int failures = 0;
    for (const Lib::StageInfoListData& row : Lib::StageInfoListDataManager::Instance()->ToArray()) {
        const std::string name = GamePlay::LevelFileName(row.LevelPrefabID);
        std::unique_ptr<engine::AssetArchive> archive = store.OpenArchive(GamePlay::LevelRelativePath(row.LevelPrefabID));
        std::shared_ptr<engine::Prefab> level = archive ? archive->LoadTemplate(name) : nullptr;
        std::shared_ptr<engine::Prefab> bounds = LevelCompiler::LoadBounds(store, row.Size);
        if (!level || !bounds) {
            std::cerr << "albumpictures: stage " << row.ID << ": " << (level ? "no bounds object for size " + row.Size : name + " cannot be read")
                      << "\n";
            ++failures;
            continue;
        }
        LevelCompiler::PictureOptions options;
        options.width = options.height = size;
        LevelCompiler::ColourStage(store, resources, "Scenes/Main_Project_1", row.ColorGroupID, options);
        LevelCompiler::Framing framing = LevelCompiler::EndFraming(resources, "Scenes/Main_Project_1", row.Size);
        // A square picture keeps the width a portrait screen shows at the end of the flight.
        framing.fieldOfView = LevelCompiler::ALBUM_FIELD_OF_VIEW;
        char file[32];
        std::snprintf(file, sizeof file, "Level_%03d.png", row.LevelPrefabID);
        std::string error;
        if (!LevelCompiler::RenderLevelPicture({level->Root(), bounds->Root()}, framing, options, (album / file).string(), error)) {
            std::cerr << "albumpictures: " << error << "\n";
            ++failures;
            continue;
        }
        std::cout << file << ": " << name << ", size " << row.Size << ", colour group " << row.ColorGroupID << "\n";
    }
    return failures ? 1 : 0;
}
