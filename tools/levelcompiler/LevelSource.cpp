/*
 * Turns a level's text declaration and the voxel model it names into one checked LevelSource, or
 * into a SourceError that names the file and, where there is one, the line. ReadLevelSource loads
 * the declaration and hands it to ParseLevelSource, which lets DeclarationParser fill the
 * LevelSource, then ReadPalette and ReadVoxels add the colours and blocks to the same object. The
 * order matters: blocks are checked against the grid the declaration settled and the palette read
 * just before them. Checks that need both sides, such as objects standing in blocks or reaching
 * the start, come last, followed by LinkObjects. The first problem ends the work, so at most one
 * error is reported per run.
 */
#include "tools/levelcompiler/LevelSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace LevelCompiler {

namespace fs = std::filesystem;

std::string SourceError::Text() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

// Sorts each axis on its own, so a declaration may give any two opposite corners. (3,0,5) and
// (1,2,4) become min (1,0,4) and max (3,2,5). Later code relies on min never exceeding max.
CellBox CellBox::FromCorners(Cell a, Cell b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

// Colours and regions must both agree, and an empty list sets no condition. A block of colour 3
// against colours {1, 2} is refused before a box is looked at.
bool PieceDecl::Takes(const VoxelBlock& b) const {
    if (!colours.empty() && std::find(colours.begin(), colours.end(), b.colour) == colours.end()) return false;
    if (!regions.empty() &&
        std::none_of(regions.begin(), regions.end(), [&](const CellBox& r) { return r.Contains(b.cell); }))
        return false;
    // An except box overrules a match by colour or region. `rest` plays no part in this answer, so
    // a piece with no colours and no regions takes whatever its excepts leave.
    return std::none_of(excepts.begin(), excepts.end(), [&](const CellBox& r) { return r.Contains(b.cell); });
}

// A spin alone does not count, since it turns the object on the spot. ParseLevelSource uses this
// to refuse a platform that has nothing but spins.
bool ObjectDecl::Moves() const {
    return !path.empty() || orbit > 0 ||
           std::any_of(movers.begin(), movers.end(), [](const Mover& m) { return m.kind == Mover::Kind::Move; });
}

// Areas go by their own name; levels get three digits with leading zeros, so number 7 gives
// "level_007". The parser keeps numbers within 1 to 999, which fits the width and the buffer.
std::string LevelSource::Name() const {
    if (IsArea()) return area;
    char name[32];
    std::snprintf(name, sizeof name, "level_%03d", number);
    return name;
}

// Binary mode leaves the bytes as they are, so carriage returns survive and the parsers have to
// cope with them. An empty file gives an empty string, not nullopt; nullopt means it could not be
// opened or a read failed. That is why the file stream's state is tested and not the string
// stream's, which sets its fail bit when nothing is copied.
std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream s;
    s << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return s.str();
}

