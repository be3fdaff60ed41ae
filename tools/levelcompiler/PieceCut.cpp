/*
 * Assigns every block of a level to one piece and works out which piece reveals which, refusing
 * the source at the first broken rule. The work runs in stages that lean on each other: blocks are
 * dealt out, pieces left empty are refused, reveal names become indices, and only then are circles
 * and moving revealed pieces looked for. All stages share the index tables in the cut, where -1
 * stands for "none". A refusal fills the error and leaves the cut half done, so its contents count
 * only after a true result.
 */
#include "tools/levelcompiler/PieceCut.h"

#include <map>

namespace LevelCompiler {

namespace {

// Keeps the "x y z" order of the voxel text, so the cell in a message can be searched for there.
std::string CellText(const Cell& c) {
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z);
}

}  // namespace

bool CutPieces(const LevelSource& source, PieceCut& cut, SourceError& error) {
    const size_t pieceCount = source.pieces.size();
    // assign replaces whatever an earlier call left, so a cut can be reused.
    cut.blocks.assign(pieceCount, {});
    cut.pieceOfBlock.assign(source.blocks.size(), -1);
    cut.revealedBy.assign(pieceCount, -1);
    // An area without blocks passes with empty tables; an area that has blocks but no piece is
    // refused like a level.
    if (pieceCount == 0) {
        if (source.IsArea() && source.blocks.empty()) return true;  // an area of ground and objects only
        error = {source.declarationFile, 0, "the level declares no piece"};
        return false;
    }

    for (size_t b = 0; b < source.blocks.size(); ++b) {
        const VoxelBlock& block = source.blocks[b];
        // The pieces of clauses come first; "rest" pieces only see what none of them took.
        for (bool rest : {false, true}) {
            for (size_t p = 0; p < pieceCount; ++p) {
                const PieceDecl& piece = source.pieces[p];
                // A rest piece has to pass Takes as well, so being "rest" only moves it to the
                // second pass.
                if (piece.rest != rest || !piece.Takes(block)) continue;
                // The loop goes on after a match so that an overlap is noticed: if pieces 0 and 2
                // both take the block, p = 2 finds 0 stored here and is refused. Two rest pieces
                // that want the same block collide in the same way.
                if (const int first = cut.pieceOfBlock[b]; first >= 0) {
                    error = {source.declarationFile, piece.line,
                             "the block at " + CellText(block.cell) + " (" + source.modelFile + " line " +
                                 std::to_string(block.line) + ") is in two pieces: \"" + source.pieces[first].name +
                                 "\" (line " + std::to_string(source.pieces[first].line) + ") and \"" + piece.name + "\""};
                    return false;
                }
                cut.pieceOfBlock[b] = static_cast<int>(p);
            }
            // Without this stop the rest pass would claim blocks already taken and report them as
            // overlaps.
            if (cut.pieceOfBlock[b] >= 0) break;
        }
        if (cut.pieceOfBlock[b] < 0) {
            error = {source.modelFile, block.line,
                     "the block at " + CellText(block.cell) + " is in no piece (give it one, or add a piece with \"rest\")"};
            return false;
        }
        // Blocks are visited by rising index, which keeps each piece's list in voxel-text order.
        cut.blocks[cut.pieceOfBlock[b]].push_back(static_cast<int>(b));
    }
    for (size_t p = 0; p < pieceCount; ++p)
        if (cut.blocks[p].empty()) {
            // This also catches a rest piece when the other pieces have taken every block.
            error = {source.declarationFile, source.pieces[p].line, "the piece \"" + source.pieces[p].name + "\" names no block"};
            return false;
        }

    std::map<std::string, int> byName;
    // Filled before any reveal is read, so a piece can reveal one declared after it.
    for (size_t p = 0; p < pieceCount; ++p) byName[source.pieces[p].name] = static_cast<int>(p);
    for (size_t p = 0; p < pieceCount; ++p) {
        const PieceDecl& piece = source.pieces[p];
        for (const std::string& name : piece.reveals) {
            auto fail = [&](const std::string& why) {
                error = {source.declarationFile, piece.revealLine, why};
                return false;
            };
            auto it = byName.find(name);
            if (it == byName.end()) return fail("\"" + name + "\" is not a piece of this level");
            if (it->second == static_cast<int>(p)) return fail("the piece \"" + name + "\" cannot reveal itself");
            // One revealer per piece lets revealedBy hold a single index and makes the walk below
            // a plain chain. Naming the same piece twice in one reveals list is refused here too.
            if (cut.revealedBy[it->second] >= 0)
                return fail("the piece \"" + name + "\" is already revealed by \"" +
                            source.pieces[cut.revealedBy[it->second]].name + "\"");
            cut.revealedBy[it->second] = static_cast<int>(p);
        }
    }
    // A piece hidden behind itself would never show: its revealer could never be finished.
    for (size_t p = 0; p < pieceCount; ++p) {
        int at = cut.revealedBy[p];
        // With A revealing B and B revealing A, the walk from A goes to B and back to A, which is
        // the circle. A piece that merely hangs off a circle never meets itself, so the step limit
        // ends its walk; the circle is reported when p is one of its members.
        for (size_t steps = 0; at >= 0 && steps <= pieceCount; ++steps) {
            if (at == static_cast<int>(p)) {
                error = {source.declarationFile, source.pieces[p].revealLine ? source.pieces[p].revealLine : source.pieces[p].line,
                         "the piece \"" + source.pieces[p].name + "\" is hidden behind itself: its reveals go round in a circle"};
                return false;
            }
            at = cut.revealedBy[at];
        }
    }
    // A revealed piece's tweens start when it shows (the reveal switches on every tween under it),
    // so its blocks would move before they are built.
    for (size_t p = 0; p < pieceCount; ++p)
        if (cut.revealedBy[p] >= 0 && !source.pieces[p].movers.empty()) {
            // Only movers are refused: a revealed piece may itself reveal others, so A can show B
            // and B can show C.
            error = {source.declarationFile, source.pieces[p].movers[0].line,
                     "the piece \"" + source.pieces[p].name + "\" is revealed by \"" + source.pieces[cut.revealedBy[p]].name +
                         "\", so it would start moving as soon as it shows, before it is built; give the movers to a piece "
                         "that is not revealed"};
            return false;
        }
    return true;
}

}  // namespace LevelCompiler
