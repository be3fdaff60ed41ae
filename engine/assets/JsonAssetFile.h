// Asset kinds stored as one JSON object (materials, meshes, animation clips and controllers) read
// their bytes through this.
#pragma once

#include <optional>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/scene/Reflection.h"

namespace engine {

// The file's JSON object, parsed within the store's text limits; none when the bytes are not
// JSON or not an object, and the load is failed with the reason.
std::optional<Json> ParseJsonObject(const std::string& bytes, AssetLoadContext& ctx);

}  // namespace engine