namespace {

constexpr int MAX_LEVEL_NUMBER = 999;
// ReadVoxels packs cells into keys with room for -2048 to 2047 on an axis. Raising this limit
// beyond 2047 would let two different cells share a key.
constexpr int MAX_CELL = 1000;      // no level comes near; keeps the arithmetic far from overflow
constexpr size_t MAX_BLOCKS = 200'000;

// Breaks at any white space, tabs and carriage returns included. There is no quoting, so a name or
// a model file name cannot contain a space.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Takes the word only when all of it is a number: "3x" and "3.0" stop early and fail, as do an
// empty word, a leading plus sign and a value too large for an int.
bool ToInt(const std::string& s, int& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& v) {
    // strtof reads nothing from an empty string and leaves `end` at its start, which is also its
    // end. Without this test an empty word would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    // Refuses trailing characters as well as "inf", "nan" and values that overflow to infinity, so
    // no comparison further on meets a NaN.
    return end == s.c_str() + s.size() && std::isfinite(v);
}

bool ValidName(const std::string& s) {
    if (s.empty() || s.size() > 40) return false;
    // isalnum is undefined for negative values, and a plain char may be negative for bytes above
    // 127; hence the cast.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Reads one declaration; every problem stops it with the line it is on.
class DeclarationParser {
public:
    // The lookup and the error are held by reference, so both must outlive the parser. The error
    // is written on failure only.
    DeclarationParser(std::string file, const StageLookup& stages, SourceError& error)
        : file_(std::move(file)), stages_(stages), error_(error) {}

    // Runs in two stages: the loop stores what the lines say, then the code after it checks what
    // depends on several lines. Statements can therefore come in any order, apart from indented
    // lines, which belong to the piece or object above them.
    bool Parse(const std::string& text, LevelSource& out) {
        std::istringstream all(text);
        std::string raw;
        for (int number = 1; std::getline(all, raw); ++number) {
            line_ = number;
            lastLine_ = number;
            // Everything from the first '#' is dropped before the words are split, so comments may
            // follow a statement. Lines left without words are skipped and do not end the current
            // piece or object.
            std::string content = raw.substr(0, raw.find('#'));
            if (!content.empty() && content.back() == '\r') content.pop_back();
            std::vector<std::string> w = Split(content);
            if (w.empty()) continue;
            // Indentation alone decides the meaning: "move" at the start of a line is an unknown
            // statement, while indented it is an attribute. `content` has at least one word here,
            // so its first character exists.
            const bool indented = content[0] == ' ' || content[0] == '\t';
            if (indented ? !Attribute(w, out) : !Statement(w, out)) return false;
        }
        line_ = lastLine_ > 0 ? lastLine_ : 1;
        // Areas branch off before the level checks, because they must lack the very things a level
        // needs.
        if (!out.area.empty()) return FinishArea(out);
        // The "level" statement refuses anything below 1, so 0 can only mean that none was given.
        if (out.number == 0) return Fail("no level number (add \"level N\")");
        if (out.modelFile.empty()) return Fail("no model (add \"model NAME.txt\")");
        if (out.size.empty()) return Fail("no scene size (add \"size S\", \"size M\" or \"size L\")");
        if (!hasStart_) return Fail("no start point (add \"start X Z\": the builder's cell on the ground)");
        // From here on the complaints are about a line that exists. `line_` is moved to it before
        // each Fail, because Fail reports whatever `line_` holds.
        line_ = sizeLine_;
        // A missing lookup and a lookup without this size end the same way: a level cannot be
        // checked without its stage.
        std::optional<StageArea> stage = stages_ ? stages_(out.size) : std::nullopt;
        if (!stage) return Fail("the game has no stage for the size " + out.size);
        const Grid ground{stage->x0, stage->z0, stage->x1, stage->z1, stage->height};
        out.reachFrom = stage->reachFrom;
        // Without a "grid" line the level gets the whole ground of its size. A given grid may be
        // smaller but may not pass any edge: with ground x -10 to 10, a grid of -6 to 6 is
        // accepted and one of -6 to 11 is refused.
        if (!hasGrid_) {
            out.grid = ground;
        } else if (out.grid.x0 < ground.x0 || out.grid.x1 > ground.x1 || out.grid.z0 < ground.z0 || out.grid.z1 > ground.z1) {
            line_ = gridLine_;
            return Fail("the grid reaches beyond the ground of the size " + out.size + " (x " + std::to_string(ground.x0) +
                        " to " + std::to_string(ground.x1) + ", z " + std::to_string(ground.z0) + " to " +
                        std::to_string(ground.z1) + ", " + stage->bounds + ")");
        } else if (out.grid.height > ground.height) {
            line_ = gridLine_;
            return Fail("the grid is higher than the builder reaches (" + std::to_string(ground.height) + " cells: " +
                        stage->reachFrom + ")");
        }
        // The size's bounds object decides where the builder starts; the declaration says it so the
        // level is laid out around it, and must agree.
        if (std::fabs(out.startX - stage->startX) > 0.5f || std::fabs(out.startZ - stage->startZ) > 0.5f) {
            line_ = startLine_;
            char at[64];
            std::snprintf(at, sizeof at, "%g %g", stage->startX, stage->startZ);
            return Fail("the size " + out.size + " starts the builder at " + at + " (" + stage->bounds + ")");
        }
        return true;
    }

    // Public because ParseLevelSource points at this line when a block of the model covers the
    // start.
    int startLine_ = 0;

private:
    // An area piece: no level number, size or start, a grid of its own length and width as high as
    // the builder reaches.
    bool FinishArea(LevelSource& out) {
        // A number, size, start or grid in an area is refused instead of ignored, since the grid
        // set below would overwrite it.
        if (out.number != 0 || !out.size.empty() || hasStart_ || hasGrid_)
            return Fail("an area has no level number, size, start or grid (it gives length and width)");
        if (out.length <= 0 || out.width <= 0) return Fail("an area needs \"length L\" and \"width W\"");
        // Areas have no size of their own, so the reach of size S is borrowed. Unlike a level, an
        // area can do without the lookup: the height then falls back to a default and `reachFrom`
        // stays empty, which also changes how ReadVoxels words its error.
        std::optional<StageArea> reach = stages_ ? stages_("S") : std::nullopt;
        // Length runs along z and width along x, centred on cell 0. Both are odd, so integer
        // division loses nothing: width 5 gives x -2 to 2, which is five cells.
        out.grid = {-out.width / 2, -out.length / 2, out.width / 2, out.length / 2, reach ? reach->height : DEFAULT_GRID_HEIGHT};
        out.reachFrom = reach ? reach->reachFrom : "";
        return true;
    }

    static bool AreaName(const std::string& n) {
        if (n == "Start" || n == "End") return true;
        // The positions follow from "Area_00_0000": 12 characters, digits at 5 and 6, an
        // underscore at 7 and digits from 8 to 11. The length is tested first, so the indexing
        // stays inside the string.
        return n.size() == 12 && n.rfind("Area_", 0) == 0 && n[7] == '_' &&
               std::all_of(n.begin() + 5, n.begin() + 7, ::isdigit) && std::all_of(n.begin() + 8, n.end(), ::isdigit);
    }

    // Returns false so that callers can write `return Fail(...)`. The position comes from `line_`,
    // which must be set to the line to blame beforehand.
    bool Fail(std::string message) {
        error_ = {file_, line_, std::move(message)};
        return false;
    }

    // Reads `count` words starting at `from` into `v`, which must have room for them. Words beyond
    // those are not looked at; statements of fixed length call Exactly first to refuse them.
    bool Ints(const std::vector<std::string>& w, size_t from, size_t count, int* v) {
        if (w.size() < from + count) return Fail("\"" + w[0] + "\" needs " + std::to_string(count) + " whole numbers");
        for (size_t i = 0; i < count; ++i)
            if (!ToInt(w[from + i], v[i]) || std::abs(v[i]) > MAX_CELL)
                return Fail("\"" + w[from + i] + "\" is not a whole number of cells");
        return true;
    }

    bool Floats(const std::vector<std::string>& w, size_t from, size_t count, float* v) {
        if (w.size() < from + count) return Fail("\"" + w[0] + "\" needs " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i)
            if (!ToFloat(w[from + i], v[i]) || std::fabs(v[i]) > 100000.0f)
                return Fail("\"" + w[from + i] + "\" is not a number");
        return true;
    }

    // `n` counts the keyword too, which is why the message says one less: Exactly(w, 3) tells the
    // user that "start" takes 2 values.
    bool Exactly(const std::vector<std::string>& w, size_t n) {
        if (w.size() != n) return Fail("\"" + w[0] + "\" takes " + std::to_string(n - 1) + " values");
        return true;
    }

    bool Box(const std::vector<std::string>& w, size_t from, CellBox& box) {
        int v[6];
        if (!Ints(w, from, 6, v)) return false;
        box = CellBox::FromCorners({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
        return true;
    }

    // Pieces and objects draw on one set of names, so a piece and an object cannot share one
    // either. LinkObjects depends on this when it looks objects up by name.
    bool NewName(const std::string& name) {
        if (!ValidName(name)) return Fail("\"" + name + "\" is not a name (letters, digits and _)");
        if (!names_.insert(name).second) return Fail("the name \"" + name + "\" is used twice");
        return true;
    }

    // Handles a line that starts in the first column. Single-value statements overwrite, so a
    // repeated "model" or "size" keeps the last one.
    bool Statement(const std::vector<std::string>& w, LevelSource& out) {
        // Any statement ends the piece or object before it. An indented line after "size", for
        // example, has no owner and Attribute refuses it. Piece and Object set the matching
        // pointer again once their entry is stored.
        piece_ = nullptr;
        object_ = nullptr;
        const std::string& key = w[0];
        if (key == "level") {
            if (!Exactly(w, 2)) return false;
            if (!ToInt(w[1], out.number) || out.number < 1 || out.number > MAX_LEVEL_NUMBER)
                return Fail("the level number must be 1 to " + std::to_string(MAX_LEVEL_NUMBER));
        } else if (key == "model") {
            if (!Exactly(w, 2)) return false;
            out.modelFile = w[1];
            modelLine_ = line_;
        } else if (key == "size") {
            if (!Exactly(w, 2)) return false;
            if (w[1] != "S" && w[1] != "M" && w[1] != "L") return Fail("the size must be S, M or L");
            out.size = w[1];
            sizeLine_ = line_;
        } else if (key == "grid") {
            int v[5];
            if (!Exactly(w, 6) || !Ints(w, 1, 5, v)) return false;
            // The words are x0 z0 x1 z1 height, with the corners in either order: "grid 6 4 -6 -4
            // 10" gives x -6 to 6, z -4 to 4 and height 10.
            out.grid = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]), v[4]};
            if (out.grid.height < 1) return Fail("the grid needs a height of at least 1");
            hasGrid_ = true;
            gridLine_ = line_;
        } else if (key == "start") {
            int v[2];
            if (!Exactly(w, 3) || !Ints(w, 1, 2, v)) return false;
            out.startX = v[0];
            out.startZ = v[1];
            hasStart_ = true;
            startLine_ = line_;
        } else if (key == "area") {
            if (!Exactly(w, 2)) return false;
            if (!AreaName(w[1])) return Fail("\"" + w[1] + "\" is not an area name (Start, End or Area_00_0000)");
            out.area = w[1];
        } else if (key == "length" || key == "width") {
            int v = 0;
            if (!Exactly(w, 2) || !Ints(w, 1, 1, &v)) return false;
            if (v <= 0 || v % 2 == 0) return Fail("\"" + key + "\" must be an odd number of cells, so the area has a middle cell");
            (key == "length" ? out.length : out.width) = v;
        } else if (key == "lowY") {
            if (!Exactly(w, 2) || !Floats(w, 1, 1, &out.lowY)) return false;
        } else if (key == "piece") {
            return Piece(w, out);
        } else if (ObjectKind(key)) {
            return Object(w, out);
        } else {
            return Fail("unknown statement \"" + key + "\"");
        }
        return true;
    }

    bool Piece(const std::vector<std::string>& w, LevelSource& out) {
        if (w.size() < 2) return Fail("\"piece\" needs a name");
        if (!NewName(w[1])) return false;
        PieceDecl p;
        p.name = w[1];
        p.line = line_;
        // Each clause moves `i` past its own words. For "piece body colour 1 4 region 0 0 0 2 3 2
        // rest", colour takes words 2 to 4, region 5 to 11, and rest is word 12. Clauses may
        // repeat; their colours and boxes add up.
        for (size_t i = 2; i < w.size();) {
            const std::string& c = w[i];
            if (c == "colour" || c == "color") {
                size_t j = i + 1;
                // The list of slots has no end mark and stops at the first word that is not a
                // whole number, normally the next clause. Just the lower bound is checked here:
                // the palette has not been read yet, so ParseLevelSource checks the upper one.
                for (int v; j < w.size() && ToInt(w[j], v); ++j) {
                    if (v < 0) return Fail("\"" + w[j] + "\" is not a palette slot");
                    p.colours.push_back(v);
                }
                if (j == i + 1) return Fail("\"colour\" needs at least one palette slot");
                i = j;
            } else if (c == "region" || c == "except") {
                CellBox box;
                if (!Box(w, i + 1, box)) return false;
                (c == "region" ? p.regions : p.excepts).push_back(box);
                // The keyword and the six coordinates Box has read.
                i += 7;
            } else if (c == "rest") {
                p.rest = true;
                ++i;
            } else {
                return Fail("unknown piece clause \"" + c + "\" (colour, region, except, rest)");
            }
        }
        out.pieces.push_back(std::move(p));
        // Taken after the push, because `p` has been moved from and growth of the vector may have
        // moved the earlier entries.
        piece_ = &out.pieces.back();
        return true;
    }

    // Doubles as the test for whether a keyword starts an object. Statement calls Object only
    // after it found a kind, which is what lets Object dereference the result unchecked.
    static std::optional<ObjectDecl::Kind> ObjectKind(const std::string& key) {
        using K = ObjectDecl::Kind;
        static const std::map<std::string, K> kinds = {
            {"deadly", K::Deadly}, {"platform", K::Platform}, {"airflow", K::Airflow}, {"trampoline", K::Trampoline},
            {"plate", K::Plate},   {"gate", K::Gate},         {"switch", K::Switch},   {"timestop", K::TimeStop},
            {"thruster", K::Thruster}, {"trophy", K::Trophy}};
        auto it = kinds.find(key);
        if (it == kinds.end()) return std::nullopt;
        return it->second;
    }

    // The word positions are fixed for all kinds: name at 1, "box" at 2, its numbers at 3 to 8,
    // and whatever the kind adds from 9 on. The object joins `out.objects` only once its whole
    // line is accepted.
    bool Object(const std::vector<std::string>& w, LevelSource& out) {
        ObjectDecl o;
        const std::string& key = w[0];
        o.kind = *ObjectKind(key);
        // An airflow of 34 every 0.1 s lifts the builder against the game's gravity; a trampoline of
        // 60 throws it about six cells high.
        o.strength = o.kind == ObjectDecl::Kind::Airflow ? 34.0f : 60.0f;
        o.frequency = o.kind == ObjectDecl::Kind::Airflow ? 0.1f : 0.0f;
        if (w.size() < 2) return Fail("\"" + key + "\" needs a name");
        if (!NewName(w[1])) return false;
        o.name = w[1];
        o.line = line_;
        if (w.size() < 3 || w[2] != "box") return Fail("\"" + key + " " + o.name + "\" needs \"box x0 y0 z0 x1 y1 z1\"");
        if (!Box(w, 3, o.box)) return false;
        using K = ObjectDecl::Kind;
        if (o.kind == K::Plate || o.kind == K::Switch) {
            // The objects it acts on, by name: checked once every object is known.
            const char* verb = o.kind == K::Plate ? "opens" : "shows";
            if (w.size() < 11 || w[9] != verb)
                return Fail("\"" + key + " " + o.name + "\" needs \"" + verb + " NAME\" after its box");
            // All remaining words are targets, so a plate may open several gates: "opens g1 g2"
            // gives two. A switch is held to one by the next check.
            o.targets.assign(w.begin() + 10, w.end());
            if (o.kind == K::Switch && o.targets.size() != 1) return Fail("a switch shows one object");
            out.objects.push_back(std::move(o));
            object_ = &out.objects.back();
            return true;
        }
        if (o.kind == K::TimeStop) {
            if (w.size() != 11 || w[9] != "seconds" || !ToFloat(w[10], o.seconds) || o.seconds <= 0 || o.seconds > 10)
                return Fail("\"timestop " + o.name + "\" needs \"seconds S\" after its box, above 0 and at most 10");
            out.objects.push_back(std::move(o));
            object_ = &out.objects.back();
            return true;
        }
        // Gates, thrusters and trophies take nothing after the box. Deadly objects and platforms
        // pass this test, but the loop below accepts no option for them, so extra words are
        // refused there.
        if (o.kind != K::Deadly && o.kind != K::Platform && o.kind != K::Airflow && o.kind != K::Trampoline &&
            w.size() > 9)
            return Fail("\"" + w[9] + "\" does not fit a " + key);
        // Options come as pairs of name and number. A repeated option keeps its last value, and
        // zero or a negative number falls through to the error.
        for (size_t i = 9; i < w.size(); i += 2) {
            const bool push = o.kind == ObjectDecl::Kind::Airflow || o.kind == ObjectDecl::Kind::Trampoline;
            float v = 0;
            if (i + 1 >= w.size() || !ToFloat(w[i + 1], v)) return Fail("\"" + w[i] + "\" needs a number");
            if (push && w[i] == "strength" && v > 0) o.strength = v;
            else if (o.kind == ObjectDecl::Kind::Airflow && w[i] == "frequency" && v > 0) o.frequency = v;
            else return Fail("\"" + w[i] + " " + w[i + 1] + "\" does not fit a " + key);
        }
        out.objects.push_back(std::move(o));
        object_ = &out.objects.back();
        return true;
    }

    // Shared by pieces and objects. "move 0 3 0 2 once" gives value (0,3,0), amount 2 and loop
    // false; without "once" it loops. What `amount` means depends on the kind: a speed for a spin,
    // a time for the others.
    bool ReadMover(const std::vector<std::string>& w, Mover& m) {
        const std::string& key = w[0];
        m.line = line_;
        float v[4];
        if (key == "spin" || key == "swing" || key == "turn" || key == "move") {
            // "once" is the one allowed sixth word and only for a move, so "spin 0 1 0 90 once"
            // still fails in Exactly.
            const bool once = key == "move" && w.size() == 6 && w[5] == "once";
            if (!once && !Exactly(w, 5)) return false;
            if (!Floats(w, 1, 4, v)) return false;
            m.kind = key == "spin" ? Mover::Kind::Spin : key == "swing" ? Mover::Kind::Swing
                     : key == "turn" ? Mover::Kind::Turn : Mover::Kind::Move;
            m.value = {v[0], v[1], v[2]};
            m.amount = v[3];
            m.loop = !once;
            if (m.kind == Mover::Kind::Spin && v[0] == 0 && v[1] == 0 && v[2] == 0) return Fail("a spin needs an axis");
            // A spin's speed may be negative, since the sign gives its direction, and only 0 is
            // refused. For the other kinds the number is a time and must be above 0.
            if (m.kind == Mover::Kind::Spin ? v[3] == 0 : v[3] <= 0)
                return Fail(m.kind == Mover::Kind::Spin ? "a spin needs a speed" : "\"" + key + "\" needs a time above 0");
            return true;
        }
        if (key == "pulse") {
            if (!Exactly(w, 3) || !Floats(w, 1, 2, v)) return false;
            if (v[0] <= 0 || v[1] <= 0) return Fail("a pulse needs a scale and a time above 0");
            m.kind = Mover::Kind::Pulse;
            // One scale is used for all three axes, so "pulse 1.2 0.5" stores (1.2, 1.2, 1.2) with
            // a time of 0.5.
            m.value = {v[0], v[0], v[0]};
            m.amount = v[1];
            return true;
        }
        return Fail("unknown \"" + key + "\"");
    }

    bool ObjectAttribute(const std::vector<std::string>& w, ObjectDecl& o) {
        using K = ObjectDecl::Kind;
        const std::string& key = w[0];
        // The kinds a marker fits. They also cannot be hidden, so a switch can never be the target
        // of another switch.
        const bool switched = o.kind == K::Plate || o.kind == K::Switch || o.kind == K::TimeStop;
        if (key == "marker") {
            if (!Exactly(w, 1)) return false;
            if (!switched) return Fail("only a plate, a switch or a timestop carries a marker");
            o.marker = true;
            return true;
        }
        if (key == "hidden") {
            if (!Exactly(w, 1)) return false;
            if (switched || o.kind == K::Gate) return Fail("a " + KindName(o.kind) + " cannot be hidden (a switch shows deadly objects, platforms, pushers, thrusters and trophies)");
            o.hidden = true;
            return true;
        }
        if (key == "path") {
            if (o.kind != K::Platform) return Fail("only a platform rides a path");
            if (!o.path.empty()) return Fail("a platform rides one path");
            // x y z triples, then "seconds T".
            if (w.size() < 3 || w[w.size() - 2] != "seconds")
                return Fail("\"path\" ends with \"seconds T\", the time per way");
            // Without the keyword and the closing "seconds T". The size test above keeps this from
            // wrapping below zero. A path of one section has 12 words, which leaves 9 numbers and
            // so three points.
            const size_t numbers = w.size() - 3;
            if (numbers == 0 || numbers % 9 != 0)
                return Fail("a path takes points in threes (two handles and the next point, x y z each): " +
                            std::to_string(numbers) + " numbers given");
            std::vector<float> v(numbers);
            if (!Floats(w, 1, numbers, v.data())) return false;
            if (!ToFloat(w.back(), o.pathSeconds) || o.pathSeconds <= 0) return Fail("a path needs a time above 0");
            // Handles and end points go into one list in the order given, three entries per
            // section. ParseLevelSource later treats them all as offsets from the object's box.
            for (size_t i = 0; i < numbers; i += 3) o.path.push_back({v[i], v[i + 1], v[i + 2]});
            o.pathLine = line_;
            return true;
        }
        if (key == "orbit") {
            if (o.kind != K::Deadly) return Fail("only a deadly object orbits");
            float r = 0;
            if (!Exactly(w, 2) || !Floats(w, 1, 1, &r)) return false;
            // It turns by a fixed angle a frame for its radius: closer in it whirls past faster than
            // a builder can step aside.
            if (r < 4 || r > 12) return Fail("an orbit's radius must be 4 to 12 cells");
            o.orbit = r;
            o.orbitLine = line_;
            return true;
        }
        Mover m;
        // Swing, turn and pulse are left to pieces, so the checks on objects deal with moves and
        // spins alone.
        if (key != "move" && key != "spin")
            return Fail("\"" + key + "\" does not fit an object (move, spin, path, orbit, hidden, marker)");
        if (!ReadMover(w, m)) return false;
        // Tested before the mover is stored. A gate's movers are therefore all moves that run
        // once.
        if (o.kind == K::Gate && (m.kind != Mover::Kind::Move || m.loop))
            return Fail("a gate opens once: \"move X Y Z T once\"");
        o.movers.push_back(m);
        return true;
    }

    bool Attribute(const std::vector<std::string>& w, LevelSource& out) {
        const std::string& key = w[0];
        // At most one of the two pointers is set, because Statement clears both before either is
        // assigned.
        if (object_) return ObjectAttribute(w, *object_);
        if (!piece_) return Fail("an indented line belongs to a piece or an object, and there is none above it");
        if (key == "quiet") {
            if (!Exactly(w, 1)) return false;
            piece_->finishEffect = false;
        } else if (key == "pivot") {
            float v[3];
            if (!Exactly(w, 4) || !Floats(w, 1, 3, v)) return false;
            piece_->pivot = Vec3{v[0], v[1], v[2]};
        } else if (key == "reveal") {
            piece_->revealLine = line_;
            // Several "reveal" lines add their names together, and `revealLine` keeps the last of
            // them. The names are only collected here, not looked up, so a piece may name one
            // declared further down.
            for (size_t i = 1; i < w.size(); ++i) piece_->reveals.push_back(w[i]);
            if (piece_->reveals.empty()) return Fail("the dynamic piece \"" + piece_->name + "\" reveals nothing");
        } else {
            // Any other word is tried as a mover, and ReadMover reports the ones it does not know.
            Mover m;
            if (!ReadMover(w, m)) return false;
            piece_->movers.push_back(m);
        }
        return true;
    }

public:
    static std::string KindName(ObjectDecl::Kind k) {
        // Indexed by the enum's value, so the order here must match the declaration of Kind. A new
        // kind needs its name at the same position, or the messages name the wrong object.
        static const char* names[] = {"deadly object", "platform", "airflow", "trampoline", "plate",
                                      "gate", "switch", "timestop", "thruster", "trophy"};
        return names[static_cast<int>(k)];
    }

private:
    std::string file_;
    const StageLookup& stages_;
    SourceError& error_;
    // The line of the statement being read, of the last line, and of those statements that are
    // checked only after the loop has passed them.
    int line_ = 0, lastLine_ = 0, sizeLine_ = 0, gridLine_ = 0;
    bool hasStart_ = false, hasGrid_ = false;
    int modelLine_ = 0;
    std::set<std::string> names_;
    PieceDecl* piece_ = nullptr;    // pointers into vectors that only grow at statements, which clear these
    ObjectDecl* object_ = nullptr;

public:
    // 0 until a "model" line has been read. ParseLevelSource asks for it only when a model was
    // named.
    int ModelLine() const { return modelLine_; }
};

// Uses the first line that starts with the key and ignores later ones. The position in the list is
// the slot number that blocks and pieces refer to, so reordering the colours recolours the model.
bool ReadPalette(const std::string& file, const std::string& text, LevelSource& out, SourceError& error) {
    std::istringstream all(text);
    std::string line;
    const std::string key = "# palette:";
    for (int number = 1; std::getline(all, line); ++number) {
        if (line.rfind(key, 0) != 0) continue;
        std::stringstream list(line.substr(key.size()));
        for (std::string item; std::getline(list, item, ',');) {
            item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                       item.end());
            // The leading '#' is optional, so "#FF8000" and "FF8000" are the same colour. An empty
            // entry between two commas fails the length test below.
            if (!item.empty() && item[0] == '#') item.erase(0, 1);
            unsigned value = 0;
            auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value, 16);
            // Exactly six hex digits: the length refuses short forms such as F80, and `end`
            // refuses a word that is hex only at its start.
            if (item.size() != 6 || ec != std::errc() || end != item.data() + item.size()) {
                error = {file, number, "\"" + item + "\" is not a colour #RRGGBB"};
                return false;
            }
            std::string upper = item;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
            // The text and the colour are pushed together, so both lists share one slot number.
            // FF8000 gives red 255/255 = 1, green 128/255 = about 0.502 and blue 0.
            out.paletteText.push_back(upper);
            out.palette.push_back({((value >> 16) & 255) / 255.0f, ((value >> 8) & 255) / 255.0f, (value & 255) / 255.0f, 1.0f});
        }
        // Reached when nothing follows the colon. ReadVoxels counts on at least one colour when it
        // names the last slot in its message.
        if (out.palette.empty()) {
            error = {file, number, "the palette holds no colour"};
            return false;
        }
        return true;
    }
    error = {file, 0, "no \"# palette: #RRGGBB,...\" line"};
    return false;
}

