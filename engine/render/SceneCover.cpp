/*
 * Enabled covers sit in one list shared by the whole program and leave it on disable or destroy.
 * Current walks that list on each call, so no result is cached.
 */
#include "engine/render/SceneCover.h"

#include "engine/render/detail/RegistryList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
detail::RegistryList<SceneCover>& Covers() {
    static detail::RegistryList<SceneCover> list;
    return list;
}
}  // namespace

void SceneCover::OnEnable() { Covers().Add(this, registrySlot_); }
void SceneCover::OnDisable() { Covers().Remove(registrySlot_); }
void SceneCover::OnDestroy() { Covers().Remove(registrySlot_); }

SceneCover::State SceneCover::Current(const World* world) {
    State state = State::None;
    for (SceneCover* c : Covers().Items()) {
        if (world && &c->Owner().GetWorld() != world) continue;
        if (!c->IsActiveAndEnabled()) continue;
        // One opaque cover settles the answer, while a holding one must let the search go on, as a
        // later entry may be opaque.
        if (!c->holdsScene) return State::Opaque;
        state = State::Holding;
    }
    return state;
}

}  // namespace engine
