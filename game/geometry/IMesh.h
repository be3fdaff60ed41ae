// A procedural primitive: its vertices in order and its triangle indices, counted from the
// primitive's own first vertex.
#pragma once

#include <cstdint>

#include "game/geometry/Vertex.h"

namespace Quillon::Library {

class IMesh {
public:
    virtual ~IMesh() = default;
    virtual int32_t vertexCount() const = 0;
    virtual const Vertex* vertices() const = 0;
    virtual int32_t trianglesCount() const = 0;  // number of indices
    virtual const int32_t* triangles() const = 0;
};

}  // namespace Quillon::Library
