// Builds the scene-object tree of a level from its source with the game's own components, the
// tree that goes into the archive as the template "level_NNN":
//
//   level_NNN            Level (lowY)
//     Model              one object per piece (BlockGroup, plus DynamicBlock and its tweens for a
//                        dynamic piece, whose origin is its pivot), one block under it per voxel
//       <Piece>_Reveal   the pieces a dynamic piece reveals, inactive until it comes alive
//     Objects            deadly objects, platforms (a platform on a path beside its <Name>_Path),
//                        airflows, trampolines, plates and their gates, switches, timestops,
//                        thrusters and trophies
//
// The ground, walls, backdrop and start point are not in the level: the game places the bounds
// object of the level's size first (Prefab/Level/Common/...) and puts it under the level.
//
// A block carries a cube mesh, a renderer with its colour's material, a box collider, BlockObject,
// BlockAction and the tag "BlockObject". Everything a dynamic piece switches on is off in the tree.
// Build in a world whose batch is held open, so no component's creation hooks run while the tree
// is made and written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/World.h"
#include "tools/levelcompiler/LevelSource.h"
#include "tools/levelcompiler/PieceCut.h"

namespace LevelCompiler {

// The store's assets the tree refers to.
struct LevelAssets {
    std::shared_ptr<engine::Mesh> cube, cylinder, quad;
    std::vector<std::shared_ptr<engine::Material>> blocks;  // per palette slot
    std::shared_ptr<engine::Material> deadly, platform, airflow, trampoline, path;
    std::shared_ptr<engine::Material> plate, gate, gem, trophy;
};

struct LevelCounts {
    int totalBlocks = 0;
    int pieces = 0;
    int dynamicPieces = 0;
    int hiddenBlocks = 0;  // blocks under a piece that another reveals
};

// What the frame rate the spins are counted in: the game runs at 30 frames per second.
constexpr float FRAMES_PER_SECOND = 30.0f;

// Where a cell's block stands: its centre, one unit per cell, the ground's top at y = 0.
engine::Vector3 CellCentre(const Cell& c);

// An area piece's tree (LevelSource::IsArea) has AreaData and its "ground" path instead of Level
// on its root.
//
// The tree, its root named after the level; none (with the reason) when an object needs a kind
// of component this game does not have.
engine::SceneObject* BuildLevelTree(engine::World& world, const LevelSource& source, const PieceCut& cut,
                                    const LevelAssets& assets, LevelCounts& counts, std::string& error);

}  // namespace LevelCompiler
