/*
 * Enters the shared tween base, the components around it and a spline type in the type registry.
 * Each type has its own Ensure line, so a component added to this family needs one here for the
 * call to cover it.
 */
#include "game/library/TweenComponents.h"

#include "engine/scene/Reflection.h"
#include "game/library/ConstantMoveingTo.h"
#include "game/library/MoveingBezier.h"
#include "game/library/MoveingTo.h"
#include "game/library/PortalPoint.h"
#include "game/library/RotationAdd.h"
#include "game/library/RotationAround2.h"
#include "game/library/RotationTo.h"
#include "game/library/ScaleTo.h"
#include "game/library/SelfScale.h"
#include "game/library/TransformAnimation.h"
#include "game/library/VirtualOrbiterRotationAround.h"

namespace Quillon::Library {

void RegisterTweenComponents() {
    using engine::TypeRegistry;
    // The rotators, scalers and portal name this type as their base in their Reflect functions.
    TypeRegistry::Ensure<TransformAnimation>();
    TypeRegistry::Ensure<MoveingTo>();
    TypeRegistry::Ensure<ConstantMoveingTo>();
    TypeRegistry::Ensure<MoveingBezier>();
    TypeRegistry::Ensure<RotationAdd>();
    TypeRegistry::Ensure<RotationTo>();
    TypeRegistry::Ensure<ScaleTo>();
    TypeRegistry::Ensure<SelfScale>();
    // A TransformAnimation by inheritance, though it acts on trigger entry and not in an update.
    TypeRegistry::Ensure<PortalPoint>();
    TypeRegistry::Ensure<RotationAround2>();
    TypeRegistry::Ensure<VirtualOrbiterRotationAround>();
    // The spline followed by MoveingBezier.
    TypeRegistry::Ensure<BezierSplineBehaviour>();
}

}  // namespace Quillon::Library
