#include "game/gameplay/DirectionalAirflow.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/PlayerController.h"

void DirectionalAirflow::SetToAirflow() {
    continuousTrigger = true;
    frequency = 0.1f;
    strength = 50.0f;
}

void DirectionalAirflow::SetToJumpTrampoline() {
    continuousTrigger = false;
    frequency = 0.0f;
    strength = 100.0f;
}

void DirectionalAirflow::OnTriggerEnter(engine::Collider& other) {
    if (!GameTriggerManager::IsLevelPlaying()) return;
    if (onlyPlayer && !other.Owner().CompareTag(GameTriggerManager::PlayerTagName)) return;
    PlayerController* pc = other.Owner().GetComponentInChildren<PlayerController>();
    if (continuousTrigger) {
        const int32_t k = other.Owner().GetInstanceId();
        if (mapObjects.count(k)) return;
        if (pc && pc->rigid()) mapObjects[k] = pc->rigid();
    } else if (pc && pc->rigid()) {
        pc->rigid()->AddForce(GetTransform().Up() * strength, engine::ForceMode::VelocityChange);
    }
}

void DirectionalAirflow::OnTriggerLeave(engine::Collider& other) {
    // Also while the level is not playing: a builder that died inside and was revived at the start
    // (or destroyed with its level) has left, and must not be pushed on from afar.
    if (!continuousTrigger) return;
    mapObjects.erase(other.Owner().GetInstanceId());
}

void DirectionalAirflow::OnFixedUpdate() {
    if (!GameTriggerManager::IsLevelPlaying() || !continuousTrigger) return;
    time += engine::Time::FixedDeltaTime();
    if (time < frequency) return;
    time -= frequency;
    const engine::Vector3 push = GetTransform().Up() * strength;
    for (auto& [id, body] : mapObjects)
        if (body) body->AddForce(push, engine::ForceMode::VelocityChange);
}
