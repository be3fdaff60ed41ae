// Turns Bullet's contact manifolds into trigger and contact events. After each step the manifolds
// are read into the list of touching collider pairs, which is compared with the previous step's:
// new pairs enter / start, lasting ones stay / keep, missing ones leave / end.
#pragma once

#include <cstdint>
#include <vector>

class btDispatcher;

namespace engine {
class Collider;
}

namespace engine::detail {

class ContactTracker {
public:
    enum class Phase { Begin, Persist, End };
    struct Pair {
        uint64_t key = 0;  // the two collider ids, smaller first
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
    };

    // Reads the manifolds and works out this step's events (not yet delivered).
    void Update(btDispatcher& dispatcher);
    // Delivers the events of the last Update to the components of both colliders.
    void Deliver();
    // A collider leaves the world: its pairs end. The ends are queued; DeliverQueued sends them
    // (at once, or right after the event being delivered when this happens inside an event).
    void EndPairsOf(Collider& collider);
    void DeliverQueued();
    // Drops a collider's pairs without events.
    void ForgetPairsOf(Collider& collider);
    // Forgets everything without events (the world is going away).
    void Clear();

    int PairCount() const { return static_cast<int>(pairs_.size()); }
    const std::vector<Pair>& Pairs() const { return pairs_; }
    bool Has(uint64_t key) const;

    static uint64_t KeyOf(const Collider& a, const Collider& b);

private:
    struct Event {
        Pair pair;
        Phase phase;
    };
    void Send(const Event& e);
    void DrainDeferred();
    void TakePairsOf(Collider& c, std::vector<Event>* ended);
    static void Notify(Collider& self, Collider& other, bool trigger, Phase phase);

    std::vector<Pair> pairs_;    // touching now, sorted by key
    std::vector<Pair> current_;  // scratch
    std::vector<Event> events_;
    std::vector<Event> deferred_;
    int depth_ = 0;
};

}  // namespace engine::detail
