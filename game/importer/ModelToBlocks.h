// Turns a model the readers gave into the blocks of a level: a mesh through the game's voxelizer
// (its surface, or its surface and inside), voxel art cell for cell (scaled down when it is too
// big for the size); every block's colour taken from the model (material colour, texture colour
// at the block's point of the surface, vertex colour) and snapped to the nearest colour of the
// game's block materials. The model is sized to about the block count the player chose, never
// taller than the builder reaches nor wider than the largest stage, placed on the smallest stage
// that holds it in front of that stage's start point, and cut into 3 to 12 pieces from whole
// regions of one colour, bottom to top.
#pragma once

#include <string>
#include <vector>

#include "game/importer/ModelData.h"

namespace ModelImport {

enum class BuildSize { Small, Medium, Large };
// Auto: the surface, or the whole inside when the surface cannot come near the size's count
// within the caps (a compact model is only 16 blocks high).
enum class Fill { Auto, Surface, Solid };

// "small", "medium", "large"; false for anything else.
bool ParseBuildSize(const std::string& text, BuildSize& out);
// About how many blocks a size asks for.
int TargetBlocks(BuildSize size);

// A stage the game can place: the ground's cells, the start point and how high blocks may go.
struct Stage {
    std::string size;  // "S", "M", "L"
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float startX = 0, startZ = 0;
    int height = 16;
};

struct BlockCell {
    int x = 0, y = 0, z = 0;
    int slot = 0;  // into BlockLevel::palette
};

struct BlockLevel {
    std::string stage;                 // the size of the stage it stands on
    std::vector<BlockCell> blocks;     // bottom to top, in piece order
    std::vector<std::string> palette;  // hex colours of the block materials used ("F3E3C3")
    std::vector<std::vector<int>> pieces;  // indices into blocks, first built first
};

// Cells no block takes in front of the start point (along +z, towards the model).
constexpr int START_CLEARANCE = 3;
// No side of the model is longer than this many blocks.
constexpr int MAX_SIDE = 34;

struct BlockOptions {
    BuildSize size = BuildSize::Medium;
    Fill fill = Fill::Auto;
    std::vector<std::string> palette;  // the game's block colours, hex
    std::vector<Stage> stages;         // smallest first
};

// False with `problem` when the model gives no block or fits no stage.
bool ModelToBlocks(const Model& model, const BlockOptions& options, BlockLevel& out, std::string& problem);

// The nearest colour of `palette` (hex) to `c`, by its index.
int NearestColour(const std::vector<std::string>& palette, engine::Color c);

}  // namespace ModelImport
