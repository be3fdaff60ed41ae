// What the model readers give: either triangles with their materials (glTF, OBJ) or coloured
// cells (MagicaVoxel .vox), in the game's frame (y up, one unit a metre or a voxel), ready for
// ModelToLevel to turn into blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace ModelImport {

// A decoded picture, RGBA8, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The colour at a texture coordinate (repeating; v = 0 is the bottom row, as glTF and OBJ
    // coordinates are read into the mesh).
    engine::Color Sample(engine::Vector2 uv) const;
};

struct Material {
    std::string name;
    engine::Color colour = engine::Color::White();
    std::shared_ptr<const Picture> texture;  // multiplied with the colour when there is one
};

struct Mesh {
    std::vector<engine::Vector3> positions;
    std::vector<engine::Vector2> uvs;         // empty, or one per position
    std::vector<engine::Color> colours;       // empty, or one per position
    std::vector<int> indices;                 // three per triangle
    std::vector<int> triangleMaterial;        // one per triangle, into materials
    std::vector<Material> materials;

    size_t TriangleCount() const { return indices.size() / 3; }
};

struct VoxelCell {
    int x = 0, y = 0, z = 0;  // y up
    engine::Color colour;
};

struct Model {
    std::string file;  // for messages
    bool voxels = false;
    Mesh mesh;
    std::vector<VoxelCell> cells;
};

}  // namespace ModelImport
