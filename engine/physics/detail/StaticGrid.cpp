/*
 * Finds static colliders near a box or along a segment by hashing each one into the single cell
 * that holds its box's centre. Insert sends oversized colliders to large_ and the rest to cells_,
 * growing reach_ so that Query can widen its search to catch boxes hanging over a cell's edge.
 * Remove works the cell out again from the box, which is why lo and hi must not change in between.
 * The grid holds plain pointers and owns no collider, so each must be removed before it is
 * destroyed.
 */
#include "engine/physics/detail/StaticGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

namespace {
constexpr int COORD_LIMIT = (1 << 20) - 1;  // cells each way from the origin; farther ones share the edge
// A collider in the cells therefore reaches at most half a cell past its own cell, into direct
// neighbours only. QueryRay depends on this when it looks just one cell around its path.
constexpr float LARGE_HALF = StaticGrid::CELL * 0.5f;
}  // namespace

// Rounds down, so 9 gives 2 and -1 gives -1. Clamping comes before the cast, since converting an
// out-of-range float to int is undefined; the negated tests also send NaN to the lower edge.
int StaticGrid::Coord(float v) {
    const float c = std::floor(v / CELL);
    if (!(c > -COORD_LIMIT)) return -COORD_LIMIT;
    if (!(c < COORD_LIMIT)) return COORD_LIMIT;
    return static_cast<int>(c);
}

// Packs three 21-bit numbers. The offset maps the valid range to 1 through 0x1FFFFF, and a
// neighbour one past either edge becomes 0, which no stored cell uses.
uint64_t StaticGrid::Key(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(v + COORD_LIMIT + 1) & 0x1FFFFF; };
    return (u(x) << 42) | (u(y) << 21) | u(z);
}

bool StaticGrid::IsLarge(const ColliderProxy& p) {
    const Vector3 half = (p.hi - p.lo) * 0.5f;
    return half.x > LARGE_HALF || half.y > LARGE_HALF || half.z > LARGE_HALF;
}

void StaticGrid::CellOf(const ColliderProxy& p, int& x, int& y, int& z) const {
    const Vector3 c = (p.lo + p.hi) * 0.5f;
    x = Coord(c.x);
    y = Coord(c.y);
    z = Coord(c.z);
}

const StaticGrid::Cell* StaticGrid::Find(int x, int y, int z) const {
    auto it = cells_.find(Key(x, y, z));
    return it == cells_.end() ? nullptr : &it->second;
}

void StaticGrid::Insert(ColliderProxy* p) {
    if (!any_) {
        extentLo_ = p->lo;
        extentHi_ = p->hi;
        any_ = true;
    } else {
        extentLo_ = Vector3::Min(extentLo_, p->lo);
        extentHi_ = Vector3::Max(extentHi_, p->hi);
    }
    if (IsLarge(*p)) {
        // Remembered so that Remove looks in the right container.
        p->large = true;
        large_.push_back(p);
        return;
    }
    p->large = false;
    const Vector3 half = (p->hi - p->lo) * 0.5f;
    // Never lowered on removal, so later queries may search wider than needed but miss nothing.
    reach_ = std::max({reach_, half.x, half.y, half.z});
    int x, y, z;
    CellOf(*p, x, y, z);
    Cell& cell = cells_[Key(x, y, z)];
    cell.items.push_back(p);
    cell.layers |= 1u << (p->layer & 31);
}

void StaticGrid::Remove(ColliderProxy* p) {
    if (p->large) {
        auto it = std::find(large_.begin(), large_.end(), p);
        if (it != large_.end()) {
            *it = large_.back();
            large_.pop_back();
        }
        return;
    }
    int x, y, z;
    CellOf(*p, x, y, z);
    auto cell = cells_.find(Key(x, y, z));
    if (cell == cells_.end()) return;
    auto& items = cell->second.items;
    auto it = std::find(items.begin(), items.end(), p);
    if (it == items.end()) return;
    *it = items.back();
    items.pop_back();
    // Dropping empty cells keeps the cell count, which Query compares against, in line with the
    // cells in use. It also discards the cell's layer bits.
    if (items.empty()) cells_.erase(cell);
}

