// The core of the grid-map authoring program: cell colours read from a picture (one cell per
// pixel, the picture's top row farthest along +z), block models of cubes placed by a GridMap, and
// voxel models read from text and meshed by VoxelMesh.
//
// Voxel text: one voxel per line, "x y z" or "x y z colour" in whole cells (colour index 0 when
// left out); blank lines and lines starting with '#' are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "game/geometry/GridMap.h"
#include "game/geometry/Voxel_t.h"

class GridMapTool {
public:
    // Pixels more transparent than this hold no block.
    static constexpr float ALPHA_CUT = 0.5f;

    // Gives every cell the index of its pixel's colour in `palette` (distinct colours in order of
    // first appearance, top row first); transparent pixels get -1.
    static void ReadCellColours(BlockGridMap::GridMap& grid, const engine::Texture& picture,
                                std::vector<engine::Color>& palette);
    // A model of one cube per opaque pixel, each colour with its own lit material. The root is the
    // grid's "cell" object, renamed `name`.
    static engine::SceneObject* BuildPictureModel(engine::World& world, const std::string& name,
                                                  const engine::Texture& picture, std::vector<engine::Color>& palette);

    static bool ParseVoxelText(const std::string& text, std::vector<VoxelSystem::Voxel_t>& voxels,
                               std::vector<int>& colours, std::string& error);
    // One child per colour index holding the voxel mesh of that colour's voxels, with a lit
    // material of `palette[colour]` (grey beyond the palette).
    static engine::SceneObject* BuildVoxelModel(engine::World& world, const std::string& name,
                                                const std::vector<VoxelSystem::Voxel_t>& voxels,
                                                const std::vector<int>& colours,
                                                const std::vector<engine::Color>& palette, float unit);
};
