// Counts the vertices an object hierarchy draws.
#pragma once

#include <cstdint>

#include "engine/scene/SceneObject.h"

namespace Quillon::Library {

class VertexTool {
public:
    // The vertex counts of the meshes of every mesh filter on the object and all its descendants,
    // inactive ones included.
    static int32_t GetVertex(const engine::SceneObject* gobj);
};

}  // namespace Quillon::Library
