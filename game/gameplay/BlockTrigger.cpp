/*
 * Both callbacks pass their own flag and one shared test before switching the object on; nothing
 * here switches it off.
 */
#include "game/gameplay/BlockTrigger.h"

#include "engine/physics/Collider.h"
#include "game/gameplay/GameTriggerManager.h"

bool BlockTrigger::Accepts(const engine::Collider& other) const {
    return GameTriggerManager::IsLevelPlaying() &&
           (!onlyPlayer || other.Owner().CompareTag(GameTriggerManager::PlayerTagName));
}

void BlockTrigger::OnTriggerEnter(engine::Collider& other) {
    if (isTriggerEnter && activeObject && Accepts(other)) activeObject->SetActive(true);
}

// An object switched off elsewhere comes back on at the next step while an accepted collider
// remains inside.
void BlockTrigger::OnTriggerStay(engine::Collider& other) {
    if (isTriggerStay && activeObject && Accepts(other)) activeObject->SetActive(true);
}
