#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>
#include <array>

#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

namespace {

// The collider behind one side of a manifold; `index` is the compound child for a body.
ColliderProxy* Resolve(const btCollisionObject* o, int index) {
    if (!o) return nullptr;
    switch (static_cast<ProxyKind>(o->getUserIndex())) {
        case ProxyKind::Static:
        case ProxyKind::BodyTrigger:
            return static_cast<ColliderProxy*>(o->getUserPointer());
        case ProxyKind::Body: {
            auto* b = static_cast<BodyProxy*>(o->getUserPointer());
            if (!b || b->shapes.empty()) return nullptr;
            if (index >= 0 && index < static_cast<int>(b->shapes.size())) return b->shapes[index];
            return b->shapes[0];
        }
    }
    return nullptr;
}

}  // namespace

uint64_t ContactTracker::KeyOf(const Collider& a, const Collider& b) {
    uint32_t x = static_cast<uint32_t>(a.GetInstanceId()), y = static_cast<uint32_t>(b.GetInstanceId());
    if (x > y) std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
}

bool ContactTracker::Has(uint64_t key) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key;
}

void ContactTracker::Update(btDispatcher& dispatcher) {
    current_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        uint64_t lastKey = 0;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderProxy* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* b = Resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            bool trigger = a->trigger || b->trigger;
            // A volume counts only what is really inside it; solid contacts count while Bullet
            // keeps the point (it drops points beyond its small breaking distance).
            if (trigger && pt.getDistance() >= 0) continue;
            uint64_t key = KeyOf(*a->collider, *b->collider);
            if (key == lastKey) continue;
            lastKey = key;
            Pair pair{key, a->collider, b->collider, trigger};
            if (pair.a->GetInstanceId() > pair.b->GetInstanceId()) std::swap(pair.a, pair.b);
            current_.push_back(pair);
        }
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());

    events_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) {
            events_.push_back({pairs_[i], Phase::End});
            --pairs_[i].a->proxy_->pairs;
            --pairs_[i].b->proxy_->pairs;
            ++i;
        } else if (i == pairs_.size() || current_[j].key < pairs_[i].key) {
            events_.push_back({current_[j], Phase::Begin});
            ++current_[j].a->proxy_->pairs;
            ++current_[j].b->proxy_->pairs;
            ++j;
        } else {
            // A pair that changed between solid and trigger ends and begins again.
            if (pairs_[i].trigger != current_[j].trigger) {
                events_.push_back({pairs_[i], Phase::End});
                events_.push_back({current_[j], Phase::Begin});
            } else {
                events_.push_back({current_[j], Phase::Persist});
            }
            ++i;
            ++j;
        }
    }
    pairs_.swap(current_);
}

void ContactTracker::Deliver() {
    // Handlers may add or remove colliders: the list is taken over first, and events for a pair
    // that stopped existing meanwhile are dropped (its end has been delivered already).
    std::vector<Event> events;
    events.swap(events_);
    ++depth_;
    for (const Event& e : events) {
        if (e.phase != Phase::End && !Has(e.pair.key)) continue;
        Send(e);
        DrainDeferred();
    }
    --depth_;
    DrainDeferred();
    if (events_.empty()) {
        events.clear();
        events_.swap(events);  // keep the capacity
    }
}

void ContactTracker::Send(const Event& e) {
    // Both sides hear the event even when the first side's handler ends the pair; the end follows
    // right after (it was queued), so each side hears a start before its end.
    Notify(*e.pair.a, *e.pair.b, e.pair.trigger, e.phase);
    Notify(*e.pair.b, *e.pair.a, e.pair.trigger, e.phase);
}

void ContactTracker::DrainDeferred() {
    while (!deferred_.empty()) {
        std::vector<Event> batch;
        batch.swap(deferred_);
        ++depth_;
        for (const Event& e : batch) Send(e);
        --depth_;
    }
}

void ContactTracker::TakePairsOf(Collider& c, std::vector<Event>* ended) {
    if (!c.proxy_ || c.proxy_->pairs == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < pairs_.size(); ++r) {
        Pair& p = pairs_[r];
        if (p.a == &c || p.b == &c) {
            --p.a->proxy_->pairs;
            --p.b->proxy_->pairs;
            if (ended) ended->push_back({p, Phase::End});
        } else {
            pairs_[w++] = p;
        }
    }
    pairs_.resize(w);
}

void ContactTracker::EndPairsOf(Collider& c) { TakePairsOf(c, &deferred_); }

void ContactTracker::ForgetPairsOf(Collider& c) { TakePairsOf(c, nullptr); }

void ContactTracker::DeliverQueued() {
    if (depth_ == 0) DrainDeferred();
}

void ContactTracker::Clear() {
    pairs_.clear();
    current_.clear();
    events_.clear();
    deferred_.clear();
}

void ContactTracker::Notify(Collider& self, Collider& other, bool trigger, Phase phase) {
    SceneObject& owner = self.Owner();
    if (owner.IsDestroyed()) return;
    // Handlers may add or destroy components of this object: walk a copy.
    std::array<Component*, 16> fixed;
    std::vector<Component*> spill;
    const auto& list = owner.Components();
    Component** items = fixed.data();
    if (list.size() > fixed.size()) {
        spill.resize(list.size());
        items = spill.data();
    }
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) items[i] = list[i].get();
    for (size_t i = 0; i < n; ++i) {
        Component* c = items[i];
        if (c->IsDestroyed() || !c->IsActiveAndEnabled() || owner.IsDestroyed()) continue;
        if (trigger) {
            switch (phase) {
                case Phase::Begin: c->OnTriggerEnter(other); break;
                case Phase::Persist: c->OnTriggerStay(other); break;
                case Phase::End: c->OnTriggerLeave(other); break;
            }
        } else {
            switch (phase) {
                case Phase::Begin: c->OnContactStart(other); break;
                case Phase::Persist: c->OnContactKeep(other); break;
                case Phase::End: c->OnContactEnd(other); break;
            }
        }
    }
}

}  // namespace engine::detail
