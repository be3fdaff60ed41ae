/*
 * Switches its owner off on any entering collider, whatever its tag.
 */
#include "game/gameplay/ObjectSwallows.h"

#include "engine/physics/Collider.h"

void ObjectSwallows::OnTriggerEnter(engine::Collider&) { Owner().SetActive(false); }
