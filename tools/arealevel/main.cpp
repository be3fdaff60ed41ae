// arealevel: lays out a level from the area pieces of the built-in store ("Project_1/Prefab/Areas/",
// made by levelcompiler from assets/areas/) and writes it as a prefab, as a stored level of the
// description "Data/Static/LevelData", or as a level archive the game plays.
//
//   arealevel --areas "Start,Area_01_0001,Area_02_0003(r)" --out level.prefab.json
//   arealevel --areas "..." --shift-z -15 --store 13        record the layout as stored level 13
//   arealevel --level 13 --archive                          build stored level 13 as level_013.ab
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/geometry/LevelDataForEdit.h"
#include "game/geometry/LevelService.h"
#include "tools/levelcompiler/BlockMaterials.h"
#include "tools/levelcompiler/LevelCompiler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"Lays out a level from the area pieces under \"Project_1/Prefab/Areas/\": from a comma-separated\n"
                 "list of area names (buffers between them, start and end pieces at the ends) or from a level\n"
                 "of the stored description \"Data/Static/LevelData\". The result is a prefab (--out), a stored\n"
                 "level of the description (--store, from --areas) or the game's level archive (--archive)."};
    std::string resources = "assets/Resources", data, areas, out, name = "Level";
    int level = -1, store = -1;
    float shiftZ = 0;
    bool archive = false;
    app.add_option("--resources", resources, "the built-in store's folder");
    app.add_option("--data", data, "the read-only data folder for --archive (default: beside the store)");
    auto* a = app.add_option("--areas", areas, "area names, e.g. \"Area_01_0001,Area_02_0003(r)\"");
    app.add_option("--level", level, "number of a stored level")->excludes(a);
    app.add_option("--out", out, "prefab file to write (default: print the piece list only)");
    app.add_option("--name", name, "name of the level's root object");
    app.add_option("--store", store, "with --areas: record the layout as stored level N of the description")->needs(a);
    app.add_option("--shift-z", shiftZ, "with --store: move the whole layout along z (the stage's middle is 0)");
    app.add_flag("--archive", archive, "with --level: write the level archive Standalone/Level/level_NNN.ab");
    CLI11_PARSE(app, argc, argv);
    if (areas.empty() && level < 0) {
        std::cerr << "arealevel: give --areas or --level\n" << app.help();
        return 2;
    }
    if (archive && level < 0) {
        std::cerr << "arealevel: --archive builds a stored level: give --level\n";
        return 2;
    }
    if (data.empty()) data = (fs::path(resources) / ".." / "data").lexically_normal().string();

    LevelCompiler::RegisterAllComponents();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore assets(resources, data, settings);
    LevelCompiler::RegisterAssetKinds(assets);

    int code = 0;
    {
        // The batch stays open while the pieces are placed and written: the game's components of
        // the areas are copied, never run.
        engine::World::Batch batch(world);
        engine::SceneObject* root = world.CreateObject(archive ? GamePlay::LevelFileName(level) : name);
        if (!areas.empty()) LevelService::CreateLevelByAreasString(areas, &root->GetTransform());
        else if (!LevelService::EditeCreateLevelByLevel(level, &root->GetTransform())) code = 1;
        for (engine::Transform* piece : root->GetTransform().Children())
            std::cout << piece->Owner().Name() << " z " << piece->Position().z << "\n";
        if (root->GetTransform().ChildCount() == 0) code = 1;

        std::string error;
        if (code == 0 && store >= 0) {
            // The layout as the description keeps it: local places under the level's root.
            LevelDataForEdit description = LevelDataForEdit::Instance();
            LevelDataForEdit::Level stored;
            stored.name = "Level_" + std::to_string(store);
            for (engine::Transform* piece : root->GetTransform().Children()) {
                LevelDataForEdit::LevelObject o;
                o.n = piece->Owner().Name();
                // Rounded to a thousandth: a turn of 180 degrees reads back as 180.00002 otherwise.
                auto round = [](engine::Vector3 v) {
                    auto r = [](float f) { return std::round(f * 1000.0f) / 1000.0f + 0.0f; };
                    return engine::Vector3{r(v.x), r(v.y), r(v.z)};
                };
                o.p = round(piece->LocalPosition() + engine::Vector3{0, 0, shiftZ});
                o.r = round(piece->EulerAngles());
                o.l = round(piece->LocalScale());
                stored.aryObject.push_back(o);
            }
            auto same = std::find_if(description.aryLevel.begin(), description.aryLevel.end(),
                                     [&](const LevelDataForEdit::Level& l) { return l.name == stored.name; });
            if (same != description.aryLevel.end()) *same = stored;
            else description.aryLevel.push_back(stored);
            const std::string file = (fs::path(resources) / (LevelDataForEdit::PATH + ".json")).string();
            if (!LevelCompiler::WriteFileAtomically(file, description.ToJson(), error)) code = 1;
            else std::cout << file << ": " << stored.name << ", " << stored.aryObject.size() << " pieces\n";
        }
        if (code == 0 && archive) {
            // The builder stands on the ground's top, as in every designed level.
            root->AddComponent<Level>()->lowY = 0.0f;
            const fs::path file = fs::path(data) / GamePlay::LevelRelativePath(level);
            fs::create_directories(file.parent_path());
            engine::AssetArchiveWriter writer;
            writer.AddPrefab(root->Name(), *root);
            if (!writer.Write(file.string(), &error)) code = 1;
            else std::cout << file.string() << ": " << root->GetComponentsInChildren<BlockObject>(true).size() << " blocks\n";
        }
        if (code == 0 && !out.empty() &&
            !LevelCompiler::WriteFileAtomically(out, engine::PrefabWriter::ToText(engine::PrefabWriter::WritePrefab(*root)), error))
            code = 1;
        if (!error.empty()) std::cerr << "arealevel: " << error << "\n";
        world.DestroyImmediate(root);
    }
    return code;
}
