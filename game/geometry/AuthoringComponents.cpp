/*
 * Puts four authoring component types into the type registry; a further type needs its own Ensure
 * call here to be registered with them.
 */
#include "game/geometry/AuthoringComponents.h"

#include "engine/scene/Reflection.h"
#include "game/geometry/AreaData.h"
#include "game/geometry/BezierPath.h"
#include "game/geometry/BezierSplineBehaviour.h"
#include "game/geometry/BlockBezierPath.h"

void RegisterAuthoringComponents() {
    engine::TypeRegistry::Ensure<BezierSplineBehaviour>();
    engine::TypeRegistry::Ensure<BezierPath>();
    engine::TypeRegistry::Ensure<BlockBezierPath>();
    engine::TypeRegistry::Ensure<AreaData>();
}
