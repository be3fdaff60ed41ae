// The model a grid map places for one colour, with the box it fills and the cells it covers.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/scene/SceneObject.h"
#include "game/geometry/GridUnit.h"

namespace BlockGridMap {

class ColorObject {
public:
    int32_t colorIndex = 0;
    engine::SceneObject* model = nullptr;
    // Combined renderer bounds of the model tree, taken when it is set; all zero without a model.
    engine::Bounds bounds;
    // Cells covered: x along world x, y along world z (the bounds rounded up).
    Vector2Int cellSize{1, 1};

    explicit ColorObject(int32_t colorIndex_) : colorIndex(colorIndex_) {}

    void SetModel(engine::SceneObject* model_);
    // The height that rests the bottom of the model on y = 0.
    float AlignYToZero() const;
};

}  // namespace BlockGridMap
