// The human-editable source of a designed level: the model's voxel text (assets/models/<model>.txt,
// one "x y z colour" line per block, y up, its colours in a "# palette:" line) and a small
// declaration beside it (<model>.level) that says how the model is played.
//
// Declaration, one statement per line, '#' starts a comment. Statements at the start of a line;
// lines that begin with spaces belong to the piece or object above them.
//
//   level 2                    the level number: Standalone/Level/level_002.ab, Album/Level_002.png
//   model windmill.txt         the voxel text, relative to this file
//   size M                     scene size of the stage (S, M or L): the game places that size's
//                              bounds object (ground, walls, backdrop, start) under the level
//   grid -8 -8 8 8 16          the cells blocks may use (x0 z0 x1 z1 and the height, y from 0);
//                              the whole ground of the size, as high as the builder's magnet
//                              reaches, when left out
//   start 0 -8                 where the builder starts: the cell x z of the size's start point
//   lowY 0                     the lowest height of the builder (it stands on its origin, so the
//                              ground's top, 0, unless it should walk higher)
//
//   piece Sails colour 3 5 region -9 2 -7 9 20 -5   which blocks: every clause must hold
//     pivot 0 11 -6            the piece's origin: the centre of this cell (halves allowed); the
//                              middle of the bottom of its blocks when left out
//     spin 0 0 1 90            comes alive turning about the axis, degrees per second, for ever
//     swing 0 0 -60 1.5        swings to these Euler angles and back, seconds per swing
//     turn 0 90 0 2            turns once by these Euler angles in the seconds given
//     move 0 8 0 3 [once]      moves by the offset and back (or once), seconds per way
//     pulse 1.15 0.8           grows to the scale and back, seconds per way
//     reveal Flag Smoke        these pieces are hidden until this one is finished
//     quiet                    no finishing effect
//   piece Rest rest             every block no other piece takes
//
//   deadly Saw box -9 0 4 -8 0 5          an object that ends the attempt (cells, corners inclusive)
//     move 0 0 6 2                         patrols by the offset and back
//   platform Lift box 8 0 -1 9 0 0 ...     a moving platform that carries the builder (needs a move)
//   airflow Draft box ... [strength 34] [frequency 0.1]   pushes the builder up while inside
//   trampoline Spring box ... [strength 60]                one push up on every entry
//   plate Step box ... opens Gate [Gate2]  a pressure plate: the first touch opens the gates (once)
//   gate Gate box ...                      a solid wall that a plate opens: needs "move ... once"
//   switch Button box ... shows Prize      a button that shows hidden objects while the level plays
//   timestop Clock box ... seconds 3       a pickup that stops the game's clock (once): the hazards
//                                          stand still for that many seconds
//   thruster Ram box ...                   a deadly piston that pushes out along its move (needs one)
//   trophy Cup box ...                     touching it ends the level as cleared
//
// Lines under an object:
//     move 0 0 6 2 [once]                  as for a piece
//     spin 0 1 0 90                        as for a piece
//     path 2 0 3  4 0 3  6 0 0  seconds 4  a platform rides a Bezier path from its place: each three
//                                          points (cells from the platform) are two handles and the
//                                          next point; there and back, seconds per way
//     orbit 5                              a deadly object circles its place at this radius (4 to 12
//                                          cells; the wider, the slower)
//     hidden                               not there until a switch shows it
//     marker                               on a plate, switch or timestop: an arrow over it while the
//                                          builder is not on it
//
// An area piece for the area tool (Project_1/Prefab/Areas/, laid out along z by the level
// service) has the same pieces and objects, with these instead of level, size, start and grid:
//
//   area Area_01_0001          the piece's name: "Start", "End" or Area_ + 2 digits + _ + 4 digits
//   length 7                   cells along z (odd; the area's origin is its middle)
//   width 15                   cells across x (odd)
//   model hedges.txt           optional: an area may hold no blocks
//
// Clauses of a piece: "colour c..." (any of these palette slots), "region x0 y0 z0 x1 y1 z1"
// (inside any of the regions given), "except x0 y0 z0 x1 y1 z1" (outside all of these), "rest" (only
// blocks that no other piece takes). A block taken by two pieces, a block in no piece, a piece that
// takes no block, a dynamic piece that reveals nothing, a block outside the grid, a colour the
// palette does not have, a missing start or one that is not the size's are refused with the file
// and line.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace LevelCompiler {

// A problem in a source file: where it is and what is wrong.
struct SourceError {
    std::string file;
    int line = 0;  // 1-based; 0 when the problem is the file as a whole
    std::string message;
    std::string Text() const;  // "file:line: message"
};

