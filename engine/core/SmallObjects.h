// A pool for the engine's many small objects of a few sizes (scene objects, components, physics
// proxies): slots of exactly their size, rounded up to 8 bytes, carved from large slabs, so a
// level of 100,000 blocks pays neither a header nor a rounding per object. Freed slots are kept
// for the next object of that size; slabs are never handed back (the next level reuses them).
// Thread-safe. Sizes above MAX_SIZE go to the ordinary heap.
#pragma once

#include <cstddef>

namespace engine {

class SmallObjects {
public:
    static constexpr size_t MAX_SIZE = 512;
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size) noexcept;
    // Bytes held in slabs, used or free, and the free part of them (for tests and benchmarks: the
    // heap's count of bytes in use less FreeBytes is what is really in use).
    static size_t SlabBytes();
    static size_t FreeBytes();
};

// Gives a class (and everything derived from it) the pool. The class needs a virtual destructor
// when objects are deleted through a base pointer, so the size freed is the object's own.
#define WIREBUILD_SMALL_OBJECT                                                                       \
    static void* operator new(size_t size) { return ::engine::SmallObjects::Allocate(size); }       \
    static void operator delete(void* p, size_t size) noexcept { ::engine::SmallObjects::Free(p, size); }

// A standard allocator on the pool, for small per-object arrays (an object's component list).
template <typename T> struct SmallObjectAllocator {
    using value_type = T;
    SmallObjectAllocator() = default;
    template <typename U> SmallObjectAllocator(const SmallObjectAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(SmallObjects::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { SmallObjects::Free(p, n * sizeof(T)); }
    template <typename U> bool operator==(const SmallObjectAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const SmallObjectAllocator<U>&) const { return false; }
};

}  // namespace engine
