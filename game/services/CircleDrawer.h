// A flat ring drawn around an object's vertical axis, to show where something sits (sound gizmos).
// Builds its ring mesh and an unlit material on the same object before its first frame.
#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Game {

class CircleDrawer : public engine::Component {
public:
    int segments = 30;
    float radius = 1.0f;
    float lineWidth = 0.1f;
    engine::Color color = {0, 1, 1, 1};  // cyan
    bool castShadows = false;
    bool receiveShadows = false;

    static void Reflect(engine::TypeBuilder<CircleDrawer>& t) {
        t.Field("segments", &CircleDrawer::segments)
            .Field("radius", &CircleDrawer::radius)
            .Field("lineWidth", &CircleDrawer::lineWidth)
            .Field("color", &CircleDrawer::color)
            .Field("castShadows", &CircleDrawer::castShadows)
            .Field("receiveShadows", &CircleDrawer::receiveShadows);
    }

    // Rebuilds the ring from the fields.
    void Build();

protected:
    void OnStart() override { Build(); }
};

}  // namespace Quillon::Game
