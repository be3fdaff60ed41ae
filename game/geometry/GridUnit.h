// One cell of a grid map: its column and row, the colour index read for it and whether an object
// stands on it yet.
#pragma once

#include <cstdint>

#include "engine/core/Vector.h"

namespace BlockGridMap {

struct Vector2Int {
    int32_t x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};

class GridUnit {
public:
    Vector2Int position;
    int32_t colorIndex = 0;
    bool empty = true;

    GridUnit() = default;
    GridUnit(int32_t x, int32_t y) : position{x, y} {}

    void ResetEmpty() { empty = true; }
};

}  // namespace BlockGridMap
