/*
 * Scales its own object between two sizes and can hold its lowest drawn point at a fixed height.
 * Set-up records the starting scale and that height once; each update writes the scale first and
 * then measures the bounds again to correct the position.
 */
#include "game/library/SelfScale.h"

#include <utility>

#include "engine/core/Mathf.h"
#include "engine/render/RenderComponent.h"

namespace Quillon::Library {

engine::Bounds SelfScale::RendererBounds(const engine::SceneObject& object) {
    std::vector<engine::RenderComponent*> renderers;
    object.GetComponentsInChildren(renderers);
    engine::Bounds bounds;
    bool first = true;
    for (engine::RenderComponent* r : renderers) {
        engine::Bounds b = r->WorldBounds();
        // The first box replaces the default bounds; merging into them would take in whatever the
        // default box covers.
        if (first) bounds = b;
        else bounds.Encapsulate(b);
        first = false;
    }
    return bounds;
}

void SelfScale::Init() {
    hasInit = true;
    start = GetTransform().LocalScale();
    miniY = RendererBounds(Owner()).Min().y;
}

void SelfScale::OnStart() {
    if (!hasInit) Init();
}

void SelfScale::OnEnable() {
    if (!hasInit) Init();
    time = 0;
    isTimeup = false;
    GetTransform().SetLocalScale(start);
}

void SelfScale::OnUpdate() {
    if (isTimeup) return;
    float step = GetDeltaTime() * timeSpeed;
    time += step;
    // Only a single run is cut off at 1 here. A loop may pass 1 for a frame, which the clamp on
    // the blend absorbs before the ends are swapped below.
    if (!loop && time >= 1.0f) {
        time = 1.0f;
        isTimeup = true;
    }
    engine::Transform& tr = GetTransform();
    tr.SetLocalScale(engine::Vector3::Lerp(start, to, engine::Mathf::Clamp01(curveSpeed.Evaluate(time))));
    if (alignMiniY) {
        // Measured after the new scale is set: with miniY 0 and a lowest point now at -0.5, the
        // object rises by 0.5.
        float lowest = RendererBounds(Owner()).Min().y;
        engine::Vector3 p = tr.LocalPosition();
        p.y += miniY - lowest;
        tr.SetLocalPosition(p);
    }
    if (loop && time >= 1.0f) {
        std::swap(start, to);
        time = step;
    }
}

}  // namespace Quillon::Library
