// Base of everything that draws in the scene (mesh renderers, particle systems, trails): the
// on/off switch is the component's enabled flag, plus shadow flags and world bounds.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Renderer;

class RenderComponent : public Component {
public:
    // Kept for materials that use them; this renderer draws no shadows.
    bool castShadows = true;
    bool receiveShadows = true;

    static void Reflect(TypeBuilder<RenderComponent>& t) {
        t.Field("castShadows", &RenderComponent::castShadows).Field("receiveShadows", &RenderComponent::receiveShadows);
    }

    // World-space box around what it draws (empty at its position when it draws nothing).
    virtual Bounds WorldBounds() const;
    // Whether it draws anything now: enabled, its object active in the hierarchy.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // Queues this frame's draws with the renderer (called by the renderer during Render).
    virtual void SubmitDraws(Renderer& renderer) {}

    // Every enabled render component (in no particular order).
    static const std::vector<RenderComponent*>& AllEnabled();

protected:
    // Derived types that override these call the base versions.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int registrySlot_ = -1;
};

// The box around `local` after the matrix (all eight corners).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace engine
