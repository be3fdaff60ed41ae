// The static colliders, and the walk each step that notices which of them moved.
//
// Reading a block's transform version costs a cache miss (transforms sit inside their scene
// objects), so reading all of a level's idle blocks every step would be most of the step. The walk
// therefore reads the versions of
//   - the colliders whose parent's version changed: statics are grouped by parent, and a level's
//     blocks share a few parents (their pieces), so every move of a piece or of the level is seen at
//     once for all its blocks;
//   - the colliders added or moved within the last HOT_STEPS steps (platforms, moving pieces);
//   - a turn of 1/TURNS of all colliders (at least MIN_TURN), which finds a block that starts moving
//     on its own after resting within TURNS steps.
// Queries walk everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}

namespace engine::detail {

struct ColliderProxy;

class StaticList {
public:
    static constexpr uint32_t HOT_STEPS = 50;
    static constexpr uint32_t TURNS = 10;
    static constexpr size_t MIN_TURN = 1024;

    size_t Size() const { return slots_.size(); }
    const std::vector<ColliderProxy*>& All() const { return proxies_; }

    // Adds a collider (hot from step `now`); returns its slot.
    int Add(ColliderProxy* p, const Transform* t, uint32_t now);
    // Records a placement made at step `now`: its versions, its parent and that it is hot.
    void Placed(int slot, uint32_t now);
    // Swap-removes; the collider moved into the slot gets its new slot number.
    void Remove(int slot);

    // Appends the colliders whose transform changed, each once (see the top comment; `everything`
    // reads all of them).
    void CollectMoved(uint32_t now, bool everything, std::vector<ColliderProxy*>& out);

private:
    struct Slot {
        const Transform* transform;
        uint32_t version;
        uint32_t hotUntil;
        uint32_t seen;       // the last walk that read it
        int group;
        int member;          // index in the group's list
        int hot;             // index in hot_, or -1
    };
    struct Group {
        const Transform* parent;
        uint32_t version;
        std::vector<int> members;
    };
    void Join(int slot, const Transform* parent);
    void Leave(int slot);
    void Look(int slot, uint32_t walk, std::vector<ColliderProxy*>& out);

    std::vector<ColliderProxy*> proxies_;
    std::vector<Slot> slots_;
    std::vector<Group> groups_;
    std::unordered_map<const Transform*, int> groupOf_;
    std::vector<int> hot_;
    size_t turnStart_ = 0;
    uint32_t walk_ = 0;
};

}  // namespace engine::detail
