// Compiles a level source (LevelSource.h) into the archive the game loads,
// "<data>/Standalone/Level/level_NNN.ab", holding the template "level_NNN" built with the game's
// own components (LevelBuilder.h), plus the block materials it uses in the built-in store. The
// same sources give the same bytes. Nothing is written when the source is refused, and the archive
// appears whole or not at all (written beside its place and moved in).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "tools/levelcompiler/LevelBuilder.h"
#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

struct CompileOptions {
    std::string resources = "assets/Resources";  // the built-in store: block materials go here
    std::string data = "assets/data";            // the archive goes under Standalone/Level/
    std::string scene = "Scenes/Main_Project_1";  // whose orbit camera frames the preview
    std::string archive;                          // the archive's file when set, instead of the data folder's
    std::string preview;                          // a PNG of the finished level when set
    int previewSize = 512;
    // Check that the materials in `resources` are what the source gives instead of writing them
    // (a rebuild that must not touch the store); a difference is refused.
    bool checkMaterialsOnly = false;
};

struct CompileResult {
    std::string archive;  // the file written
    std::string name;     // "level_002"
    LevelCounts counts;
    size_t bytes = 0;     // of the archive
    int number = 0;
    std::string size;
};

// The bounds object the game places for a scene size ("SmallBounds", ...) from the store, and
// the stage it gives: the cells its ground covers and its start point.
std::shared_ptr<engine::Prefab> LoadBounds(engine::AssetStore& store, const std::string& size);
std::optional<StageArea> StageOfBounds(const engine::Prefab& bounds, const std::string& path);

// The stages of the game's sizes as `store` holds them: each size's bounds object and the height
// the builder reaches.
StageLookup StagesOf(engine::AssetStore& store);

// How many cells high the builder's magnet reaches from the ground (the top of the trigger capsule
// of the player object's Magnet); none when the player object has none.
std::optional<int> MagnetReach(engine::AssetStore& store);

// The colour group the stage table gives the level numbered `levelPrefabID` (0 when none does).
int StageColourGroup(const std::string& resources, int levelPrefabID);

// Every component type of the engine and the game, so their documents can be read and written.
void RegisterAllComponents();
// The kinds of asset the level's documents refer to (materials, meshes, the builder's animations,
// sounds), registered with a store made outside the program's services.
void RegisterAssetKinds(engine::AssetStore& store);

// Reads, checks, builds and writes one level. False with the reason ("file:line: ...") otherwise.
bool CompileLevel(const std::string& declarationFile, const CompileOptions& options, CompileResult& result,
                  std::string& error);

// Builds and writes a source that is already read and cut (a level made by the game, not from a
// declaration), its block materials those of `blockPaths` (one per palette slot) as the store
// already holds them. False with the reason otherwise.
bool CompileSource(const LevelSource& source, const PieceCut& cut, const std::vector<std::string>& blockPaths,
                   const CompileOptions& options, CompileResult& result, std::string& error);

}  // namespace LevelCompiler