// Needs the grid and the palette in `out` already. Blocks are kept in file order, each with its
// line, so that later checks can point into the model.
bool ReadVoxels(const std::string& file, const std::string& text, LevelSource& out, SourceError& error) {
    std::istringstream all(text);
    std::string line;
    std::unordered_map<long long, int> seen;  // cell -> line
    auto key = [](const Cell& c) {
        // Gives each axis its own range of 4096 values. Cells reach from -1000 to 1000, so after
        // adding 2048 they lie between 1048 and 3048 and two different cells cannot produce the
        // same key.
        return (static_cast<long long>(c.x) + 2048) * 4096LL * 4096LL + (static_cast<long long>(c.y) + 2048) * 4096LL + (c.z + 2048);
    };
    for (int number = 1; std::getline(all, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        // The palette line is skipped here as a comment. Comments need a line of their own: in "1
        // 2 3 4 # roof" the extra words make the line invalid, unlike in a declaration.
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> w = Split(line);
        VoxelBlock b;
        b.line = number;
        // The colour may be left out; the block then keeps the one VoxelBlock starts with, which
        // is still checked against the palette. The cell limit is tested here, ahead of the key
        // that relies on it.
        if ((w.size() != 3 && w.size() != 4) || !ToInt(w[0], b.cell.x) || !ToInt(w[1], b.cell.y) || !ToInt(w[2], b.cell.z) ||
            (w.size() == 4 && !ToInt(w[3], b.colour)) || std::abs(b.cell.x) > MAX_CELL || std::abs(b.cell.y) > MAX_CELL ||
            std::abs(b.cell.z) > MAX_CELL) {
            error = {file, number, "\"" + line + "\" is not \"x y z colour\" in whole cells"};
            return false;
        }
        if (b.colour < 0 || b.colour >= static_cast<int>(out.palette.size())) {
            error = {file, number,
                     "palette slot " + std::to_string(b.colour) + " is unknown (the palette has " +
                         std::to_string(out.palette.size()) + " colours, slots 0 to " + std::to_string(out.palette.size() - 1) + ")"};
            return false;
        }
        if (!out.grid.Contains(b.cell)) {
            // A block above the right ground gets a message that explains the height limit. It
            // needs a known `reachFrom`; otherwise, or when the block is also off to the side, the
            // general message lists all the ranges.
            const bool tooHigh = b.cell.y >= out.grid.height && !out.reachFrom.empty() && b.cell.x >= out.grid.x0 &&
                                 b.cell.x <= out.grid.x1 && b.cell.z >= out.grid.z0 && b.cell.z <= out.grid.z1;
            if (tooHigh) {
                error = {file, number,
                         "the block at " + w[0] + " " + w[1] + " " + w[2] + " lies outside the grid: higher than the builder reaches (y 0 to " +
                             std::to_string(out.grid.height - 1) + ", " + out.reachFrom + ")"};
                return false;
            }
            error = {file, number,
                     "the block at " + w[0] + " " + w[1] + " " + w[2] + " lies outside the grid (x " + std::to_string(out.grid.x0) +
                         " to " + std::to_string(out.grid.x1) + ", y 0 to " + std::to_string(out.grid.height - 1) + ", z " +
                         std::to_string(out.grid.z0) + " to " + std::to_string(out.grid.z1) + ")"};
            return false;
        }
        // emplace leaves an existing entry alone, so on a clash `at` still holds the line of the
        // first block, which the message names.
        auto [at, fresh] = seen.emplace(key(b.cell), number);
        if (!fresh) {
            error = {file, number, "a second block in the cell of line " + std::to_string(at->second)};
            return false;
        }
        if (out.blocks.size() >= MAX_BLOCKS) {
            error = {file, number, "more than " + std::to_string(MAX_BLOCKS) + " blocks"};
            return false;
        }
        out.blocks.push_back(b);
    }
    if (out.blocks.empty()) {
        error = {file, 0, "the model holds no block"};
        return false;
    }
    return true;
}

// Plates name gates and switches name hidden objects; every gate has a plate and every hidden
// object a switch, or the level could never use them.
bool LinkObjects(const LevelSource& out, SourceError& error) {
    using K = ObjectDecl::Kind;
    // The pointers lead into `out.objects`, which does not change during this function. Names are
    // unique by now, so no entry replaces another.
    std::map<std::string, const ObjectDecl*> byName;
    for (const ObjectDecl& o : out.objects) byName[o.name] = &o;
    // The first pass checks each target and collects the names reached; the second finds gates and
    // hidden objects nobody named. Two passes are needed because a plate may be declared after its
    // gate. Several plates may open one gate, since a set takes repeats.
    std::set<std::string> opened, shown;
    for (const ObjectDecl& o : out.objects) {
        if (o.kind != K::Plate && o.kind != K::Switch) continue;
        for (const std::string& t : o.targets) {
            auto it = byName.find(t);
            const bool plate = o.kind == K::Plate;
            if (it == byName.end()) {
                error = {out.declarationFile, o.line, "\"" + t + "\" is not an object of this level"};
                return false;
            }
            if (plate && it->second->kind != K::Gate) {
                error = {out.declarationFile, o.line, "the plate \"" + o.name + "\" opens \"" + t + "\", which is not a gate"};
                return false;
            }
            if (!plate && !it->second->hidden) {
                error = {out.declarationFile, o.line,
                         "the switch \"" + o.name + "\" shows \"" + t + "\", which is not hidden (add \"hidden\" under it)"};
                return false;
            }
            (plate ? opened : shown).insert(t);
        }
    }
    for (const ObjectDecl& o : out.objects) {
        if (o.kind == K::Gate && !opened.count(o.name)) {
            error = {out.declarationFile, o.line, "no plate opens the gate \"" + o.name + "\""};
            return false;
        }
        if (o.hidden && !shown.count(o.name)) {
            error = {out.declarationFile, o.line, "no switch shows the hidden \"" + o.name + "\""};
            return false;
        }
    }
    return true;
}

}  // namespace

