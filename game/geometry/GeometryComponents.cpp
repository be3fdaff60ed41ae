/*
 * Makes sure the type registry holds the four geometry components, with one Ensure call for each;
 * a further component needs its own line here.
 */
#include "game/geometry/GeometryComponents.h"

#include "game/geometry/GpuReflush.h"
#include "game/geometry/OutsideScreenCulling.h"
#include "game/geometry/QnMesh.h"
#include "game/geometry/RendererVisible.h"

namespace Quillon::Library {

void RegisterGeometryComponents() {
    engine::TypeRegistry::Ensure<GpuReflush>();
    engine::TypeRegistry::Ensure<OutsideScreenCulling>();
    engine::TypeRegistry::Ensure<RendererVisible>();
    engine::TypeRegistry::Ensure<QnMesh>();
}

}  // namespace Quillon::Library
