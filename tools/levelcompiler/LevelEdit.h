// A level source open for editing: the voxel text and the declaration as the level editor changes
// them, block by block and piece by piece, with undo and redo of every edit, and saved back to the
// same two files (each through a temporary file and a rename) and compiled to the archive in the
// program itself.
//
// What is not edited is written back exactly as it was read: the declaration's comments, blank
// lines and statements stay where they are, and a piece's line is written anew only when the piece
// changes (its indented lines, movers and all, are kept). The voxel text is written in the shape
// the shipped models have: the comment lines above the palette, the "# palette:" line, then one
// "x y z colour" line per block in the order the blocks were first placed.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/levelcompiler/LevelCompiler.h"
#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

class LevelEdit {
public:
    // How many edits undo reaches back.
    static constexpr size_t UNDO_STEPS = 256;

    // Opens the declaration `declarationFile` and the voxel text it names. None, with the file and
    // line, when the source is refused.
    static std::optional<LevelEdit> Open(const std::string& declarationFile, const StageLookup& stages,
                                         SourceError& error);
    // A new level with no blocks: numbered `number`, the model "<stem>.txt" beside the declaration,
    // on the stage of `size`, the builder starting at the stage's start point; one piece, "Rest",
    // that takes every block. None when the game has no stage of that size.
    static std::optional<LevelEdit> New(const std::string& declarationFile, int number, const std::string& size,
                                        const StageLookup& stages, std::string& error);

    // The two files as they would be saved now.
    std::string VoxelText() const;
    std::string DeclarationText() const;
    const std::string& DeclarationFile() const { return declarationFile_; }
    std::string ModelFile() const;

    // What the editor shows.
    const Grid& GridOf() const { return grid_; }
    int StartX() const { return startX_; }
    int StartZ() const { return startZ_; }
    const std::vector<std::string>& Palette() const { return palette_; }
    const std::vector<VoxelBlock>& Blocks() const { return blocks_; }
    std::optional<int> ColourAt(const Cell& c) const;
    // The piece that takes the block at `c` (first by its clauses, then a "rest" piece); none when
    // no block is there or no piece takes it.
    std::optional<size_t> PieceAt(const Cell& c) const;
    size_t PieceCount() const { return pieces_.size(); }
    const PieceDecl& Piece(size_t index) const { return pieces_[index].decl; }

    // Voxel tools. Each is one edit for undo; false (and no edit) when it changes nothing: a cell
    // outside the grid, an unknown palette slot, a place on a block, an erase of air.
    bool Place(const Cell& c, int colour);
    bool Erase(const Cell& c);
    bool Paint(const Cell& c, int colour);
    bool FillBox(const Cell& a, const Cell& b, int colour);   // places where there is air
    bool EraseBox(const Cell& a, const Cell& b);
    // The blocks of the box a..b copied (or moved) by `offset`, over what stands there; nothing
    // when any of them would land outside the grid.
    bool CopyBox(const Cell& a, const Cell& b, const Cell& offset, bool move);
    // The blocks of the box a..b turned over, left to right (X) or front to back (Z).
    enum class MirrorAxis { X, Z };
    bool MirrorBox(const Cell& a, const Cell& b, MirrorAxis axis);
    // The palette slot of a colour ("#F3E3C3" or "F3E3C3"), added to the palette when it is new
    // (an edit); none when the text is no colour.
    std::optional<int> UseColour(const std::string& hex);

    // Where the builder starts (a cell of the ground).
    bool SetStart(int x, int z);

    // The pieces panel. A name is a word no other piece or object has.
    bool CreatePiece(const std::string& name);
    bool RenamePiece(size_t index, const std::string& name);
    // Moves the piece by `by` places in the build order.
    bool MovePiece(size_t index, int by);
    // The piece takes every block of the palette slot (and no other piece does any longer); a
    // "rest" piece becomes a piece of the colours given it.
    bool AssignColour(size_t index, int colour);
    // The piece takes the blocks of these cells (a brush stroke), no other piece does.
    bool AssignCells(size_t index, const std::vector<Cell>& cells);

    // Objects: a deadly object, platform, airflow or trampoline over the cells of `box`, patrolling
    // by `moveBy` and back in `seconds` a way when given (a platform needs it). Its statement goes
    // after the last object.
    bool AddObject(ObjectDecl::Kind kind, const std::string& name, const CellBox& box,
                   std::optional<Vec3> moveBy = std::nullopt, float seconds = 2.0f);
    bool RemoveObject(const std::string& name);
    std::vector<std::string> ObjectNames() const;

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoDepth() const { return undo_.size(); }
    bool Undo();
    bool Redo();
    // Whether anything differs from what was opened or last saved.
    bool Changed() const { return savedText_ != std::make_pair(VoxelText(), DeclarationText()); }

    // Writes both files (temporary file and rename), then compiles the saved source into the
    // archive. False with the reason; the files are written even when the compiler refuses them.
    bool Save(const CompileOptions& options, CompileResult& result, std::string& error);

private:
    // A run of declaration lines: a piece's (its statement and indented lines), the start's, or
    // any other text kept as it is.
    struct Segment {
        enum class Kind { Text, Piece, Start, Object };
        Kind kind = Kind::Text;
        std::vector<std::string> lines;  // as read (without their line ends)
        bool rewritten = false;          // the first line is written anew from the model
    };
    struct PieceState {
        PieceDecl decl;
        size_t segment = 0;  // index of its segment
    };
    // Everything the declaration holds, small enough to keep whole for undo.
    struct Declaration {
        std::vector<Segment> segments;
        std::vector<PieceState> pieces;  // in build order
        std::vector<std::string> palette;
        int startX = 0, startZ = 0;
        bool operator==(const Declaration&) const;
    };
    // One block that changed: its place in the block list and its colour before and after (none:
    // no block).
    struct BlockChange {
        Cell cell;
        size_t index = 0;
        std::optional<int> before, after;
    };
    struct Step {
        std::vector<BlockChange> blocks;
        std::optional<Declaration> before, after;
    };

    LevelEdit() = default;
    Declaration Snapshot() const;
    void Restore(const Declaration& d);
    void ApplyBlock(BlockChange& change, bool forward);
    void Rebuild();  // the cell index
    // Whether the step adds or takes away blocks (which moves the places of others in the list).
    static bool ChangesPlaces(const Step& step);
    void Commit(Step step);
    // One edit that leaves each cell named with the colour given (none: no block).
    bool ChangeCells(const std::map<std::tuple<int, int, int>, std::optional<int>>& wanted);
    bool Buildable(const Cell& c) const;
    bool DeclarationEdit(Declaration after);
    std::string PieceLine(const PieceDecl& p) const;
    bool NameFree(const std::string& name) const;
    bool InGrid(const Cell& c) const { return grid_.Contains(c); }

    std::string declarationFile_;
    std::vector<std::string> voxelHeader_;  // comment lines above the palette line
    bool declarationEndsWithNewline_ = true;
    std::vector<VoxelBlock> blocks_;
    std::map<std::tuple<int, int, int>, size_t> index_;
    Grid grid_;
    std::vector<std::string> palette_;
    int startX_ = 0, startZ_ = 0;
    std::vector<Segment> segments_;
    std::vector<PieceState> pieces_;
    std::vector<Step> undo_, redo_;
    std::pair<std::string, std::string> savedText_;
};

}  // namespace LevelCompiler
