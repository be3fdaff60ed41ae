// Static colliders go straight into the broadphase's resting (fixed) set, as lean leaves that point
// at a shared stand-in object until a body comes near (see LeanStatics.cpp).
//
// Bullet puts every new object into its moving set, searches it for pairs at once, and moves it to
// the resting set a step or two later. Statics never pair with statics, so the pair search is
// skipped; pairs with bodies are found by the flush (PhysicsWorld::FlushStatics) and by Bullet
// when the bodies move.
//
// The order of insertion matters: Bullet's tree puts each new leaf beside the nearest one, so
// blocks added row by row, as a level lists them, grow a chain hundreds of levels deep (each
// insertion and query slower than the last: 50,000 blocks took 0.3 s to insert and made queries six
// times slower). A batch is therefore sorted along a space-filling curve and inserted middle
// first, then the middles of each half, and so on, which grows a balanced tree.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

void InsertResting(PhysicsState& s, ColliderProxy& p, const btVector3& lo, const btVector3& hi) {
    btDbvtBroadphase& bp = s.broadphase;
    const int group = static_cast<int>(LayerMask::Bit(p.layer)), mask = static_cast<int>(s.matrix[p.layer]);
    btCollisionObject* client = p.object ? p.object.get() : &s.resting;
    void* mem = btAlignedAlloc(sizeof(StaticLeaf), 16);
    auto* proxy = new (mem) StaticLeaf(lo, hi, client, group, mask, &p);
    proxy->stage = btDbvtBroadphase::STAGECOUNT;
    proxy->m_uniqueId = ++bp.m_gid;
    proxy->leaf = bp.m_sets[btDbvtBroadphase::FIXED_SET].insert(btDbvtVolume::FromMM(lo, hi), proxy);
    // The same list link Bullet keeps for its resting objects, so destroyProxy and setAabb work.
    btDbvtProxy*& list = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    p.handle = proxy;
    if (p.object) p.object->setBroadphaseHandle(proxy);
    p.inBroadphase = true;
}

namespace {

// Interleaves the low 10 bits of three coordinates (a Morton code).
uint32_t Spread(uint32_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x030000FF;
    v = (v | (v << 8)) & 0x0300F00F;
    v = (v | (v << 4)) & 0x030C30C3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

}  // namespace

void InsertRestingBatch(PhysicsState& s, std::vector<RestingItem>& batch) {
    if (batch.empty()) return;
    struct Item {
        uint32_t code;
        RestingItem* item;
    };
    std::vector<Item> items;
    items.reserve(batch.size());
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (RestingItem& r : batch) {
        const btVector3 c = (r.lo + r.hi) * 0.5f;
        lo.setMin(c);
        hi.setMax(c);
    }
    const btVector3 extent = hi - lo;
    const float scale = 1023.0f / std::max({extent.x(), extent.y(), extent.z(), 1e-6f});
    for (RestingItem& r : batch) {
        const btVector3 c = ((r.lo + r.hi) * 0.5f - lo) * scale;
        items.push_back({Spread(static_cast<uint32_t>(c.x())) | (Spread(static_cast<uint32_t>(c.y())) << 1) |
                             (Spread(static_cast<uint32_t>(c.z())) << 2),
                         &r});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.code < b.code; });
    // Middle first, breadth first over the halves.
    std::vector<std::pair<size_t, size_t>> ranges{{0, items.size()}};
    ranges.reserve(items.size() + 1);
    for (size_t h = 0; h < ranges.size(); ++h) {
        const auto [begin, end] = ranges[h];
        if (begin >= end) continue;
        const size_t mid = begin + (end - begin) / 2;
        RestingItem& r = *items[mid].item;
        InsertResting(s, *r.proxy, r.lo, r.hi);
        if (begin < mid) ranges.push_back({begin, mid});
        if (mid + 1 < end) ranges.push_back({mid + 1, end});
    }
}

}  // namespace engine::detail
