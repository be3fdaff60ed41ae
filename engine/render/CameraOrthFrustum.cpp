/*
 * Measures the world-space box around a camera's view by projecting the four viewport corners to
 * one distance.
 */
#include "engine/render/CameraOrthFrustum.h"

#include "engine/render/Camera.h"

namespace engine {

void CameraOrthFrustum::Reflect(TypeBuilder<CameraOrthFrustum>& t) { t.Field("distance", &CameraOrthFrustum::distance); }

void CameraOrthFrustum::Refresh() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) return;
    Vector3 corners[4] = {cam->ViewportToWorldPoint({0, 0, distance}), cam->ViewportToWorldPoint({1, 0, distance}),
                          cam->ViewportToWorldPoint({0, 1, distance}), cam->ViewportToWorldPoint({1, 1, distance})};
    // Starting from a real corner, not zero, keeps the world origin out of the box when the view
    // lies elsewhere.
    min = max = corners[0];
    for (const Vector3& c : corners) {
        min = Vector3::Min(min, c);
        max = Vector3::Max(max, c);
    }
}

}  // namespace engine
