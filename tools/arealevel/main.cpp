// arealevel: lays out a level from area pieces of the built-in store and writes it as a prefab.
//
//   arealevel --resources assets/Resources --areas "Area_01_0001,Area_02_0003(r)" --out level.prefab.json
//   arealevel --resources assets/Resources --level 3 --out level_3.prefab.json
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/scene/World.h"
#include "game/data/BlockColor.h"
#include "game/geometry/GeometryComponents.h"
#include "game/geometry/AuthoringComponents.h"
#include "game/geometry/LevelService.h"

int main(int argc, char** argv) {
    CLI::App app{"Lays out a level from the area pieces under \"Project_1/Prefab/Areas/\": from a comma-separated\n"
                 "list of area names (buffers between them, start and end pieces at the ends) or from a level\n"
                 "of the stored description \"Data/Static/LevelData\"."};
    std::string resources = "assets/Resources", areas, out, name = "Level";
    int level = -1;
    app.add_option("--resources", resources, "the built-in store's folder");
    auto* a = app.add_option("--areas", areas, "area names, e.g. \"Area_01_0001,Area_02_0003(r)\"");
    app.add_option("--level", level, "number of a stored level")->excludes(a);
    app.add_option("--out", out, "prefab file to write (default: print the piece list only)");
    app.add_option("--name", name, "name of the level's root object");
    CLI11_PARSE(app, argc, argv);
    if (areas.empty() && level < 0) {
        std::cerr << "arealevel: give --areas or --level\n" << app.help();
        return 2;
    }
    RegisterAuthoringComponents();
    Quillon::Library::RegisterGeometryComponents();
    engine::TypeRegistry::Ensure<BlockColor>();
    engine::World world;
    engine::AssetStore store(resources, resources + "/../data");
    engine::RegisterRenderAssetKinds(store);
    engine::SceneObject* root = world.CreateObject(name);
    if (!areas.empty()) LevelService::CreateLevelByAreasString(areas, &root->GetTransform());
    else if (!LevelService::EditeCreateLevelByLevel(level, &root->GetTransform())) return 1;
    for (engine::Transform* piece : root->GetTransform().Children())
        std::cout << piece->Owner().Name() << " z " << piece->Position().z << "\n";
    if (root->GetTransform().ChildCount() == 0) return 1;
    if (out.empty()) return 0;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << engine::PrefabWriter::ToText(engine::PrefabWriter::WritePrefab(*root));
    return file ? 0 : 1;
}
