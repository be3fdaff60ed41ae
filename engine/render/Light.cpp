/*
 * Registers lights while they are enabled and picks the scene's directional light from that list.
 */
#include "engine/render/Light.h"

#include "engine/render/detail/RegistryList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
detail::RegistryList<Light>& Lights() {
    static detail::RegistryList<Light> list;
    return list;
}
}  // namespace

void Light::OnEnable() { Lights().Add(this, registrySlot_); }
void Light::OnDisable() { Lights().Remove(registrySlot_); }
void Light::OnDestroy() { Lights().Remove(registrySlot_); }

Light* Light::Sun() {
    Light* best = nullptr;
    World* world = World::CurrentOrNull();
    // The lowest instance id wins, whatever the list's order. Without a current world, lights of
    // any world are considered.
    for (Light* l : Lights().Items())
        if (l->type == LightType::Directional && l->IsActiveAndEnabled() && (!world || &l->Owner().GetWorld() == world))
            if (!best || l->GetInstanceId() < best->GetInstanceId()) best = l;
    return best;
}

}  // namespace engine
