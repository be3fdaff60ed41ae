/*
 * Moves a tagged visitor on trigger entry. The destination is worked out at that moment, so an
 * offset follows a moved portal.
 */
#include "game/library/PortalPoint.h"

#include "engine/physics/Collider.h"

namespace Quillon::Library {

engine::Vector3 PortalPoint::Destination() const { return worldPosition ? to : GetTransform().Position() + to; }

void PortalPoint::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& visitor = other.Owner();
    if (!visitor.CompareTag("Player")) return;
    visitor.GetTransform().SetPosition(Destination());
}

}  // namespace Quillon::Library
