/*
 * Maps instance ids to untyped pointers through pages made on demand: an id's high bits pick the
 * page, its low bits the slot. Lookups, stores and erasures try the two pages used last before the
 * hash map. Even a const Find can reorder that cache.
 */
#include "engine/scene/detail/IdTable.h"

namespace engine::detail {

void IdTable::Remember(uint32_t key, Page* page) const {
    lastKey_[1] = lastKey_[0];
    lastPage_[1] = lastPage_[0];
    lastKey_[0] = key;
    lastPage_[0] = page;
}

IdTable::Page* IdTable::PageOf(uint32_t key) const {
    if (key == lastKey_[0]) return lastPage_[0];
    if (key == lastKey_[1]) {
        // Copied first because Remember overwrites entry 1; the two entries swap, so ids
        // alternating between two pages skip the map.
        Page* page = lastPage_[1];
        Remember(key, page);
        return page;
    }
    auto it = pages_.find(key);
    Page* page = it == pages_.end() ? nullptr : it->second.get();
    // Misses aren't cached, so no stale null hides a page that Set adds later.
    if (page) Remember(key, page);
    return page;
}

void* IdTable::Find(InstanceId id) const {
    const uint32_t u = static_cast<uint32_t>(id);
    Page* page = PageOf(u >> PAGE_BITS);
    return page ? page->slots[u & (PAGE_SLOTS - 1)] : nullptr;
}

void IdTable::Set(InstanceId id, void* pointer) {
    if (!pointer) {
        Erase(id);
        return;
    }
    const uint32_t u = static_cast<uint32_t>(id), key = u >> PAGE_BITS;
    Page* page = PageOf(key);
    if (!page) {
        auto made = std::make_unique<Page>();
        page = made.get();
        pages_.emplace(key, std::move(made));
        Remember(key, page);
    }
    void*& slot = page->slots[u & (PAGE_SLOTS - 1)];
    // Replacing a stored pointer leaves both counts alone.
    if (!slot) {
        ++page->used;
        ++size_;
    }
    slot = pointer;
}

void IdTable::Erase(InstanceId id) {
    const uint32_t u = static_cast<uint32_t>(id), key = u >> PAGE_BITS;
    Page* page = PageOf(key);
    if (!page) return;
    void*& slot = page->slots[u & (PAGE_SLOTS - 1)];
    if (!slot) return;
    slot = nullptr;
    --size_;
    if (--page->used > 0) return;
    // The cache holds raw pointers, so matching entries are cleared before the map frees the
    // emptied page.
    for (int i = 0; i < 2; ++i)
        if (lastKey_[i] == key) {
            lastKey_[i] = UINT32_MAX;
            lastPage_[i] = nullptr;
        }
    pages_.erase(key);
}

}  // namespace engine::detail
