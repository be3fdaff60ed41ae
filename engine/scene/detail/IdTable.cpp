#include "engine/scene/detail/IdTable.h"

namespace engine::detail {

IdTable::Page* IdTable::PageOf(uint32_t key) const {
    if (key == lastKey_) return lastPage_;
    auto it = pages_.find(key);
    Page* page = it == pages_.end() ? nullptr : it->second.get();
    if (page) {
        lastKey_ = key;
        lastPage_ = page;
    }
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
        lastKey_ = key;
        lastPage_ = page;
    }
    void*& slot = page->slots[u & (PAGE_SLOTS - 1)];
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
    if (lastKey_ == key) {
        lastKey_ = UINT32_MAX;
        lastPage_ = nullptr;
    }
    pages_.erase(key);
}

}  // namespace engine::detail
