// The real materials of the blocks: one six-colour material per palette colour, shared by every
// level that uses the colour, written as "Material/Block/RRGGBB.mat.json" in the built-in store and
// shaded like the game's other block materials (a lighter top, darker sides, deeper near the
// ground), so a built model reads as solid without any lighting.
#pragma once

#include <array>
#include <string>

#include "engine/scene/Reflection.h"

namespace LevelCompiler {

class BlockMaterials {
public:
    static constexpr const char* FOLDER = "Material/Block";

    // "Material/Block/F3E3C3" for the colour written "F3E3C3".
    static std::string StorePath(const std::string& hex);
    // The material document of a colour (r, g, b in 0..1).
    static engine::Json Document(const std::array<float, 4>& colour);
};

// Writes `text` to `file` through a temporary file and a rename, so a reader never sees half a
// file; leaves an identical file untouched. False, with the reason, when it cannot.
bool WriteFileAtomically(const std::string& file, const std::string& text, std::string& error);

}  // namespace LevelCompiler
