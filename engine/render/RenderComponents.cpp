/*
 * Puts the render component types into the reflection table; a new type needs its own Ensure line
 * to be registered by this call.
 */
#include "engine/render/Render.h"

namespace engine {

void RegisterRenderComponents() {
    TypeRegistry::Ensure<Camera>();
    TypeRegistry::Ensure<CameraOrthFrustum>();
    TypeRegistry::Ensure<Light>();
    TypeRegistry::Ensure<MeshFilter>();
    TypeRegistry::Ensure<RenderComponent>();
    TypeRegistry::Ensure<SceneCover>();
    TypeRegistry::Ensure<MeshRenderer>();
    TypeRegistry::Ensure<ParticleSystem>();
    TypeRegistry::Ensure<TrailRenderer>();
}

}  // namespace engine
