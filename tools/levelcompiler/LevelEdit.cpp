#include "tools/levelcompiler/LevelEdit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "tools/levelcompiler/BlockMaterials.h"

namespace LevelCompiler {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitLines(const std::string& text, bool& endsWithNewline) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    endsWithNewline = text.empty() || text.back() == '\n';
    return lines;
}

std::string FirstWord(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    in >> w;
    return w;
}

bool Indented(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

std::tuple<int, int, int> Key(const Cell& c) { return {c.x, c.y, c.z}; }

std::string BoxText(const CellBox& b) {
    std::ostringstream o;
    o << b.min.x << ' ' << b.min.y << ' ' << b.min.z << ' ' << b.max.x << ' ' << b.max.y << ' ' << b.max.z;
    return o.str();
}

bool OneCell(const CellBox& b, const Cell& c) { return b.min == c && b.max == c; }

// "F3E3C3" for "#f3e3c3"; empty when the text is no colour.
std::string HexColour(std::string text) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6) return {};
    for (char& ch : text) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return {};
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return text;
}

// The pieces that take a block the way the compiler cuts them: clause pieces first, then "rest".
std::vector<size_t> Takers(const std::vector<PieceDecl>& pieces, const VoxelBlock& b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].rest && pieces[i].Takes(b)) out.push_back(i);
    if (out.empty())
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].rest && pieces[i].Takes(b)) out.push_back(i);
    return out;
}

}  // namespace

bool LevelEdit::Declaration::operator==(const Declaration& o) const {
    if (palette != o.palette || startX != o.startX || startZ != o.startZ || pieces.size() != o.pieces.size() ||
        segments.size() != o.segments.size())
        return false;
    for (size_t i = 0; i < segments.size(); ++i)
        if (segments[i].lines != o.segments[i].lines) return false;
    return true;  // the pieces are written in their segments' lines
}

std::optional<LevelEdit> LevelEdit::Open(const std::string& declarationFile, const StageLookup& stages,
                                         SourceError& error) {
    std::optional<std::string> text = ReadTextFile(declarationFile);
    if (!text) {
        error = {declarationFile, 0, "cannot be read"};
        return std::nullopt;
    }
    std::optional<LevelSource> source = ParseLevelSource(declarationFile, *text, ReadTextFile, stages, error);
    if (!source) return std::nullopt;
    if (source->IsArea()) {
        error = {declarationFile, 0, "an area piece is laid out by the area tool, not edited as a level"};
        return std::nullopt;
    }
    LevelEdit e;
    e.declarationFile_ = declarationFile;
    e.grid_ = source->grid;
    e.palette_ = source->paletteText;
    e.startX_ = source->startX;
    e.startZ_ = source->startZ;
    e.blocks_ = source->blocks;
    // The comment lines above the palette line of the voxel text.
    bool voxelNewline = true;
    for (const std::string& line : SplitLines(ReadTextFile(source->modelFile).value_or(""), voxelNewline)) {
        if (line.rfind("# palette:", 0) == 0 || line.empty() || line[0] != '#') break;
        e.voxelHeader_.push_back(line);
    }

    // The declaration in runs of lines: each piece with its indented lines, the start, the rest.
    const std::vector<std::string> lines = SplitLines(*text, e.declarationEndsWithNewline_);
    size_t nextPiece = 0, nextObject = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const bool piece = nextPiece < source->pieces.size() && source->pieces[nextPiece].line == number;
        const bool object = nextObject < source->objects.size() && source->objects[nextObject].line == number;
        const bool start = !Indented(lines[i]) && FirstWord(lines[i]) == "start";
        if (piece || object || start) {
            Segment s;
            s.kind = piece ? Segment::Kind::Piece : object ? Segment::Kind::Object : Segment::Kind::Start;
            s.lines.push_back(lines[i]);
            while (!start && i + 1 < lines.size() && Indented(lines[i + 1])) s.lines.push_back(lines[++i]);
            nextObject += object;
            if (piece) e.pieces_.push_back({source->pieces[nextPiece++], e.segments_.size()});
            e.segments_.push_back(std::move(s));
            continue;
        }
        if (e.segments_.empty() || e.segments_.back().kind != Segment::Kind::Text) e.segments_.push_back({});
        e.segments_.back().lines.push_back(lines[i]);
    }
    e.Rebuild();
    e.savedText_ = {e.VoxelText(), e.DeclarationText()};
    return e;
}

