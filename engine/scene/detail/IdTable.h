// A world's objects and components by instance id. Ids are handed out in sequence, so the objects
// and components a world makes together (a level's blocks) take neighbouring ids: the table keeps
// pages of neighbouring ids and fills them densely, eight bytes an entry, where a hash map would
// spend a node and a bucket on each. A page is made when its first id is stored and freed when its
// last one goes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/InstanceId.h"

namespace engine::detail {

class IdTable {
public:
    // The pointer stored under `id`, or none.
    void* Find(InstanceId id) const;
    // Stores a pointer (not null) under `id`, replacing what was there.
    void Set(InstanceId id, void* pointer);
    void Erase(InstanceId id);
    size_t Size() const { return size_; }

private:
    static constexpr int PAGE_BITS = 9;
    static constexpr uint32_t PAGE_SLOTS = 1u << PAGE_BITS;
    struct Page {
        void* slots[PAGE_SLOTS] = {};
        uint32_t used = 0;
    };
    Page* PageOf(uint32_t key) const;

    std::unordered_map<uint32_t, std::unique_ptr<Page>> pages_;
    size_t size_ = 0;
    // The two pages looked at last: lookups come in runs over neighbouring ids, often two runs
    // side by side (a level's objects and their components, made later).
    void Remember(uint32_t key, Page* page) const;
    mutable uint32_t lastKey_[2] = {UINT32_MAX, UINT32_MAX};
    mutable Page* lastPage_[2] = {nullptr, nullptr};
};

}  // namespace engine::detail