void StaticGrid::Query(Vector3 lo, Vector3 hi, std::vector<ColliderProxy*>& out) const {
    auto meets = [&](const ColliderProxy* p) {
        return p->lo.x <= hi.x && p->hi.x >= lo.x && p->lo.y <= hi.y && p->hi.y >= lo.y && p->lo.z <= hi.z && p->hi.z >= lo.z;
    };
    for (ColliderProxy* p : large_)
        if (meets(p)) out.push_back(p);
    if (cells_.empty()) return;
    // With a reach of 2, a query over x from 5 to 6 looks at cells 0 to 2. That finds a collider
    // centred at 3.5 in cell 0 whose box extends to 5.5.
    const int x0 = Coord(lo.x - reach_), x1 = Coord(hi.x + reach_), y0 = Coord(lo.y - reach_), y1 = Coord(hi.y + reach_),
              z0 = Coord(lo.z - reach_), z1 = Coord(hi.z + reach_);
    // Computed in double because the product of three wide ranges would overflow an int.
    const double span = double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
    if (span > double(cells_.size())) {
        // A box wider than the cells in use: looking at every cell is cheaper.
        for (auto& [key, cell] : cells_)
            for (ColliderProxy* p : cell.items)
                if (meets(p)) out.push_back(p);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                if (const Cell* cell = Find(x, y, z))
                    for (ColliderProxy* p : cell->items)
                        if (meets(p)) out.push_back(p);
}

// Boxes are not tested here, so the caller must do the exact test. A cell passes if any of its
// layers match, so its items may include colliders on other layers.
void StaticGrid::QueryRay(Vector3 from, Vector3 to, uint32_t layerMask, std::vector<ColliderProxy*>& out) const {
    for (ColliderProxy* p : large_)
        if (layerMask & (1u << (p->layer & 31))) out.push_back(p);
    if (cells_.empty()) return;
    // The cells the segment passes through (stepping from cell to cell along it), and around each
    // the cells whose colliders may reach into it.
    std::unordered_set<uint64_t> seen;
    auto visit = [&](int cx, int cy, int cz) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const uint64_t key = Key(cx + dx, cy + dy, cz + dz);
                    // Neighbourhoods of successive cells overlap; skipping keys already seen is
                    // what keeps a collider from being appended twice.
                    if (!seen.insert(key).second) continue;
                    auto it = cells_.find(key);
                    if (it == cells_.end() || !(it->second.layers & layerMask)) continue;
                    for (ColliderProxy* p : it->second.items) out.push_back(p);
                }
    };
    const Vector3 d = to - from;
    int c[3] = {Coord(from.x), Coord(from.y), Coord(from.z)};
    const int last[3] = {Coord(to.x), Coord(to.y), Coord(to.z)};
    int step[3];
    float tMax[3], tDelta[3];
    // tMax is the fraction of the segment at which the next cell boundary on an axis is crossed,
    // and tDelta the fraction per whole cell. From x = 1 to x = 9, tMax starts at (4 - 1) / 8 =
    // 0.375 and tDelta is 0.5, giving crossings at 0.375 and 0.875, which are x = 4 and x = 8.
    for (int a = 0; a < 3; ++a) {
        if (d[a] > 0) {
            step[a] = 1;
            tDelta[a] = CELL / d[a];
            tMax[a] = ((static_cast<float>(c[a]) + 1) * CELL - from[a]) / d[a];
        } else if (d[a] < 0) {
            step[a] = -1;
            tDelta[a] = -CELL / d[a];
            tMax[a] = (static_cast<float>(c[a]) * CELL - from[a]) / d[a];
        } else {
            step[a] = 0;
            // An axis without movement is never the nearest crossing while another axis moves.
            tDelta[a] = tMax[a] = std::numeric_limits<float>::infinity();
        }
    }
    // One visit for the first cell and one per boundary crossed, which bounds the loop whatever
    // rounding does.
    const int maxSteps = std::abs(last[0] - c[0]) + std::abs(last[1] - c[1]) + std::abs(last[2] - c[2]) + 1;
    for (int n = 0; n < maxSteps; ++n) {
        visit(c[0], c[1], c[2]);
        if (c[0] == last[0] && c[1] == last[1] && c[2] == last[2]) break;
        // Steps along the axis whose boundary comes first.
        const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        if (!(tMax[a] <= 1.0f)) break;
        c[a] += step[a];
        tMax[a] += tDelta[a];
    }
    visit(last[0], last[1], last[2]);  // in case rounding stopped the walk a cell short
}

// Before the first Insert the outputs hold no useful box, so check the result before using them.
bool StaticGrid::Extent(Vector3& lo, Vector3& hi) const {
    lo = extentLo_;
    hi = extentHi_;
    return any_;
}

}  // namespace engine::detail
