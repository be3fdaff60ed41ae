// The view extent of a camera: the lowest and highest corners of what it sees on the plane
// `distance` in front of it (for an orthographic camera the plane's distance doesn't change the
// extent). Objects that leave the top or bottom of the view read these heights.
#pragma once

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class CameraOrthFrustum : public Component {
public:
    float distance = 10.0f;  // world units in front of the camera
    Vector3 min;             // component-wise least of the view's four corners
    Vector3 max;             // component-wise greatest

    static void Reflect(TypeBuilder<CameraOrthFrustum>& t);

    // Measures min and max from the camera on the same object (nothing without one).
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void OnStart() override { Refresh(); }
    void OnLateUpdate() override { Refresh(); }
};

}  // namespace engine
