// The world box around everything an object tree draws, as the authoring builders measure models.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/SceneObject.h"

class AuthoringBounds {
public:
    // Combined world bounds of the render components of the object and its active descendants; an
    // all-zero box when none draws.
    static engine::Bounds Combined(const engine::SceneObject& object) {
        auto renderers = object.GetComponentsInChildren<engine::RenderComponent>(false);
        if (renderers.empty()) return {};
        engine::Bounds b = renderers.front()->WorldBounds();
        for (size_t i = 1; i < renderers.size(); ++i) b.Encapsulate(renderers[i]->WorldBounds());
        return b;
    }
};
