#include "engine/core/InstanceId.h"

#include <atomic>

namespace engine {

InstanceId NextInstanceId() {

    static std::atomic<int32_t> next{1};
    int32_t id = next.fetch_add(1);
    if (id == 0) id = next.fetch_add(1);
    return id;
}

}  // namespace engine