std::optional<LevelEdit> LevelEdit::New(const std::string& declarationFile, int number, const std::string& size,
                                        const StageLookup& stages, std::string& error) {
    std::optional<StageArea> stage = stages ? stages(size) : std::nullopt;
    if (!stage) {
        error = "the game has no stage for the size " + size;
        return std::nullopt;
    }
    const std::string stem = fs::path(declarationFile).stem().string();
    LevelEdit e;
    e.declarationFile_ = declarationFile;
    e.grid_ = {stage->x0, stage->z0, stage->x1, stage->z1, stage->height};
    e.palette_ = {"F3E3C3"};
    e.startX_ = static_cast<int>(std::lround(stage->startX));
    e.startZ_ = static_cast<int>(std::lround(stage->startZ));
    e.voxelHeader_ = {"# " + stem + ": block model made in the level editor"};
    Segment head;
    head.lines = {"# " + stem + ": made in the level editor", "level " + std::to_string(number), "model " + stem + ".txt",
                  "size " + size};
    Segment start;
    start.kind = Segment::Kind::Start;
    start.lines = {"start " + std::to_string(e.startX_) + " " + std::to_string(e.startZ_)};
    Segment gap;
    gap.lines = {""};
    e.segments_ = {head, start, gap};
    PieceDecl rest;
    rest.name = "Rest";
    rest.rest = true;
    Segment piece;
    piece.kind = Segment::Kind::Piece;
    piece.lines = {e.PieceLine(rest)};
    e.pieces_.push_back({rest, e.segments_.size()});
    e.segments_.push_back(piece);
    e.savedText_ = {};  // nothing on disk yet
    return e;
}

std::string LevelEdit::ModelFile() const {
    for (const Segment& s : segments_)
        for (const std::string& line : s.lines)
            if (!Indented(line) && FirstWord(line) == "model") {
                std::istringstream in(line.substr(0, line.find('#')));
                std::string key, name;
                in >> key >> name;
                return (fs::path(declarationFile_).parent_path() / name).string();
            }
    return {};
}

std::string LevelEdit::VoxelText() const {
    std::ostringstream o;
    for (const std::string& line : voxelHeader_) o << line << '\n';
    o << "# palette: ";
    for (size_t i = 0; i < palette_.size(); ++i) o << (i ? ",#" : "#") << palette_[i];
    o << '\n';
    for (const VoxelBlock& b : blocks_) o << b.cell.x << ' ' << b.cell.y << ' ' << b.cell.z << ' ' << b.colour << '\n';
    return o.str();
}

std::string LevelEdit::DeclarationText() const {
    std::string out;
    bool first = true;
    for (const Segment& s : segments_)
        for (const std::string& line : s.lines) {
            if (!first) out += '\n';
            out += line;
            first = false;
        }
    if (declarationEndsWithNewline_ && !out.empty()) out += '\n';
    return out;
}

std::optional<int> LevelEdit::ColourAt(const Cell& c) const {
    auto it = index_.find(Key(c));
    if (it == index_.end()) return std::nullopt;
    return blocks_[it->second].colour;
}

std::optional<size_t> LevelEdit::PieceAt(const Cell& c) const {
    auto it = index_.find(Key(c));
    if (it == index_.end()) return std::nullopt;
    std::vector<PieceDecl> decls;
    for (const PieceState& p : pieces_) decls.push_back(p.decl);
    std::vector<size_t> takers = Takers(decls, blocks_[it->second]);
    if (takers.empty()) return std::nullopt;
    return takers.front();
}

void LevelEdit::Rebuild() {
    index_.clear();
    for (size_t i = 0; i < blocks_.size(); ++i) index_[Key(blocks_[i].cell)] = i;
}

void LevelEdit::ApplyBlock(BlockChange& change, bool forward) {
    const std::optional<int>& from = forward ? change.before : change.after;
    const std::optional<int>& to = forward ? change.after : change.before;
    if (!from && to) {
        VoxelBlock b;
        b.cell = change.cell;
        b.colour = *to;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(change.index), b);
    } else if (from && !to) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(change.index));
    } else if (to) {
        blocks_[change.index].colour = *to;
    }
}

void LevelEdit::Commit(Step step) {
    undo_.push_back(std::move(step));
    if (undo_.size() > UNDO_STEPS) undo_.erase(undo_.begin());
    redo_.clear();
}

