#include "game/geometry/ColorObject.h"

#include <cmath>

#include "game/geometry/AuthoringBounds.h"

namespace BlockGridMap {

namespace {
// The whole part, plus one when there is a fractional part (so positive sizes round up).
int32_t RoundUpCells(float size) {
    if (!std::isfinite(size)) return 1;
    const float whole = std::trunc(size);
    return static_cast<int32_t>(whole) + (size != whole ? 1 : 0);
}
}  // namespace

void ColorObject::SetModel(engine::SceneObject* model_) {
    model = model_;
    bounds = model ? AuthoringBounds::Combined(*model) : engine::Bounds{};
    const engine::Vector3 size = bounds.Size();
    cellSize = {RoundUpCells(size.x), RoundUpCells(size.z)};
}

float ColorObject::AlignYToZero() const {
    const float y = model ? model->GetTransform().LocalPosition().y : 0.0f;
    return y - bounds.Min().y;
}

}  // namespace BlockGridMap
