// Static colliders go straight into the broadphase's resting (fixed) set.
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

void InsertResting(btDbvtBroadphase& bp, btCollisionObject& object, int group, int mask) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    void* mem = btAlignedAlloc(sizeof(btDbvtProxy), 16);
    auto* proxy = new (mem) btDbvtProxy(lo, hi, &object, group, mask);
    proxy->stage = btDbvtBroadphase::STAGECOUNT;
    proxy->m_uniqueId = ++bp.m_gid;
    proxy->leaf = bp.m_sets[btDbvtBroadphase::FIXED_SET].insert(btDbvtVolume::FromMM(lo, hi), proxy);
    // The same list link Bullet keeps for its resting objects, so destroyProxy and setAabb work.
    btDbvtProxy*& list = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    object.setBroadphaseHandle(proxy);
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

void InsertRestingBatch(btDbvtBroadphase& bp, std::vector<ColliderProxy*>& batch, const uint32_t* matrix) {
    if (batch.empty()) return;
    struct Item {
        uint32_t code;
        ColliderProxy* proxy;
    };
    std::vector<Item> items;
    items.reserve(batch.size());
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (ColliderProxy* p : batch) {
        const btVector3& c = p->object->getWorldTransform().getOrigin();
        lo.setMin(c);
        hi.setMax(c);
    }
    const btVector3 extent = hi - lo;
    const float scale = 1023.0f / std::max({extent.x(), extent.y(), extent.z(), 1e-6f});
    for (ColliderProxy* p : batch) {
        const btVector3 c = (p->object->getWorldTransform().getOrigin() - lo) * scale;
        items.push_back({Spread(static_cast<uint32_t>(c.x())) | (Spread(static_cast<uint32_t>(c.y())) << 1) |
                             (Spread(static_cast<uint32_t>(c.z())) << 2),
                         p});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.code < b.code; });
    // Middle first, breadth first over the halves.
    std::vector<std::pair<size_t, size_t>> ranges{{0, items.size()}};
    ranges.reserve(items.size() + 1);
    for (size_t h = 0; h < ranges.size(); ++h) {
        const auto [begin, end] = ranges[h];
        if (begin >= end) continue;
        const size_t mid = begin + (end - begin) / 2;
        ColliderProxy* p = items[mid].proxy;
        InsertResting(bp, *p->object, static_cast<int>(LayerMask::Bit(p->layer)), static_cast<int>(matrix[p->layer]));
        p->inBroadphase = true;
        if (begin < mid) ranges.push_back({begin, mid});
        if (mid + 1 < end) ranges.push_back({mid + 1, end});
    }
}

}  // namespace engine::detail