LevelEdit::Declaration LevelEdit::Snapshot() const { return {segments_, pieces_, palette_, startX_, startZ_}; }

void LevelEdit::Restore(const Declaration& d) {
    segments_ = d.segments;
    pieces_ = d.pieces;
    palette_ = d.palette;
    startX_ = d.startX;
    startZ_ = d.startZ;
}

bool LevelEdit::DeclarationEdit(Declaration after) {
    Declaration before = Snapshot();
    if (after == before) return false;
    Restore(after);
    Step step;
    step.before = std::move(before);
    step.after = std::move(after);
    Commit(std::move(step));
    return true;
}

bool LevelEdit::ChangesPlaces(const Step& step) {
    return std::any_of(step.blocks.begin(), step.blocks.end(),
                       [](const BlockChange& c) { return c.before.has_value() != c.after.has_value(); });
}

bool LevelEdit::Undo() {
    if (undo_.empty()) return false;
    Step& step = undo_.back();
    for (auto it = step.blocks.rbegin(); it != step.blocks.rend(); ++it) ApplyBlock(*it, false);
    if (step.before) Restore(*step.before);
    if (ChangesPlaces(step)) Rebuild();
    redo_.push_back(std::move(step));
    undo_.pop_back();
    return true;
}

bool LevelEdit::Redo() {
    if (redo_.empty()) return false;
    Step& step = redo_.back();
    for (BlockChange& change : step.blocks) ApplyBlock(change, true);
    if (step.after) Restore(*step.after);
    if (ChangesPlaces(step)) Rebuild();
    undo_.push_back(std::move(step));
    redo_.pop_back();
    return true;
}

bool LevelEdit::ChangeCells(const std::map<std::tuple<int, int, int>, std::optional<int>>& wanted) {
    Step step;
    // Erases from the last block back, so each leaves the places of the ones still to go; then
    // paints; then new blocks at the end. Undo walks the same changes backwards.
    std::vector<size_t> erased;
    for (const auto& [key, colour] : wanted) {
        auto at = index_.find(key);
        if (at != index_.end() && !colour) erased.push_back(at->second);
    }
    std::sort(erased.rbegin(), erased.rend());
    for (size_t i : erased) step.blocks.push_back({blocks_[i].cell, i, blocks_[i].colour, std::nullopt});
    for (size_t i = 0; i < step.blocks.size(); ++i) ApplyBlock(step.blocks[i], true);
    if (!erased.empty()) Rebuild();
    const size_t painted = step.blocks.size();
    for (const auto& [key, colour] : wanted) {
        auto at = index_.find(key);
        if (at != index_.end() && colour && blocks_[at->second].colour != *colour)
            step.blocks.push_back({blocks_[at->second].cell, at->second, blocks_[at->second].colour, colour});
    }
    size_t end = blocks_.size();
    for (const auto& [key, colour] : wanted)
        if (!index_.count(key) && colour)
            step.blocks.push_back({{std::get<0>(key), std::get<1>(key), std::get<2>(key)}, end++, std::nullopt, colour});
    if (step.blocks.empty()) return false;
    for (size_t i = painted; i < step.blocks.size(); ++i) {
        ApplyBlock(step.blocks[i], true);
        // New blocks go at the end, so the places of the others stay (a paint stroke touches only
        // its own cells).
        if (!step.blocks[i].before) index_[Key(step.blocks[i].cell)] = step.blocks[i].index;
    }
    Commit(std::move(step));
    return true;
}

bool LevelEdit::Buildable(const Cell& c) const {
    // Nothing stands where the builder starts.
    return InGrid(c) && !(c.y == 0 && c.x == startX_ && c.z == startZ_);
}

bool LevelEdit::Place(const Cell& c, int colour) { return FillBox(c, c, colour); }
bool LevelEdit::Erase(const Cell& c) { return EraseBox(c, c); }

bool LevelEdit::Paint(const Cell& c, int colour) {
    if (!index_.count(Key(c)) || colour < 0 || colour >= static_cast<int>(palette_.size())) return false;
    return ChangeCells({{Key(c), colour}});
}

