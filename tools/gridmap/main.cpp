// gridmap: turns a picture (one block per opaque pixel) or a voxel text ("x y z [colour]" per line)
// into a model prefab.
//
//   gridmap --picture house.png --out DIR --store Prefab/Models --name House [--png house_preview.png]
//   gridmap --voxels tree.txt --unit 0.5 --palette "#6B4A2B,#3E8E41" --out DIR --name Tree
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/geometry/AuthoringOutput.h"
#include "game/geometry/AuthoringPreview.h"
#include "game/geometry/GridMapTool.h"

namespace {
// Reads the whole file into memory in binary mode, so image bytes arrive unchanged on every
// platform. False means the file could not be opened, and bytes then keeps its old content; an
// empty file succeeds with empty bytes and is left to the parsers to judge.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Turns a picture or a voxel text into a model prefab of blocks."};
    std::string picture, voxelFile, palette, out, store, name = "GridModel", png;
    float unit = 1.0f;
    auto* pic = app.add_option("--picture", picture, "PNG or JPEG: one cube per opaque pixel, top row farthest");
    app.add_option("--voxels", voxelFile, "voxel text: \"x y z [colour]\" per line, # comments")->excludes(pic);
    // Only the voxel branch uses the unit and the palette; with --picture both are accepted and
    // have no effect.
    app.add_option("--unit", unit, "voxel edge length")->check(CLI::PositiveNumber);
    app.add_option("--palette", palette, "voxel colours by index: \"#RRGGBB,#RRGGBB,...\"");
    app.add_option("--out", out, "folder to write <name>.prefab.json and its meshes and materials into");
    app.add_option("--store", store, "the folder's path in the built-in store");
    app.add_option("--name", name, "name of the model and its files");
    app.add_option("--png", png, "also render a picture of the model (needs SDL_VIDEODRIVER=offscreen)");
    CLI11_PARSE(app, argc, argv);
    // Equal emptiness means neither source was named, since excludes() already stops a command
    // line that gives both.
    if (picture.empty() == voxelFile.empty()) {
        std::cerr << "gridmap: give --picture or --voxels\n" << app.help();
        return 2;
    }
    // The model is built inside this world and used until the last line, so the world has to be
    // declared out here, not within a branch.
    engine::World world;
    engine::SceneObject* model = nullptr;
    std::string bytes;
    if (!picture.empty()) {
        if (!ReadFile(picture, bytes)) {
            std::cerr << "gridmap: cannot read " << picture << "\n";
            return 2;
        }
        auto tex = engine::Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
        if (!tex) return 2;
        std::vector<engine::Color> colours;
        model = GridMapTool::BuildPictureModel(world, name, *tex, colours);
        // The block count relies on BuildPictureModel hanging its blocks under a child named
        // "cubes"; rename it there and this lookup must follow.
        std::cout << name << ": " << tex->Width() << " x " << tex->Height() << " cells, " << colours.size()
                  << " colours, " << model->GetTransform().Find("cubes")->ChildCount() << " blocks\n";
    } else {
        if (!ReadFile(voxelFile, bytes)) {
            std::cerr << "gridmap: cannot read " << voxelFile << "\n";
            return 2;
        }
        std::vector<VoxelSystem::Voxel_t> voxels;
        std::vector<int> colourIndex;
        std::string error;
        if (!GridMapTool::ParseVoxelText(bytes, voxels, colourIndex, error)) {
            std::cerr << "gridmap: " << voxelFile << ": " << error << "\n";
            return 2;
        }
        std::vector<engine::Color> colours;
        std::stringstream list(palette);
        // Position in the list is the colour's index: "#6B4A2B,#3E8E41" gives index 0 the first
        // colour and index 1 the second. An empty palette runs the loop zero times and hands
        // BuildVoxelModel an empty list.
        for (std::string item; std::getline(list, item, ',');) {
            auto c = engine::Color::ParseHtml(item);
            if (!c) {
                std::cerr << "gridmap: \"" << item << "\" is not a colour\n";
                return 2;
            }
            colours.push_back(*c);
        }
        model = GridMapTool::BuildVoxelModel(world, name, voxels, colourIndex, colours, unit);
        // Reports the model's direct children as its colours, which holds as long as
        // BuildVoxelModel makes one child per colour.
        std::cout << name << ": " << voxels.size() << " voxels in " << model->GetTransform().ChildCount()
                  << " colours\n";
    }
    // Exit code 1 means an output failed, 2 that the input was unusable. The prefab goes first, so
    // a failed preview leaves the written prefab in place; without --out and --png only the counts
    // are printed.
    if (!out.empty() && !AuthoringOutput::WritePrefab(*model, out, store, name)) return 1;
    if (!png.empty() && !AuthoringPreview::RenderToPng(world, *model, png)) return 1;
    return 0;
}
