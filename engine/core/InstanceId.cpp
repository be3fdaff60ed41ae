#include "engine/core/InstanceId.h"

#include <atomic>

namespace engine {

InstanceId NextInstanceId() {
    // Each thread takes ids in blocks of 64 from the shared counter: a level makes a million
    // objects and components, and one atomic step each costs more than the rest of making an id.
    // Ids stay unique and, within a thread, in sequence.
    static std::atomic<uint32_t> next{1};
    constexpr uint32_t BLOCK = 64;
    thread_local uint32_t mine = 0, end = 0;
    if (mine == end) {
        mine = next.fetch_add(BLOCK, std::memory_order_relaxed);
        end = mine + BLOCK;
    }
    int32_t id = static_cast<int32_t>(mine++);
    if (id == 0) id = NextInstanceId();
    return id;
}

}  // namespace engine
