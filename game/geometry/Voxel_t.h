// One voxel: its centre, its texture coordinate and two flags (solid; facing the voxelizer's view).
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace VoxelSystem {

struct Voxel_t {
    engine::Vector3 position;
    engine::Vector2 uv;
    uint32_t fill = 0;
    uint32_t front = 0;

    bool IsFrontFace() const { return fill > 0 && front > 0; }
    bool IsBackFace() const { return fill > 0 && front == 0; }
    bool IsEmpty() const { return fill == 0; }
};

}  // namespace VoxelSystem
