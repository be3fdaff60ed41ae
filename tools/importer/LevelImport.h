// A level from the player's own model: read (game/importer's readers), turned into blocks and
// pieces (ModelToBlocks), and compiled by the level compiler's own code into an archive in the
// player's levels folder, with a picture of the finished level beside it.
#pragma once

#include <string>
#include <vector>

#include "game/importer/ModelToBlocks.h"

namespace LevelImport {

struct ImportOptions {
    std::string resources = "assets/Resources";  // the built-in store: the block materials and stages
    std::string data = "assets/data";
    std::string levels;  // the folder the level goes to ("<save>/levels")
    ModelImport::BuildSize size = ModelImport::BuildSize::Medium;
    ModelImport::Fill fill = ModelImport::Fill::Auto;
    bool preview = true;  // needs an offscreen OpenGL context; a level without its picture still plays
};

struct ImportResult {
    std::string archive;       // "<levels>/<name>.ab"
    std::string preview;       // "<levels>/<name>.png", empty when it could not be drawn
    std::string name;          // from the model's file name
    std::string templateName;  // inside the archive
    ModelImport::BlockLevel level;
    int pieces = 0;
    std::string warning;       // a part of the model that could not be used (a texture), or empty
};

// The colours of the game's block materials: the "RRGGBB" materials of RESOURCES/Material/Block,
// in name order.
std::vector<std::string> GameBlockColours(const std::string& resources);

// The level's name from the model's file: lower-case letters, digits and '_' ("My Cat!.glb" ->
// "my_cat"), "model" when nothing is left.
std::string LevelNameOf(const std::string& file);

// False with one sentence (naming the file) when the model cannot be used or the level cannot be
// written; nothing is left half written.
bool ImportLevel(const std::string& file, const ImportOptions& options, ImportResult& result, std::string& error);

}  // namespace LevelImport