struct Cell {
    int x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

// An axis-aligned box of cells, corners included.
struct CellBox {
    Cell min, max;
    bool Contains(const Cell& c) const {
        return c.x >= min.x && c.x <= max.x && c.y >= min.y && c.y <= max.y && c.z >= min.z && c.z <= max.z;
    }
    static CellBox FromCorners(Cell a, Cell b);
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct VoxelBlock {
    Cell cell;
    int colour = 0;
    int line = 0;  // of the voxel text
};

// How a dynamic piece or an object moves once it runs.
struct Mover {
    enum class Kind { Spin, Swing, Turn, Move, Pulse };
    Kind kind = Kind::Move;
    Vec3 value;           // axis, Euler angles or offset (cells); for a pulse x holds the scale
    float amount = 0;     // spin: degrees per second; the others: seconds per way
    bool loop = true;     // move: back and forth for ever (false: once)
    int line = 0;
};

struct PieceDecl {
    std::string name;
    int line = 0;
    std::vector<int> colours;             // empty: any colour
    std::vector<CellBox> regions;         // empty: anywhere
    std::vector<CellBox> excepts;
    bool rest = false;
    bool finishEffect = true;
    std::optional<Vec3> pivot;            // cells
    std::vector<Mover> movers;
    std::vector<std::string> reveals;     // pieces hidden until this one is finished
    int revealLine = 0;

    bool Dynamic() const { return !movers.empty() || !reveals.empty(); }
    // Whether the clauses (not "rest") take the block.
    bool Takes(const VoxelBlock& b) const;
};

struct ObjectDecl {
    enum class Kind { Deadly, Platform, Airflow, Trampoline, Plate, Gate, Switch, TimeStop, Thruster, Trophy };
    Kind kind = Kind::Deadly;
    std::string name;
    int line = 0;
    CellBox box;
    std::vector<Mover> movers;
    float strength = 0;   // airflow and trampoline: velocity change per push
    float frequency = 0;  // airflow: seconds between pushes
    std::vector<std::string> targets;  // plate: the gates it opens; switch: the objects it shows
    float seconds = 0;                 // timestop: how long the clock stands
    std::vector<Vec3> path;            // platform: the Bezier points after its own place (cells)
    float pathSeconds = 0;
    float orbit = 0;                   // deadly: the radius it circles at
    bool hidden = false;               // shown by a switch
    bool marker = false;
    int pathLine = 0, orbitLine = 0;

    bool Moves() const;                // a move, a path or an orbit
};

// The height of the grid when nothing limits it.
constexpr int DEFAULT_GRID_HEIGHT = 40;

struct Grid {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // cells, inclusive
    int height = 0;                      // y from 0 to height - 1
    bool Contains(const Cell& c) const {
        return c.x >= x0 && c.x <= x1 && c.z >= z0 && c.z <= z1 && c.y >= 0 && c.y < height;
    }
};

struct LevelSource {
    std::string declarationFile;
    std::string modelFile;
    int number = 0;
    std::string size;  // "S", "M" or "L"
    Grid grid;
    int startX = 0, startZ = 0;
    float lowY = 0.0f;
    std::vector<std::array<float, 4>> palette;  // r, g, b, a per colour slot
    std::vector<std::string> paletteText;       // the same as written ("F3E3C3")
    std::vector<VoxelBlock> blocks;             // in voxel-text order
    std::vector<PieceDecl> pieces;              // in declaration order
    std::vector<ObjectDecl> objects;
    std::string reachFrom;  // what limits the grid's height, for messages
    // An area piece: its name and size in cells (empty name for a level).
    std::string area;
    int length = 0, width = 0;

    bool IsArea() const { return !area.empty(); }

    // "level_002", or the area's name
    std::string Name() const;
};

// What the game places for a scene size: the cells its ground covers and its start point, and
// how high the builder's magnet reaches (a block above it could never be built).
struct StageArea {
    std::string bounds;  // the bounds object, for messages ("Prefab/Level/Common/MidBounds")
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float startX = 0, startZ = 0;
    int height = DEFAULT_GRID_HEIGHT;  // cells y = 0 .. height - 1
    std::string reachFrom;             // what sets the height, for messages
};
// The stage of a size; none when the game has no bounds object for it.
using StageLookup = std::function<std::optional<StageArea>(const std::string& size)>;

// Gives the text of a file named by a declaration (its path already joined to the declaration's
// folder); none when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads a declaration and the voxel text it names from disk. On failure returns none and fills
// `error`.
std::optional<LevelSource> ReadLevelSource(const std::string& declarationFile, const StageLookup& stages,
                                           SourceError& error);
// The same with the declaration's text given and other files read through `read` (tests).
std::optional<LevelSource> ParseLevelSource(const std::string& declarationFile, const std::string& declarationText,
                                            const FileReader& read, const StageLookup& stages, SourceError& error);
// The whole text of a file; none when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace LevelCompiler
