/*
 * Clones a marker template when the component is created, then turns the copy off or on as
 * colliders enter or leave. The trigger and contact callbacks all go through one filter, so solid
 * and trigger colliders behave alike.
 */
#include "game/gameplay/TriggerEnterExit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/gameplay/GameTriggerManager.h"

void TriggerEnterExit::OnCreate() {
    if (!canEnterActiveObject) return;
    engine::SceneObject* parent = root ? root : &Owner();
    enterObject = Owner().GetWorld().Clone(*canEnterActiveObject, &parent->GetTransform(), false);
    if (enterObject) enterObject->SetActive(false);
}

void TriggerEnterExit::OnEnable() {
    if (enterObject) enterObject->SetActive(true);
    hasEnable = true;
}

void TriggerEnterExit::ShowMarker(const engine::Collider& other, bool show) {
    // Outside level play the marker keeps its present state. With onlyPlayer set, colliders whose
    // owner lacks the player tag are ignored.
    if (!GameTriggerManager::IsLevelPlaying()) return;
    if (onlyPlayer && !other.Owner().CompareTag(GameTriggerManager::PlayerTagName)) return;
    if (enterObject) enterObject->SetActive(show);
}

void TriggerEnterExit::OnTriggerEnter(engine::Collider& other) { ShowMarker(other, false); }
void TriggerEnterExit::OnContactStart(engine::Collider& other) { ShowMarker(other, false); }
void TriggerEnterExit::OnTriggerLeave(engine::Collider& other) { ShowMarker(other, true); }
void TriggerEnterExit::OnContactEnd(engine::Collider& other) { ShowMarker(other, true); }
