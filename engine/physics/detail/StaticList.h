// The static colliders of the world, in no particular order (swap-removed). Nothing walks them per
// step: a static that moves says so through its transform (ColliderProxy::TransformChanged) and is
// re-placed at the next step or query; queries and the debug outline walk the broadphase or this
// list.
#pragma once

#include <cstddef>
#include <vector>

namespace engine::detail {

struct ColliderProxy;

class StaticList {
public:
    size_t Size() const { return proxies_.size(); }
    const std::vector<ColliderProxy*>& All() const { return proxies_; }

    // Adds a collider and gives it its slot.
    void Add(ColliderProxy* p);
    // Swap-removes; the collider moved into the slot gets its new slot number.
    void Remove(ColliderProxy* p);
    void Clear() { proxies_.clear(); }

private:
    std::vector<ColliderProxy*> proxies_;
};

}  // namespace engine::detail
