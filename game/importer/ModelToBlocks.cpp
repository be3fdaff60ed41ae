/*
 * Brings both kinds of model to one list of coloured cells, then turns that list into a level. A
 * mesh is voxelized at a unit worked out from the wanted count, while voxel art has its overlaps
 * merged and is resampled. ModelToBlocks then takes the first stage with room, shifts the cells
 * into it, snaps their colours to palette slots and passes the blocks to CutIntoPieces, whose
 * order becomes the order of the output. Cells are looked up by position through Key, and the box
 * from Extent is what scaling, stage choice and centring start from. Nothing is kept between
 * calls.
 */
#include "game/importer/ModelToBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "game/geometry/CPUVoxelizer.h"

namespace ModelImport {

namespace {

// A cell before it has a stage or a palette slot: coordinates in the model's own frame, which may
// be negative, and the colour not yet snapped.
struct Raw {
    int x = 0, y = 0, z = 0;
    engine::Color colour;
};

// Cells within a million of the origin along each axis (the readers keep models far inside it).
int64_t Key(int x, int y, int z) {
    // 21 bits for each axis. Adding 2^20 makes -1 into 1048575 and 0 into 1048576, so neighbours
    // across zero keep keys of their own; beyond the range the mask would wrap and two far cells
    // would share a key.
    auto part = [](int v) { return static_cast<int64_t>((static_cast<int64_t>(v) + (1 << 20)) & 0x1FFFFF); };
    return part(x) | part(y) << 21 | part(z) << 42;
}

// The room a stage gives a model: a cell inside its rim walls, and in front of the start point.
struct Room {
    // Both ends belong to the room, hence the + 1 in Width and Depth. A stage with too little
    // ground gives zero or less, which no extent of at least 1 fits.
    int xmin, xmax, zmin, zmax, height;
    int Width() const { return xmax - xmin + 1; }
    int Depth() const { return zmax - zmin + 1; }
};
Room RoomOf(const Stage& s) {
    // Rounded with floor, so negative starts round the same way as positive ones. A startZ of -10
    // gives cell -10; cells -9 to -7 stay clear and the room begins at -6.
    const int startCell = static_cast<int>(std::floor(s.startZ + 0.5f));
    return {s.x0 + 1, s.x1 - 1, startCell + START_CLEARANCE + 1, s.z1 - 1, s.height};
}

// Gives the size of the cells' box along each axis and its low corner in `lo`. The list needs at
// least one cell, or the starting extremes would be subtracted from each other.
std::array<int, 3> Extent(const std::vector<Raw>& cells, std::array<int, 3>& lo) {
    std::array<int, 3> hi{INT32_MIN, INT32_MIN, INT32_MIN};
    lo = {INT32_MAX, INT32_MAX, INT32_MAX};
    for (const Raw& r : cells) {
        const int v[3] = {r.x, r.y, r.z};
        for (int k = 0; k < 3; ++k) {
            lo[size_t(k)] = std::min(lo[size_t(k)], v[k]);
            hi[size_t(k)] = std::max(hi[size_t(k)], v[k]);
        }
    }
    return {hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1};
}

// Fills what the surface encloses: every cell of the grid that the outside cannot reach.
void FillInside(std::vector<Raw>& cells) {
    if (cells.empty()) return;
    std::array<int, 3> lo;
    const std::array<int, 3> d = Extent(cells, lo);
    // One empty layer on every side, so that grid cell 0 is surely outside and the flood can get
    // round a model that touches its own box. A closed 3 x 3 x 3 shell gets a grid of 125 cells:
    // 98 are reached, 26 are shell, and the one left is its middle.
    const int nx = d[0] + 2, ny = d[1] + 2, nz = d[2] + 2;
    std::vector<int> owner(size_t(nx) * ny * nz, -1);  // surface cell index, or -1
    // x runs fastest, then y, then z. The divisions after each pop undo exactly this, so the two
    // must change together.
    auto at = [&](int x, int y, int z) { return (size_t(z) * ny + size_t(y)) * nx + size_t(x); };
    for (size_t i = 0; i < cells.size(); ++i) owner[at(cells[i].x - lo[0] + 1, cells[i].y - lo[1] + 1, cells[i].z - lo[2] + 1)] = int(i);
    std::vector<uint8_t> outside(owner.size(), 0);
    std::vector<size_t> stack{0};
    outside[0] = 1;
    while (!stack.empty()) {
        const size_t c = stack.back();
        stack.pop_back();
        const int x = int(c % size_t(nx)), y = int((c / size_t(nx)) % size_t(ny)), z = int(c / (size_t(nx) * ny));
        // Only faces connect. Surface cells that meet along an edge still keep the outside out,
        // but a gap of one whole cell lets it in, and the space behind it then stays hollow.
        const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z}, {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
        for (const auto& n : nb) {
            if (n[0] < 0 || n[1] < 0 || n[2] < 0 || n[0] >= nx || n[1] >= ny || n[2] >= nz) continue;
            const size_t k = at(n[0], n[1], n[2]);
            if (outside[k] || owner[k] >= 0) continue;
            outside[k] = 1;
            stack.push_back(k);
        }
    }
    // An inside cell takes the colour of the surface below it, or above it.
    for (int z = 1; z < nz - 1; ++z)
        for (int x = 1; x < nx - 1; ++x) {
            // Only a starting value: going down from an inside cell, the column must meet the
            // surface before the empty bottom layer, or the flood would have come up it. So `last`
            // holds the nearest surface colour below by the time it is used.
            engine::Color last = engine::Color::White();
            for (int y = 1; y < ny - 1; ++y) {
                const size_t k = at(x, y, z);
                // `owner` holds indices, which stay right while the filled cells are appended to
                // the same vector. The - 1 takes off the empty layer again.
                if (owner[k] >= 0) last = cells[size_t(owner[k])].colour;
                else if (!outside[k]) cells.push_back({x - 1 + lo[0], y - 1 + lo[1], z - 1 + lo[2], last});
            }
        }
}

// Cells of the mesh at `unit`, counted from the corner the voxelizer reports. Each voxel's
// triangle leads to its material, and the colour is the product of material, texture and vertex
// colour, as far as the mesh has them.
std::vector<Raw> VoxelizeMesh(const Mesh& m, float unit, Fill fill) {
    engine::Mesh mesh;
    mesh.SetVertices(m.positions);
    // Uvs count only with one for every vertex; the same test guards the reads of m.uvs below.
    if (m.uvs.size() == m.positions.size()) mesh.SetUVs(m.uvs);
    mesh.SetTriangles(m.indices, 0);
    std::vector<VoxelSystem::Voxel_t> voxels;
    std::vector<int> triangles;
    engine::Vector3 corner;
    float u = unit;
    VoxelSystem::CPUVoxelizer::Voxelize(mesh, unit, voxels, u, triangles, corner);
    std::vector<Raw> cells;
    cells.reserve(voxels.size());
    const bool vertexColours = m.colours.size() == m.positions.size();
    for (size_t i = 0; i < voxels.size(); ++i) {
        // Distance from the corner in units, rounded down: at a unit of 0.2, a voxel 0.5 from the
        // corner is 2.5 units away and lands in cell 2.
        const engine::Vector3 rel = (voxels[i].position - corner) * (1.0f / unit);
        Raw r{static_cast<int>(std::floor(rel.x)), static_cast<int>(std::floor(rel.y)), static_cast<int>(std::floor(rel.z)), {}};
        const size_t t = static_cast<size_t>(triangles[i]);
        // A triangle with no entry, or with an index outside the materials, ends up without a
        // material and gets the light grey below.
        const int matIndex = t < m.triangleMaterial.size() ? m.triangleMaterial[t] : -1;
        const Material* mat = matIndex >= 0 && size_t(matIndex) < m.materials.size() ? &m.materials[size_t(matIndex)] : nullptr;
        engine::Color c = mat ? mat->colour : engine::Color{0.8f, 0.8f, 0.8f, 1};
        if (mat && mat->texture) {
            // A hair towards the triangle's middle: a voxel on the triangle's edge would otherwise
            // sample the texel beyond the picture's part the triangle shows.
            engine::Vector2 uv = voxels[i].uv;
            if (t * 3 + 2 < m.indices.size() && m.uvs.size() == m.positions.size()) {
                engine::Vector2 middle{0, 0};
                for (int k = 0; k < 3; ++k) middle = middle + m.uvs[size_t(m.indices[t * 3 + size_t(k)])] * (1.0f / 3.0f);
                // Moves 2% of the way: a u of 1.0 with the middle at 0.5 becomes 0.99.
                uv = uv + (middle - uv) * 0.02f;
            }
            const engine::Color s = mat->texture->Sample(uv);
            c = {c.r * s.r, c.g * s.g, c.b * s.b, 1};
        }
        // One average for the whole triangle, not a blend at the voxel's point: two red corners
        // and a blue one give (0.67, 0, 0.33) on all its voxels. White corners change nothing.
        if (vertexColours && t * 3 + 2 < m.indices.size()) {
            engine::Color v{0, 0, 0, 1};
            for (int k = 0; k < 3; ++k) {
                const engine::Color& vc = m.colours[size_t(m.indices[t * 3 + size_t(k)])];
                v = {v.r + vc.r / 3, v.g + vc.g / 3, v.b + vc.b / 3, 1};
            }
            c = {c.r * v.r, c.g * v.g, c.b * v.b, 1};
        }
        r.colour = c;
        cells.push_back(r);
    }
    // Filling comes after the colouring, because it copies finished surface colours inwards.
    if (fill == Fill::Solid) FillInside(cells);
    return cells;
}

// Voxel art at `scale` of its size: each new cell takes the voxel its centre falls in.
std::vector<Raw> Resample(const std::vector<Raw>& cells, float scale) {
    // Unscaled cells keep their coordinates while scaled ones count from zero; the caller measures
    // the extent again, so both will do.
    if (scale == 1.0f) return cells;
    std::array<int, 3> lo;
    const std::array<int, 3> d = Extent(cells, lo);
    std::unordered_map<int64_t, engine::Color> at;
    for (const Raw& r : cells) at[Key(r.x - lo[0], r.y - lo[1], r.z - lo[2])] = r.colour;
    std::vector<Raw> out;
    // (Rounding must not give a cell more than the scale asked for: 17 * (16 / 17) is 16.)
    const int n[3] = {std::max(1, int(std::ceil(d[0] * scale - 1e-3f))), std::max(1, int(std::ceil(d[1] * scale - 1e-3f))),
                      std::max(1, int(std::ceil(d[2] * scale - 1e-3f)))};
    for (int z = 0; z < n[2]; ++z)
        for (int y = 0; y < n[1]; ++y)
            for (int x = 0; x < n[0]; ++x) {
                // At half size, new cell 1 has its centre at 1.5 / 0.5 = 3 and takes old cell 3.
                // In a row of five, new cell 2 looks up cell 5, past the end, and stays empty.
                auto it = at.find(Key(int((x + 0.5f) / scale), int((y + 0.5f) / scale), int((z + 0.5f) / scale)));
                if (it != at.end()) out.push_back({x, y, z, it->second});
            }
    return out;
}

// "F3E3C3" gives 243, 227 and 195, each over 255. Text of another length, or with no hex number at
// its start, reads as black.
engine::Color FromHex(const std::string& hex) {
    unsigned v = 0;
    if (hex.size() != 6 || std::sscanf(hex.c_str(), "%6x", &v) != 1) return {0, 0, 0, 1};
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Regions of one colour (faces touching), bottom to top, packed into 3 to 12 pieces of about the
// same size; a region much larger than a piece is cut into layers.
std::vector<std::vector<int>> CutIntoPieces(const std::vector<BlockCell>& blocks) {
    // Needs at least one block, since the number of pieces is a divisor further down;
    // ModelToBlocks refuses an empty model before it gets here.
    const int total = static_cast<int>(blocks.size());
    std::unordered_map<int64_t, int> index;
    for (int i = 0; i < total; ++i) index[Key(blocks[size_t(i)].x, blocks[size_t(i)].y, blocks[size_t(i)].z)] = i;
    std::vector<int> region(size_t(total), -1);
    std::vector<std::vector<int>> regions;
    for (int i = 0; i < total; ++i) {
        if (region[size_t(i)] >= 0) continue;
        const int id = static_cast<int>(regions.size());
        regions.emplace_back();
        std::vector<int> stack{i};
        // Marked when pushed, not when popped: a block touching several of the region's blocks
        // would otherwise go on the stack more than once and be built twice.
        region[size_t(i)] = id;
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            regions.back().push_back(c);
            const BlockCell& b = blocks[size_t(c)];
            const int nb[6][3] = {{b.x - 1, b.y, b.z}, {b.x + 1, b.y, b.z}, {b.x, b.y - 1, b.z},
                                  {b.x, b.y + 1, b.z}, {b.x, b.y, b.z - 1}, {b.x, b.y, b.z + 1}};
            for (const auto& n : nb) {
                auto it = index.find(Key(n[0], n[1], n[2]));
                // Slots are compared, not the model's colours, so neighbours whose different
                // shades snapped to one block colour grow into one region.
                if (it == index.end() || region[size_t(it->second)] >= 0 || blocks[size_t(it->second)].slot != b.slot) continue;
                region[size_t(it->second)] = id;
                stack.push_back(it->second);
            }
        }
    }
    // Height decides, then z, which puts blocks nearer the start point first, then x.
    auto bottomFirst = [&](int a, int b) {
        const BlockCell &p = blocks[size_t(a)], &q = blocks[size_t(b)];
        return std::tie(p.y, p.z, p.x) < std::tie(q.y, q.z, q.x);
    };
    // 1000 blocks ask for 1000 / 120 = 8 pieces and 4000 stop at 12. Below 360 the answer is 3, or
    // one piece for each block when there are only one or two.
    const int wanted = std::clamp(total / 120, std::min(3, total), 12);
    // Rounded up, so that `wanted` pieces of this size hold every block: 4000 in 12 pieces gives
    // 334.
    const int quota = std::max(1, (total + wanted - 1) / wanted);
    // A region larger than a piece is cut into bands from its bottom up, so every part starts
    // where the one below it left off.
    std::vector<std::vector<int>> parts;
    for (auto& r : regions) {
        std::sort(r.begin(), r.end(), bottomFirst);
        // With a quota of 125, a region of 300 gives parts of 125, 125 and 50.
        for (size_t at = 0; at < r.size(); at += size_t(quota))
            parts.emplace_back(r.begin() + std::ptrdiff_t(at), r.begin() + std::ptrdiff_t(std::min(r.size(), at + size_t(quota))));
    }
    // Each part is sorted already, so its front is its lowest block and the parts follow each
    // other upwards.
    std::stable_sort(parts.begin(), parts.end(),
                     [&](const std::vector<int>& a, const std::vector<int>& b) { return bottomFirst(a.front(), b.front()); });
    std::vector<std::vector<int>> pieces(1);
    for (const auto& part : parts) {
        // The size is tested before a part goes in, and parts are not split here, so a piece can
        // pass the quota: 124 blocks plus a part of 125 make 249. Once `wanted` pieces exist, the
        // last one takes all that is left.
        if (static_cast<int>(pieces.back().size()) >= quota && static_cast<int>(pieces.size()) < wanted) pieces.emplace_back();
        pieces.back().insert(pieces.back().end(), part.begin(), part.end());
    }
    // Too few (a model of one or two regions): the largest piece halved, its lower half first.
    while (static_cast<int>(pieces.size()) < std::min(3, total)) {
        // There are fewer pieces than blocks here, so the largest has at least two and neither
        // half is empty; 5 blocks split into 2 below and 3 above.
        auto largest = std::max_element(pieces.begin(), pieces.end(),
                                        [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() < b.size(); });
        std::sort(largest->begin(), largest->end(), bottomFirst);
        std::vector<int> upper(largest->begin() + std::ptrdiff_t(largest->size() / 2), largest->end());
        largest->resize(largest->size() / 2);
        // Goes in right behind its lower half to keep the building order. The insert invalidates
        // `largest`, so each round searches anew.
        pieces.insert(largest + 1, std::move(upper));
    }
    for (auto& p : pieces) std::sort(p.begin(), p.end(), bottomFirst);
    return pieces;
}

}  // namespace

// Case matters: "Small" is refused. On false, `out` keeps its value.
bool ParseBuildSize(const std::string& text, BuildSize& out) {
    if (text == "small") out = BuildSize::Small;
    else if (text == "medium") out = BuildSize::Medium;
    else if (text == "large") out = BuildSize::Large;
    else return false;
    return true;
}

int TargetBlocks(BuildSize size) {
    switch (size) {
        case BuildSize::Small: return 1000;
        case BuildSize::Medium: return 4000;
        default: return 15000;
    }
}

// An empty palette also gives 0, which is no valid index then; ModelToBlocks rules that out at its
// start.
int NearestColour(const std::vector<std::string>& palette, engine::Color c) {
    int best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < palette.size(); ++i) {
        const engine::Color p = FromHex(palette[i]);
        // Weighted as the eye weighs the three (green most, blue least).
        const float dr = p.r - c.r, dg = p.g - c.g, db = p.b - c.b;
        const float d = 0.3f * dr * dr + 0.59f * dg * dg + 0.11f * db * db;
        // Strictly nearer, so of two equally near colours the one earlier in the palette stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Every refusal comes before the first write to `out`, so false leaves it cleared.
bool ModelToBlocks(const Model& model, const BlockOptions& options, BlockLevel& out, std::string& problem) {
    out = {};
    if (options.stages.empty() || options.palette.empty()) {
        problem = "the game has no stages or block colours to build it with";
        return false;
    }
    // Relies on the stages being ordered smallest first: the last one sets the caps for every
    // model.
    const Room largest = RoomOf(options.stages.back());
    const int capX = std::min(MAX_SIDE, largest.Width()), capZ = std::min(MAX_SIDE, largest.Depth());
    const int capY = std::min(MAX_SIDE, largest.height);
    const float target = static_cast<float>(TargetBlocks(options.size));

    std::vector<Raw> cells;
    if (model.voxels) {
        // Models the scene puts over each other: the later one's voxel stands in a shared cell.
        std::unordered_map<int64_t, size_t> taken;
        for (const VoxelCell& v : model.cells) {
            auto [it, added] = taken.emplace(Key(v.x, v.y, v.z), cells.size());
            if (added) cells.push_back({v.x, v.y, v.z, v.colour});
            else cells[it->second].colour = v.colour;
        }
        std::array<int, 3> lo;
        const std::array<int, 3> d = Extent(cells, lo);
        // One factor for all axes keeps the proportions, and the 1.0 means art is never enlarged.
        // A model 68 wide under a cap of 34 gets 0.5.
        const float fit = std::min({float(capX) / d[0], float(capY) / d[1], float(capZ) / d[2], 1.0f});
        float scale = fit;
        // Up to one and a half times the target is let through at `fit`. Beyond that the count is
        // taken to shrink with the cube of the scale: 8000 voxels for a target of 1000 give the
        // cube root of 1/8, so 0.5.
        if (cells.size() > target * 1.5f) scale = std::min(fit, std::cbrt(target / float(cells.size())));
        cells = Resample(cells, scale);
    } else {
        const Mesh& m = model.mesh;
        engine::Vector3 lo = m.positions.front(), hi = lo;
        for (const engine::Vector3& p : m.positions) {
            lo = engine::Vector3::Min(lo, p);
            hi = engine::Vector3::Max(hi, p);
        }
        const engine::Vector3 s = hi - lo;
        const float longest = std::max({s.x, s.y, s.z});
        // Written as a negation so that NaN is refused too. A flat model passes, as only its
        // longest side must be above zero.
        if (!(longest > 0) || !std::isfinite(longest)) {
            problem = "its triangles have no size";
            return false;
        }
        // The finest unit that keeps it within the caps, and a first guess at the size's count.
        const float minUnit = std::max({s.x / (capX - 0.5f), s.y / (capY - 0.5f), s.z / (capZ - 0.5f), longest / 1000.0f});
        // Stands in for a side of zero, which would make a flat model's estimated volume zero.
        const float thin = 1e-3f * longest;
        // Voxelizes at an estimated unit and corrects it at most once from the count that came
        // out. `capped` tells whether the unit ended at the finest one allowed, in which case a
        // low count cannot be raised by a smaller unit.
        auto attempt = [&](Fill fill, bool& capped) {
            const bool solid = fill == Fill::Solid;
            const float area = 2.0f * (s.x * s.y + s.y * s.z + s.x * s.z) * 0.6f;
            const float volume = std::max(s.x, thin) * std::max(s.y, thin) * std::max(s.z, thin) * 0.5f;
            // A surface's count goes with area / unit², a filled one's with volume / unit³. A cube
            // of side 10 for 1000 blocks starts at sqrt(360 / 1000) = 0.6 for the surface and at
            // cbrt(500 / 1000) = 0.79 when solid.
            float unit = std::max(minUnit, solid ? std::cbrt(volume / target) : std::sqrt(area / target));
            std::vector<Raw> got = VoxelizeMesh(m, unit, fill);
            const float count = static_cast<float>(got.size());
            if (count > 0 && std::fabs(count - target) > 0.15f * target) {
                // Twice the wanted count makes the unit 1.41 times larger for a surface and 1.26
                // times for a solid. A count of zero gives no ratio to correct by and is left
                // alone.
                const float better = std::max(minUnit, unit * std::pow(count / target, solid ? 1.0f / 3.0f : 0.5f));
                // When the unit already sits at minUnit, a low count gives the same unit again,
                // and a second run would only repeat the first.
                if (std::fabs(better - unit) > 1e-3f * unit) {
                    unit = better;
                    got = VoxelizeMesh(m, unit, fill);
                }
            }
            capped = unit <= minUnit * 1.0001f;
            return got;
        };
        bool capped = false;
        // Auto starts with the surface. It is tried again filled only if the caps, not the
        // estimate, kept it under 85% of the target, which is 3400 blocks for medium.
        cells = attempt(options.fill == Fill::Solid ? Fill::Solid : Fill::Surface, capped);
        // The builder's reach and the stage cap the surface of a compact model well below the larger
        // sizes' counts; filled, it comes nearer.
        if (options.fill == Fill::Auto && capped && static_cast<float>(cells.size()) < 0.85f * target)
            cells = attempt(Fill::Solid, capped);
    }
    if (cells.empty()) {
        problem = "it gives no blocks";
        return false;
    }
    std::array<int, 3> lo;
    const std::array<int, 3> d = Extent(cells, lo);
    const Stage* stage = nullptr;
    Room room{};
    // The first stage that fits wins, the smallest in this order. `room` is left holding that
    // stage's room for the centring below.
    for (const Stage& s : options.stages) {
        room = RoomOf(s);
        if (d[0] <= room.Width() && d[2] <= room.Depth() && d[1] <= room.height) {
            stage = &s;
            break;
        }
    }
    if (!stage) {
        problem = "it is " + std::to_string(d[0]) + " x " + std::to_string(d[1]) + " x " + std::to_string(d[2]) +
                  " blocks, more than the largest stage holds";
        return false;
    }
    out.stage = stage->size;
    // Subtracting `lo` brings the model's low corner to zero, and half the spare room goes before
    // it: 15 cells in a room of 20 leave 2 on the low side and 3 on the other.
    const int ox = room.xmin + (room.Width() - d[0]) / 2 - lo[0];
    const int oz = room.zmin + (room.Depth() - d[2]) / 2 - lo[2];
    // The lowest cell always ends up at height 0.
    const int oy = -lo[1];
    std::unordered_map<int, int> slotOf;  // game palette index -> slot
    std::vector<BlockCell> blocks;
    blocks.reserve(cells.size());
    for (const Raw& r : cells) {
        const int game = NearestColour(options.palette, r.colour);
        auto [it, added] = slotOf.emplace(game, static_cast<int>(out.palette.size()));
        // The slot was read from the palette's size before this push, so it is the index the
        // colour gets here. Only colours in use are listed, in the order they are first met.
        if (added) out.palette.push_back(options.palette[size_t(game)]);
        blocks.push_back({r.x + ox, r.y + oy, r.z + oz, it->second});
    }
    const std::vector<std::vector<int>> pieces = CutIntoPieces(blocks);
    // Blocks are written out again piece by piece and renumbered: the first piece holds 0 to n - 1
    // and the next goes on from n.
    for (const auto& p : pieces) {
        out.pieces.emplace_back();
        for (int b : p) {
            out.pieces.back().push_back(static_cast<int>(out.blocks.size()));
            out.blocks.push_back(blocks[size_t(b)]);
        }
    }
    return true;
}

}  // namespace ModelImport