bool LevelEdit::FillBox(const Cell& a, const Cell& b, int colour) {
    if (colour < 0 || colour >= static_cast<int>(palette_.size())) return false;
    const CellBox box = CellBox::FromCorners(a, b);
    std::map<std::tuple<int, int, int>, std::optional<int>> wanted;
    for (int y = box.min.y; y <= box.max.y; ++y)
        for (int z = box.min.z; z <= box.max.z; ++z)
            for (int x = box.min.x; x <= box.max.x; ++x)
                if (Buildable({x, y, z}) && !index_.count({x, y, z})) wanted[{x, y, z}] = colour;
    return ChangeCells(wanted);
}

bool LevelEdit::EraseBox(const Cell& a, const Cell& b) {
    const CellBox box = CellBox::FromCorners(a, b);
    std::map<std::tuple<int, int, int>, std::optional<int>> wanted;
    for (const VoxelBlock& block : blocks_)
        if (box.Contains(block.cell)) wanted[Key(block.cell)] = std::nullopt;
    return ChangeCells(wanted);
}

bool LevelEdit::CopyBox(const Cell& a, const Cell& b, const Cell& offset, bool move) {
    const CellBox box = CellBox::FromCorners(a, b);
    std::map<std::tuple<int, int, int>, std::optional<int>> wanted;
    std::vector<VoxelBlock> taken;
    for (const VoxelBlock& block : blocks_)
        if (box.Contains(block.cell)) taken.push_back(block);
    if (move)
        for (const VoxelBlock& block : taken) wanted[Key(block.cell)] = std::nullopt;
    for (const VoxelBlock& block : taken) {
        const Cell to{block.cell.x + offset.x, block.cell.y + offset.y, block.cell.z + offset.z};
        if (!Buildable(to)) return false;  // the whole region lands, or nothing does
        wanted[Key(to)] = block.colour;
    }
    return ChangeCells(wanted);
}

bool LevelEdit::MirrorBox(const Cell& a, const Cell& b, MirrorAxis axis) {
    const CellBox box = CellBox::FromCorners(a, b);
    std::map<std::tuple<int, int, int>, std::optional<int>> wanted;
    for (const VoxelBlock& block : blocks_)
        if (box.Contains(block.cell)) wanted[Key(block.cell)] = std::nullopt;
    for (const VoxelBlock& block : blocks_) {
        if (!box.Contains(block.cell)) continue;
        Cell to = block.cell;
        if (axis == MirrorAxis::X) to.x = box.min.x + box.max.x - to.x;
        else to.z = box.min.z + box.max.z - to.z;
        if (!Buildable(to)) return false;
        wanted[Key(to)] = block.colour;
    }
    return ChangeCells(wanted);
}

std::optional<int> LevelEdit::UseColour(const std::string& hex) {
    const std::string colour = HexColour(hex);
    if (colour.empty()) return std::nullopt;
    auto it = std::find(palette_.begin(), palette_.end(), colour);
    if (it != palette_.end()) return static_cast<int>(it - palette_.begin());
    Declaration after = Snapshot();
    after.palette.push_back(colour);
    DeclarationEdit(std::move(after));
    return static_cast<int>(palette_.size()) - 1;
}

bool LevelEdit::SetStart(int x, int z) {
    if (!InGrid({x, 0, z}) || index_.count(Key({x, 0, z}))) return false;
    Declaration after = Snapshot();
    after.startX = x;
    after.startZ = z;
    for (Segment& s : after.segments)
        if (s.kind == Segment::Kind::Start) {
            const std::string& old = s.lines[0];
            const size_t comment = old.find('#');
            std::string line = "start " + std::to_string(x) + " " + std::to_string(z);
            if (comment != std::string::npos) line += "  " + old.substr(comment);
            s.lines[0] = line;
        }
    return DeclarationEdit(std::move(after));
}

std::string LevelEdit::PieceLine(const PieceDecl& p) const {
    std::string line = "piece " + p.name;
    if (p.rest) line += " rest";
    if (!p.colours.empty()) {
        line += " colour";
        for (int c : p.colours) line += " " + std::to_string(c);
    }
    for (const CellBox& r : p.regions) line += " region " + BoxText(r);
    for (const CellBox& r : p.excepts) line += " except " + BoxText(r);
    return line;
}

