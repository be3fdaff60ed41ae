// Where the static colliders are, for finding the few near a body or along a ray without a tree
// node per collider: a loose grid of cells of CELL units, each collider in the cell of its box's
// centre (so it costs one pointer), and queries widened by the largest half size any of them has.
// Colliders too big for that (grounds, walls) sit in a short list that every query looks at.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"

namespace engine::detail {

struct ColliderProxy;

class StaticGrid {
public:
    static constexpr float CELL = 4.0f;

    // The collider's box is its lo / hi (set before inserting, changed only while it is out).
    void Insert(ColliderProxy* p);
    void Remove(ColliderProxy* p);
    // Appends every collider whose box meets [lo, hi] (touching counts), each once.
    void Query(Vector3 lo, Vector3 hi, std::vector<ColliderProxy*>& out) const;
    // Appends every collider whose box the segment from `from` to `to` may cross, each once,
    // leaving out cells that hold nothing on a layer of `layerMask`.
    void QueryRay(Vector3 from, Vector3 to, uint32_t layerMask, std::vector<ColliderProxy*>& out) const;
    // The box around everything ever held (it does not shrink); false when nothing was.
    bool Extent(Vector3& lo, Vector3& hi) const;
    size_t CellCount() const { return cells_.size(); }

private:
    struct Cell {
        std::vector<ColliderProxy*> items;
        uint32_t layers = 0;  // the layers of everything it held (does not shrink)
    };
    static int Coord(float v);
    static uint64_t Key(int x, int y, int z);
    static bool IsLarge(const ColliderProxy& p);
    const Cell* Find(int x, int y, int z) const;
    void CellOf(const ColliderProxy& p, int& x, int& y, int& z) const;

    std::unordered_map<uint64_t, Cell> cells_;
    std::vector<ColliderProxy*> large_;
    float reach_ = 0;  // the largest half size of a collider in the cells
    Vector3 extentLo_, extentHi_;
    bool any_ = false;
};

}  // namespace engine::detail
