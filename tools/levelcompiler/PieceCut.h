// Cuts a level's model into its pieces: every block goes to exactly one piece of the declaration,
// and the pieces that dynamic pieces reveal are worked out.
#pragma once

#include <vector>

#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

struct PieceCut {
    std::vector<std::vector<int>> blocks;  // per piece, indices into LevelSource::blocks in voxel-text order
    std::vector<int> pieceOfBlock;         // per block
    std::vector<int> revealedBy;           // per piece: the piece that reveals it, or -1
};

// False, with the place, when a block is in two pieces or in none, a piece takes no block, or a
// reveal names an unknown piece, the piece itself, a piece revealed twice, goes round in a circle or
// names a piece that moves (a revealed piece's tweens start when it shows, before it is built).
bool CutPieces(const LevelSource& source, PieceCut& cut, SourceError& error);

}  // namespace LevelCompiler
