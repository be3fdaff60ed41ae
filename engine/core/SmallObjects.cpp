#include "engine/core/SmallObjects.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

// Under AddressSanitizer every object goes to the ordinary heap, so freed objects stay poisoned
// and a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define WIREBUILD_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIREBUILD_POOL_OFF 1
#endif
#endif
#ifndef WIREBUILD_POOL_OFF
#define WIREBUILD_POOL_OFF 0
#endif

namespace engine {

namespace {

constexpr size_t GRAIN = 8;
constexpr size_t CLASSES = SmallObjects::MAX_SIZE / GRAIN;
constexpr size_t SLAB_BYTES = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

// A spin lock: the pool is used from the main thread nearly always, and an uncontended std::mutex
// costs more than the allocation it guards.
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

struct Pool {
    SpinLock lock;
    FreeSlot* free[CLASSES] = {};
    // The part of the newest slab of each size not handed out yet.
    char* rest[CLASSES] = {};
    size_t restBytes[CLASSES] = {};
    std::vector<void*> slabs;
    size_t slabBytes = 0;
    size_t freeBytes = 0;  // in the free lists and the slabs' unused rests
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // lives for the whole run: objects may be freed at exit
    return *pool;
}

}  // namespace

void* SmallObjects::Allocate(size_t size) {
    if (size == 0) size = 1;
    if (WIREBUILD_POOL_OFF || size > MAX_SIZE) return ::operator new(size);
    const size_t c = (size + GRAIN - 1) / GRAIN - 1, slot = (c + 1) * GRAIN;
    Pool& pool = ThePool();
    std::lock_guard<SpinLock> hold(pool.lock);
    if (FreeSlot* s = pool.free[c]) {
        pool.free[c] = s->next;
        pool.freeBytes -= slot;
        return s;
    }
    if (pool.restBytes[c] < slot) {
        void* slab = std::malloc(SLAB_BYTES);
        if (!slab) throw std::bad_alloc();
        pool.slabs.push_back(slab);
        pool.slabBytes += SLAB_BYTES;
        pool.rest[c] = static_cast<char*>(slab);
        pool.restBytes[c] = SLAB_BYTES;
    }
    void* p = pool.rest[c];
    pool.rest[c] += slot;
    pool.restBytes[c] -= slot;
    return p;
}

void SmallObjects::Free(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (WIREBUILD_POOL_OFF || size > MAX_SIZE) {
        ::operator delete(p);
        return;
    }
    const size_t c = (size + GRAIN - 1) / GRAIN - 1;
    Pool& pool = ThePool();
    std::lock_guard<SpinLock> hold(pool.lock);
    auto* s = static_cast<FreeSlot*>(p);
    s->next = pool.free[c];
    pool.free[c] = s;
    pool.freeBytes += (c + 1) * GRAIN;
}

size_t SmallObjects::FreeBytes() {
    Pool& pool = ThePool();
    std::lock_guard<SpinLock> hold(pool.lock);
    size_t rests = 0;
    for (size_t r : pool.restBytes) rests += r;
    return pool.freeBytes + rests;
}

size_t SmallObjects::SlabBytes() {
    Pool& pool = ThePool();
    std::lock_guard<SpinLock> hold(pool.lock);
    return pool.slabBytes;
}

}  // namespace engine
