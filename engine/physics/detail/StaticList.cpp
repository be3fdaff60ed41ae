#include "engine/physics/detail/StaticList.h"

#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

void StaticList::Add(ColliderProxy* p) {
    p->slot = static_cast<int>(proxies_.size());
    proxies_.push_back(p);
}

void StaticList::Remove(ColliderProxy* p) {
    const int slot = p->slot;
    if (slot < 0 || slot >= static_cast<int>(proxies_.size()) || proxies_[slot] != p) return;
    proxies_[slot] = proxies_.back();
    proxies_[slot]->slot = slot;
    proxies_.pop_back();
    p->slot = -1;
    // A level's worth of blocks going leaves room that the next level would not fill at once.
    if (proxies_.capacity() > 1024 && proxies_.size() < proxies_.capacity() / 4) proxies_.shrink_to_fit();
}

}  // namespace engine::detail
