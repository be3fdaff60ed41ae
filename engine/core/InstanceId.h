#pragma once

#include <cstdint>

namespace engine {

// Unique within a run, never 0; shared by objects, components, meshes and materials.
using InstanceId = int32_t;
InstanceId NextInstanceId();

}  // namespace engine