bool LevelEdit::NameFree(const std::string& name) const {
    // Letters, digits and _, as the declaration's names are.
    if (name.empty() || name.size() > 40 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return false;
    for (const PieceState& p : pieces_)
        if (p.decl.name == name) return false;
    const std::vector<std::string> objects = ObjectNames();
    return std::find(objects.begin(), objects.end(), name) == objects.end();
}

std::vector<std::string> LevelEdit::ObjectNames() const {
    std::vector<std::string> names;
    for (const Segment& s : segments_)
        if (s.kind == Segment::Kind::Object) {
            std::istringstream in(s.lines[0].substr(0, s.lines[0].find('#')));
            std::string key, name;
            in >> key >> name;
            names.push_back(name);
        }
    return names;
}

bool LevelEdit::AddObject(ObjectDecl::Kind kind, const std::string& name, const CellBox& box,
                          std::optional<Vec3> moveBy, float seconds) {
    if (!NameFree(name) || !(seconds > 0)) return false;
    if (kind == ObjectDecl::Kind::Platform && !moveBy) return false;  // a platform carries the builder somewhere
    static const char* const KEYS[] = {"deadly", "platform", "airflow", "trampoline"};
    Segment s;
    s.kind = Segment::Kind::Object;
    s.lines = {std::string(KEYS[static_cast<int>(kind)]) + " " + name + " box " + BoxText(box)};
    if (moveBy) {
        std::ostringstream move;
        move << "  move " << moveBy->x << ' ' << moveBy->y << ' ' << moveBy->z << ' ' << seconds;
        s.lines.push_back(move.str());
    }
    Declaration after = Snapshot();
    size_t at = after.segments.size();
    for (size_t i = 0; i < after.segments.size(); ++i)
        if (after.segments[i].kind == Segment::Kind::Object) at = i + 1;
    after.segments.insert(after.segments.begin() + static_cast<std::ptrdiff_t>(at), s);
    for (PieceState& p : after.pieces)
        if (p.segment >= at) ++p.segment;
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::RemoveObject(const std::string& name) {
    const std::vector<std::string> names = ObjectNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return false;
    Declaration after = Snapshot();
    size_t nth = static_cast<size_t>(it - names.begin()), at = 0;
    for (size_t i = 0; i < after.segments.size(); ++i)
        if (after.segments[i].kind == Segment::Kind::Object && nth-- == 0) at = i;
    after.segments.erase(after.segments.begin() + static_cast<std::ptrdiff_t>(at));
    for (PieceState& p : after.pieces)
        if (p.segment > at) --p.segment;
    return DeclarationEdit(std::move(after));
}

namespace {

// Writes the piece's statement line anew from its clauses, keeping a comment at its end.
void RewriteHead(std::vector<std::string>& lines, const std::string& head) {
    const size_t comment = lines[0].find('#');
    lines[0] = comment == std::string::npos ? head : head + "  " + lines[0].substr(comment);
}

}  // namespace

bool LevelEdit::CreatePiece(const std::string& name) {
    if (!NameFree(name)) return false;
    Declaration after = Snapshot();
    PieceDecl p;
    p.name = name;
    // A new piece takes nothing until blocks or colours are given to it.
    p.regions.push_back({{0, -1, 0}, {0, -1, 0}});
    Segment s;
    s.kind = Segment::Kind::Piece;
    s.lines = {PieceLine(p)};
    size_t at = after.segments.size();
    if (!after.pieces.empty()) at = after.pieces.back().segment + 1;
    after.segments.insert(after.segments.begin() + static_cast<std::ptrdiff_t>(at), s);
    for (PieceState& q : after.pieces)
        if (q.segment >= at) ++q.segment;
    after.pieces.push_back({p, at});
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::RenamePiece(size_t index, const std::string& name) {
    if (index >= pieces_.size() || !NameFree(name)) return false;
    Declaration after = Snapshot();
    const std::string old = after.pieces[index].decl.name;
    after.pieces[index].decl.name = name;
    for (PieceState& p : after.pieces) {
        std::vector<std::string>& lines = after.segments[p.segment].lines;
        if (&p == &after.pieces[index]) RewriteHead(lines, PieceLine(p.decl));
        auto it = std::find(p.decl.reveals.begin(), p.decl.reveals.end(), old);
        if (it == p.decl.reveals.end()) continue;
        *it = name;
        for (size_t i = 1; i < lines.size(); ++i)
            if (FirstWord(lines[i]) == "reveal") {
                const size_t indent = lines[i].find_first_not_of(" \t");
                std::string line = lines[i].substr(0, indent) + "reveal";
                for (const std::string& r : p.decl.reveals) line += " " + r;
                const size_t comment = lines[i].find('#');
                if (comment != std::string::npos) line += "  " + lines[i].substr(comment);
                lines[i] = line;
            }
    }
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::MovePiece(size_t index, int by) {
    const long to = static_cast<long>(index) + by;
    if (index >= pieces_.size() || to < 0 || to >= static_cast<long>(pieces_.size()) || by == 0) return false;
    Declaration after = Snapshot();
    // The pieces keep their places in the file; what is in those places moves.
    std::vector<Segment> contents;
    std::vector<PieceDecl> decls;
    for (const PieceState& p : after.pieces) {
        contents.push_back(after.segments[p.segment]);
        decls.push_back(p.decl);
    }
    auto rotate = [&](auto& v) {
        auto item = v[index];
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
        v.insert(v.begin() + to, item);
    };
    rotate(contents);
    rotate(decls);
    for (size_t i = 0; i < after.pieces.size(); ++i) {
        after.segments[after.pieces[i].segment] = contents[i];
        after.pieces[i].decl = decls[i];
    }
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::AssignColour(size_t index, int colour) {
    if (index >= pieces_.size() || colour < 0 || colour >= static_cast<int>(palette_.size())) return false;
    Declaration after = Snapshot();
    for (size_t i = 0; i < after.pieces.size(); ++i) {
        PieceDecl& p = after.pieces[i].decl;
        auto it = std::find(p.colours.begin(), p.colours.end(), colour);
        if (i == index) {
            if (it != p.colours.end()) continue;
            p.colours.push_back(colour);
            // A new piece's placeholder region goes once it takes a colour.
            p.regions.erase(std::remove_if(p.regions.begin(), p.regions.end(),
                                           [](const CellBox& r) { return r.min.y < 0; }),
                            p.regions.end());
            p.rest = false;
        } else {
            // Another piece gives the colour up; one that took only it is left taking nothing.
            if (it == p.colours.end()) continue;
            p.colours.erase(it);
            if (p.colours.empty()) p.regions = {{{0, -1, 0}, {0, -1, 0}}};
        }
        RewriteHead(after.segments[after.pieces[i].segment].lines, PieceLine(p));
    }
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::AssignCells(size_t index, const std::vector<Cell>& cells) {
    if (index >= pieces_.size()) return false;
    Declaration after = Snapshot();
    std::vector<PieceDecl> decls;
    for (const PieceState& p : after.pieces) decls.push_back(p.decl);
    for (const Cell& c : cells) {
        auto at = index_.find(Key(c));
        if (at == index_.end()) continue;
        const VoxelBlock& block = blocks_[at->second];
        PieceDecl& target = decls[index];
        // The target gives up a cut-out of this cell, then takes the cell as a region of its own
        // when its clauses still leave it out; a piece of other colours cannot take one block.
        target.excepts.erase(std::remove_if(target.excepts.begin(), target.excepts.end(),
                                            [&](const CellBox& b) { return OneCell(b, c); }),
                             target.excepts.end());
        if (!target.rest && !target.Takes(block)) {
            if (!target.colours.empty() &&
                std::find(target.colours.begin(), target.colours.end(), block.colour) == target.colours.end())
                return false;
            target.regions.erase(std::remove_if(target.regions.begin(), target.regions.end(),
                                                [](const CellBox& r) { return r.min.y < 0; }),
                                 target.regions.end());
            target.regions.push_back({c, c});
        }
        for (size_t i = 0; i < decls.size(); ++i)
            if (i != index && decls[i].Takes(block) && !decls[i].rest) decls[i].excepts.push_back({c, c});
    }
    for (size_t i = 0; i < decls.size(); ++i) {
        after.pieces[i].decl = decls[i];
        if (PieceLine(decls[i]) != PieceLine(pieces_[i].decl))
            RewriteHead(after.segments[after.pieces[i].segment].lines, PieceLine(decls[i]));
    }
    return DeclarationEdit(std::move(after));
}

bool LevelEdit::Save(const CompileOptions& options, CompileResult& result, std::string& error) {
    const std::string voxels = VoxelText(), declaration = DeclarationText();
    std::error_code ec;
    fs::create_directories(fs::path(declarationFile_).parent_path(), ec);
    if (!WriteFileAtomically(ModelFile(), voxels, error) || !WriteFileAtomically(declarationFile_, declaration, error))
        return false;
    savedText_ = {voxels, declaration};
    return CompileLevel(declarationFile_, options, result, error);
}

}  // namespace LevelCompiler
