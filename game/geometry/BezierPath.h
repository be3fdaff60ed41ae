// The general path builder: ground strip or model copies along its object's spline, with a hook
// that lets the caller finish a clone before it is built.
#pragma once

#include <functional>

#include "game/geometry/BezierPathBuilder.h"

class BezierPath : public BezierPathBuilder {
public:
    static void Reflect(engine::TypeBuilder<BezierPath>& t) { t.Base<BezierPathBuilder>(); }

    // A rebuilt copy named "Clone" beside this path, its spline moved by `offset`;
    // `otherCloneAction` (when given) sees the new object before it is built.
    engine::SceneObject* Clone(engine::Vector3 offset,
                               const std::function<void(engine::SceneObject*)>& otherCloneAction = {});
};
