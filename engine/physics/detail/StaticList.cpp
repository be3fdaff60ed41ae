#include "engine/physics/detail/StaticList.h"

#include <algorithm>

#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

void StaticList::Join(int slot, const Transform* parent) {
    auto [it, added] = groupOf_.try_emplace(parent, static_cast<int>(groups_.size()));
    if (added) groups_.push_back({parent, parent ? parent->Version() : 0, {}});
    Group& g = groups_[it->second];
    slots_[slot].group = it->second;
    slots_[slot].member = static_cast<int>(g.members.size());
    g.members.push_back(slot);
}

void StaticList::Leave(int slot) {
    const int gi = slots_[slot].group;
    Group& g = groups_[gi];
    const int m = slots_[slot].member;
    g.members[m] = g.members.back();
    slots_[g.members[m]].member = m;
    g.members.pop_back();
    if (!g.members.empty()) return;
    // An empty group goes; the last group takes its index.
    groupOf_.erase(g.parent);
    const int last = static_cast<int>(groups_.size()) - 1;
    if (gi != last) {
        groups_[gi] = std::move(groups_[last]);
        groupOf_[groups_[gi].parent] = gi;
        for (int s : groups_[gi].members) slots_[s].group = gi;
    }
    groups_.pop_back();
}

int StaticList::Add(ColliderProxy* p, const Transform* t, uint32_t now) {
    const int slot = static_cast<int>(slots_.size());
    proxies_.push_back(p);
    slots_.push_back({t, t->Version(), now + HOT_STEPS, 0, -1, -1, static_cast<int>(hot_.size())});
    hot_.push_back(slot);
    Join(slot, t->Parent());
    return slot;
}

void StaticList::Placed(int slot, uint32_t now) {
    Slot& s = slots_[slot];
    s.version = s.transform->Version();
    s.hotUntil = now + HOT_STEPS;
    if (s.hot < 0) {
        s.hot = static_cast<int>(hot_.size());
        hot_.push_back(slot);
    }
    const Transform* parent = s.transform->Parent();
    if (groups_[s.group].parent != parent) {
        Leave(slot);
        Join(slot, parent);
    }
}

void StaticList::Remove(int slot) {
    Leave(slot);
    if (slots_[slot].hot >= 0) {
        const int h = slots_[slot].hot;
        hot_[h] = hot_.back();
        slots_[hot_[h]].hot = h;
        hot_.pop_back();
    }
    const int last = static_cast<int>(slots_.size()) - 1;
    if (slot != last) {
        slots_[slot] = slots_[last];
        proxies_[slot] = proxies_[last];
        proxies_[slot]->slot = slot;
        const Slot& moved = slots_[slot];
        groups_[moved.group].members[moved.member] = slot;
        if (moved.hot >= 0) hot_[moved.hot] = slot;
    }
    slots_.pop_back();
    proxies_.pop_back();
}

void StaticList::Look(int slot, uint32_t walk, std::vector<ColliderProxy*>& out) {
    Slot& s = slots_[slot];
    if (s.seen == walk) return;
    s.seen = walk;
    if (s.transform->Version() != s.version) out.push_back(proxies_[slot]);
}

void StaticList::CollectMoved(uint32_t now, bool everything, std::vector<ColliderProxy*>& out) {
    const size_t n = slots_.size();
    if (n == 0) return;
    const uint32_t walk = ++walk_;
    if (everything) {
        for (size_t i = 0; i < n; ++i) Look(static_cast<int>(i), walk, out);
        return;
    }
    for (Group& g : groups_) {
        if (!g.parent || g.parent->Version() == g.version) continue;
        g.version = g.parent->Version();
        for (int s : g.members) Look(s, walk, out);
    }
    for (size_t h = 0; h < hot_.size();) {
        const int s = hot_[h];
        if (slots_[s].hotUntil <= now) {
            hot_[h] = hot_.back();
            slots_[hot_[h]].hot = static_cast<int>(h);
            hot_.pop_back();
            // After the swap: when it was the last of the list, the line above pointed it at itself.
            slots_[s].hot = -1;
            Look(s, walk, out);  // one last look as it cools down
            continue;
        }
        Look(s, walk, out);
        ++h;
    }
    const size_t turn = std::min(n, std::max(MIN_TURN, (n + TURNS - 1) / TURNS));
    size_t i = turnStart_ % n;
    for (size_t k = 0; k < turn; ++k) {
        Look(static_cast<int>(i), walk, out);
        if (++i == n) i = 0;
    }
    turnStart_ = i;
}

}  // namespace engine::detail