// Reads the model through `read`, so the texts need not come from disk. On failure the half-filled
// LevelSource is dropped and `error` holds the reason.
std::optional<LevelSource> ParseLevelSource(const std::string& declarationFile, const std::string& declarationText,
                                            const FileReader& read, const StageLookup& stages, SourceError& error) {
    LevelSource out;
    out.declarationFile = declarationFile;
    DeclarationParser parser(declarationFile, stages, error);
    if (!parser.Parse(declarationText, out)) return std::nullopt;

    // An area may do without a model. Pieces would then have no blocks to take, so they are
    // refused instead of ending up empty.
    if (out.IsArea() && out.modelFile.empty()) {
        if (!out.pieces.empty()) {
            error = {declarationFile, out.pieces[0].line, "the area has pieces but no model to take their blocks from"};
            return std::nullopt;
        }
        return out;
    }
    // The model's name is relative to the folder of the declaration, not to the working directory.
    const fs::path model = fs::path(declarationFile).parent_path() / out.modelFile;
    std::optional<std::string> text = read(model.string());
    if (!text) {
        error = {declarationFile, parser.ModelLine(), "the model " + model.string() + " cannot be read"};
        return std::nullopt;
    }
    // From here on `modelFile` is the resolved path, so that later messages name the file that was
    // read. The unreadable case above blames the declaration's "model" line instead.
    out.modelFile = model.string();
    // The palette goes first: ReadVoxels compares each block's slot with its size, and with an
    // empty palette every block would be refused.
    if (!ReadPalette(out.modelFile, *text, out, error) || !ReadVoxels(out.modelFile, *text, out, error)) return std::nullopt;

    // Palette slots a piece names must exist, and the start must be free ground.
    for (const PieceDecl& p : out.pieces)
        for (int c : p.colours)
            if (c >= static_cast<int>(out.palette.size())) {
                error = {declarationFile, p.line,
                         "the piece \"" + p.name + "\" names palette slot " + std::to_string(c) + ", which the palette of " +
                             out.modelFile + " does not have"};
                return std::nullopt;
            }
    // Cells at height 1 or below count as standing in the builder's way. A block from height 2 up
    // may hang over the start.
    for (const VoxelBlock& b : out.blocks)
        if (!out.IsArea() && b.cell.x == out.startX && b.cell.z == out.startZ && b.cell.y <= 1) {
            error = {declarationFile, parser.startLine_,
                     "the start point stands inside the block of " + out.modelFile + " line " + std::to_string(b.line)};
            return std::nullopt;
        }
    for (const ObjectDecl& o : out.objects) {
        // An orbiting object is never at its centre but goes round the circle about it.
        const float cx = (o.box.min.x + o.box.max.x) * 0.5f, cz = (o.box.min.z + o.box.max.z) * 0.5f;
        // Half the box's longer side plus one cell of margin. A box of one cell has reach 1, so
        // with an orbit of 5 it hits blocks more than 4 and less than 6 from the centre, at the
        // heights of its box. A block in the middle of the circle is allowed.
        const float reach = std::max(o.box.max.x - o.box.min.x, o.box.max.z - o.box.min.z) * 0.5f + 1.0f;
        for (const VoxelBlock& b : out.blocks)
            if (o.orbit > 0 && b.cell.y >= o.box.min.y && b.cell.y <= o.box.max.y &&
                std::fabs(std::hypot(b.cell.x - cx, b.cell.z - cz) - o.orbit) < reach) {
                error = {declarationFile, o.orbitLine,
                         "\"" + o.name + "\" circles through the block of " + out.modelFile + " line " + std::to_string(b.line)};
                return std::nullopt;
            } else if (o.orbit <= 0 && o.box.Contains(b.cell)) {
                error = {declarationFile, o.line,
                         "\"" + o.name + "\" stands in the block of " + out.modelFile + " line " + std::to_string(b.line)};
                return std::nullopt;
            }
        // Where it can be: its box stretched along every move (spins stay within their box's
        // circle), so the builder never starts in its way.
        float x0 = o.box.min.x - 0.5f, x1 = o.box.max.x + 0.5f, z0 = o.box.min.z - 0.5f, z1 = o.box.max.z + 0.5f;
        // Each mover stretches what the earlier ones left, so moves add up, and a spin after a
        // move sweeps the whole stretched area. Two moves of 3 along x push x1 out by 6.
        for (const Mover& m : o.movers) {
            if (m.kind == Mover::Kind::Move) {
                x0 = std::min(x0, x0 + m.value.x), x1 = std::max(x1, x1 + m.value.x);
                z0 = std::min(z0, z0 + m.value.z), z1 = std::max(z1, z1 + m.value.z);
            } else if (m.kind == Mover::Kind::Spin) {
                const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
                // The radius is half the diagonal, which the corners reach as they turn. An area 3
                // by 1 gives about 1.58, so the sides of the new square are about 3.16. The spin
                // is treated as flat on the ground, whatever its axis.
                const float r = std::hypot(x1 - x0, z1 - z0) * 0.5f;
                x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
            }
        }
        {
            // Path points are all offsets from the same place, so each is added to this copy.
            // Adding them to the growing box would sum them up as if they were moves. Handles are
            // included as well.
            const float bx0 = x0, bx1 = x1, bz0 = z0, bz1 = z1;
            for (const Vec3& p : o.path) {
                x0 = std::min(x0, bx0 + p.x), x1 = std::max(x1, bx1 + p.x);
                z0 = std::min(z0, bz0 + p.z), z1 = std::max(z1, bz1 + p.z);
            }
            if (o.orbit > 0) x0 -= o.orbit, x1 += o.orbit, z0 -= o.orbit, z1 += o.orbit;
        }
        // The start counts as a square of one cell, and height is not considered. Touching edges
        // are allowed: with the start at x 5 and the object's area ending at 4.5, 4.5 < 4.5 is
        // false.
        if (!out.IsArea() && out.startX + 0.5f > x0 && out.startX - 0.5f < x1 && out.startZ + 0.5f > z0 &&
            out.startZ - 0.5f < z1) {
            error = {declarationFile, o.line, "\"" + o.name + "\" can reach the start point"};
            return std::nullopt;
        }
        if (o.kind == ObjectDecl::Kind::Platform && !o.Moves()) {
            error = {declarationFile, o.line, "the platform \"" + o.name + "\" needs a \"move\" or a \"path\" line"};
            return std::nullopt;
        }
        if ((o.kind == ObjectDecl::Kind::Gate || o.kind == ObjectDecl::Kind::Thruster) && o.movers.empty()) {
            error = {declarationFile, o.line, "the " + DeclarationParser::KindName(o.kind) + " \"" + o.name + "\" needs a \"move\" line"};
            return std::nullopt;
        }
    }
    // Comes last, so a problem within a single object is reported before a missing link between
    // two.
    if (!LinkObjects(out, error)) return std::nullopt;
    return out;
}

// The entry for files on disk: the same ReadTextFile loads both the declaration and its model. A
// declaration that cannot be read has no line to name, hence the 0.
std::optional<LevelSource> ReadLevelSource(const std::string& declarationFile, const StageLookup& stages,
                                           SourceError& error) {
    std::optional<std::string> text = ReadTextFile(declarationFile);
    if (!text) {
        error = {declarationFile, 0, "cannot be read"};
        return std::nullopt;
    }
    return ParseLevelSource(declarationFile, *text, ReadTextFile, stages, error);
}

}  // namespace LevelCompiler
