// Carried by the scene-size bounds object ("SmallBounds", "MidBounds", "LargeBounds"), the first
// object a level load places: where the builder starts and how large the ground is.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class LevelSetting : public engine::Component {
public:
    engine::SceneObject* groundBounds = nullptr;  // its renderer's box covers the ground area
    engine::SceneObject* start = nullptr;         // the builder's start point
    engine::SceneObject* rendererVisible = nullptr;

    static void Reflect(engine::TypeBuilder<LevelSetting>& t) {
        t.Field("groundBounds", &LevelSetting::groundBounds)
            .Field("start", &LevelSetting::start)
            .Field("rendererVisible", &LevelSetting::rendererVisible);
    }
};
