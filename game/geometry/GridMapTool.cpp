/*
 * Turns pictures and voxel text into scene objects. For a picture, ReadCellColours fills the
 * grid's colour indices and a palette, and BuildPictureModel makes one template cube per palette
 * entry, lets GridMap clone them onto the cells and then removes the templates. For text,
 * ParseVoxelText yields two parallel lists, voxels and colours, which BuildVoxelModel regroups
 * into one mesh per colour. The colour index links the steps: it is a position in the palette.
 */
#include "game/geometry/GridMapTool.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/geometry/VoxelMesh.h"

using engine::Color;
using engine::SceneObject;

namespace {

std::shared_ptr<engine::Material> Lit(Color c, const std::string& name) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Wirebuild/Lit"), name);
    m->SetColor(c);
    return m;
}

}  // namespace

void GridMapTool::ReadCellColours(BlockGridMap::GridMap& grid, const engine::Texture& picture,
                                  std::vector<Color>& palette) {
    palette.clear();
    // The smaller of grid and picture bounds the loops; cells beyond the picture keep the index
    // they had. A grid that refused the picture's size is 0 x 0, which leaves the palette empty.
    const int w = std::min(grid.size.x, picture.Width()), h = std::min(grid.size.y, picture.Height());
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const Color c = picture.GetPixel(px, py);
            // With h = 4, py = 0 goes to row 3 and py = 3 to row 0.
            const int row = h - 1 - py;  // the top row lies farthest along +z
            if (c.a < ALPHA_CUT) {
                grid.SetCellUnityColor(px, row, -1);
                continue;
            }
            // Alpha is forced to 1 so that pixels differing only in opacity share one palette
            // entry. An alpha of exactly ALPHA_CUT still counts as a block.
            const Color opaque{c.r, c.g, c.b, 1};
            size_t index = 0;
            while (index < palette.size() && !(palette[index] == opaque)) ++index;
            if (index == palette.size()) palette.push_back(opaque);
            grid.SetCellUnityColor(px, row, static_cast<int>(index));
        }
}

SceneObject* GridMapTool::BuildPictureModel(engine::World& world, const std::string& name,
                                            const engine::Texture& picture, std::vector<Color>& palette) {
    // GridMap makes its objects in the current world, so `world` has to be that one if templates
    // and copies are to share it.
    BlockGridMap::GridMap grid(picture);
    ReadCellColours(grid, picture, palette);
    std::vector<SceneObject*> models;
    std::vector<BlockGridMap::ColorObject> list;
    for (size_t i = 0; i < palette.size(); ++i) {
        SceneObject* m = world.CreateObject("Block_" + std::to_string(i));
        m->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::CreatePrimitive("Cube");
        m->GetComponent<engine::MeshFilter>()->mesh->SetPath("Mesh/Cube");
        m->AddComponent<engine::MeshRenderer>()->sharedMaterial = Lit(palette[i], name + "_" + std::to_string(i));
        models.push_back(m);
        // The palette position doubles as the object's colour index, because FillObject matches it
        // against the index stored in the cells.
        list.emplace_back(static_cast<int32_t>(i));
        list.back().SetModel(m);
    }
    grid.FillObject(&list, {1, 1, 1}, {1, 1}, nullptr);
    // The templates may go only after the fill, since CreateObject clones from them. `list` still
    // points to them and must not be used from here on.
    for (SceneObject* m : models) world.DestroyImmediate(m);
    grid.root->SetName(name);
    return grid.root;
}

// On false, both lists still hold the voxels of the lines before the bad one. `error` is written
// only in that case.
bool GridMapTool::ParseVoxelText(const std::string& text, std::vector<VoxelSystem::Voxel_t>& voxels,
                                 std::vector<int>& colours, std::string& error) {
    voxels.clear();
    colours.clear();
    std::istringstream all(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // text.
    for (int number = 1; std::getline(all, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        long x, y, z, c = 0;
        std::string rest;
        if (!(in >> x >> y >> z)) {
            error = "line " + std::to_string(number) + ": \"" + line + "\" is not \"x y z [colour]\"";
            return false;
        }
        if (!(in >> c)) c = 0;
        // A failed colour read leaves the stream failed, and clear() lets the next read find out
        // whether text is left. "1 2 3" gets colour 0, while "1 2 3 red" and "1 2 3 4 5" are
        // refused for the leftover word.
        in.clear();
        if ((in >> rest) || std::labs(x) > 100000 || std::labs(y) > 100000 || std::labs(z) > 100000 || c < 0 ||
            c > 4096) {
            error = "line " + std::to_string(number) + ": \"" + line + "\" is not \"x y z [colour]\"";
            return false;
        }
        VoxelSystem::Voxel_t v;
        v.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        v.fill = 1;
        v.front = 1;
        voxels.push_back(v);
        colours.push_back(static_cast<int>(c));
    }
    return true;
}

SceneObject* GridMapTool::BuildVoxelModel(engine::World& world, const std::string& name,
                                          const std::vector<VoxelSystem::Voxel_t>& voxels,
                                          const std::vector<int>& colours, const std::vector<Color>& palette,
                                          float unit) {
    SceneObject* root = world.CreateObject(name);
    // The ordered map makes the children come out in rising colour order, whatever the order of
    // the voxels.
    std::map<int, std::vector<VoxelSystem::Voxel_t>> byColour;
    for (size_t i = 0; i < voxels.size(); ++i) {
        VoxelSystem::Voxel_t v = voxels[i];
        // Cells become scene units before meshing: with a unit of 0.5, cell (2, 0, 4) moves to (1,
        // 0, 2). A voxel without an entry in `colours` joins colour 0.
        v.position = v.position * unit;
        byColour[i < colours.size() ? colours[i] : 0].push_back(v);
    }
    for (const auto& [colour, list] : byColour) {
        SceneObject* part = world.CreateObject(name + "_" + std::to_string(colour), &root->GetTransform());
        auto mesh = VoxelSystem::VoxelMesh::Build(list, unit, false);
        mesh->SetName(part->Name());
        part->AddComponent<engine::MeshFilter>()->mesh = mesh;
        const Color c = colour >= 0 && static_cast<size_t>(colour) < palette.size() ? palette[size_t(colour)]
                                                                                       : Color{0.6f, 0.6f, 0.6f, 1};
        part->AddComponent<engine::MeshRenderer>()->sharedMaterial = Lit(c, part->Name());
    }
    return root;
}
