/*
 * Measures the joint box of the object's renderers once at start, then on each update compares the
 * object's current height, widened by half the box's height, with the vertical limits of the main
 * camera's view extent. Later changes in the renderers' size are not picked up.
 */
#include "game/geometry/OutsideScreenCulling.h"

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraOrthFrustum.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

void OutsideScreenCulling::OnStart() {
    frustumId_ = 0;
    if (engine::Camera* cam = engine::Camera::Main())
        if (auto* f = cam->GetComponent<engine::CameraOrthFrustum>()) frustumId_ = f->GetInstanceId();
    std::vector<engine::RenderComponent*> renderers;
    Owner().GetComponentsInChildren(renderers);
    box_ = engine::Bounds();
    bool first = true;
    for (engine::RenderComponent* r : renderers) {
        engine::Bounds b = r->WorldBounds();
        // The first box replaces the default one, so the default's own position and size never
        // enter the union.
        if (first) box_ = b;
        else box_.Encapsulate(b);
        first = false;
    }
}

void OutsideScreenCulling::OnUpdate() {
    // Zero means that start found no main camera or no view extent on it.
    if (!frustumId_) return;
    auto* f = dynamic_cast<engine::CameraOrthFrustum*>(Owner().GetWorld().FindComponent(frustumId_));
    if (!f) return;
    const float y = GetTransform().Position().y;
    const float half = box_.extents.y;
    if (checkTop) {
        if (y + half > f->max.y) Owner().SetActive(false);
    } else if (checkBottom) {
        if (y - half < f->min.y) Owner().SetActive(false);
    }
}

}  // namespace Quillon::Library
