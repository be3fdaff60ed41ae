/*
 * Reacts when something touches the object: it announces a thrust, wakes the linked objects or,
 * for a deck, leaves the work to the builder. Trigger and contact starts both go through Touch,
 * which can then switch off the collider and freeze the game for a while. Init prepares the linked
 * objects at start, so that WakeLinked can later enable what was left off. The time scale is
 * global, so the disable and destroy handlers release a freeze this object still holds.
 */
#include "game/gameplay/BlockInteractive.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/core/EventManager.h"
#include "game/geometry/OutsideScreenCulling.h"
#include "game/gameplay/GameTriggerManager.h"

using Quillon::Library::OutsideScreenCulling;

const std::array<const char*, 3> BlockInteractive::InteractiveTypeNames = {"推力", "關聯", "平台"};

void BlockInteractive::OnStart() {
    mCollider = GetComponent<engine::Collider>();
    Init();
}

void BlockInteractive::Init() {
    for (engine::SceneObject* o : linkedObject) {
        if (!o) continue;
        // The field is overwritten for each linked object, so after the loop it refers to the last
        // non-null one's culling component, or to null.
        outsideScreenCulling = o->GetComponent<OutsideScreenCulling>();
        if (enableOutsideScreenCulling) {
            if (!outsideScreenCulling) outsideScreenCulling = o->AddComponent<OutsideScreenCulling>();
            // Off until LINKED with enableScript switches it on with the object's other components.
            outsideScreenCulling->SetEnabled(false);
        } else if (outsideScreenCulling) {
            o->GetWorld().Destroy(outsideScreenCulling);
            outsideScreenCulling = nullptr;
        }
    }
}

engine::Quaternion BlockInteractive::GetDirectionQuaternion() const {
    // direction is in the object's own space. GetDirectionVector turns the forward axis by this
    // rotation, so the result has unit length: direction (2, 0, 0) on an unrotated object gives
    // (1, 0, 0).
    return GetTransform().Rotation() * engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
}

engine::Vector3 BlockInteractive::GetDirectionVector() const {
    return GetDirectionQuaternion() * engine::Vector3::Forward();
}

void BlockInteractive::OnTriggerEnter(engine::Collider& other) { Touch(other); }
void BlockInteractive::OnContactStart(engine::Collider& other) { Touch(other); }

void BlockInteractive::OnTriggerStay(engine::Collider&) {
    if (interactiveType == InteractiveType::THRUSTING)
        Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::THRUSTING, &Owner());
}

void BlockInteractive::Touch(engine::Collider& other) {
    // Returns before the collider is switched off below, so an ignored object does not use up a
    // triggerOnes contact.
    if (skipGameTriggerObject && other.Owner().CompareTag(GameTriggerManager::GameTriggerTagName)) return;
    switch (interactiveType) {
        case InteractiveType::THRUSTING:
            Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::THRUSTING, &Owner());
            break;
        case InteractiveType::LINKED:
            WakeLinked();
            break;
        case InteractiveType::DECK:
            break;  // the builder holds "Floor"-tagged decks as its platform
    }
    if (triggerOnes && mCollider) mCollider->SetEnabled(false);
    if (enableStopTime) {
        engine::Time::SetTimeScale(0.0f);
        StartRoutine(StopTime(totalStopTime));
    }
}

void BlockInteractive::WakeLinked() {
    for (engine::SceneObject* o : linkedObject) {
        if (!o) continue;
        if (!o->ActiveSelf()) o->SetActive(true);
        if (enableScript)
            for (auto& c : o->Components())
                if (!c->IsDestroyed() && !c->IsEnabled()) c->SetEnabled(true);
        if (enableRigidGravity)
            for (engine::Rigidbody* rb : o->GetComponents<engine::Rigidbody>())
                if (rb->IsKinematic()) rb->SetIsKinematic(false);
    }
}

engine::Routine BlockInteractive::StopTime(float seconds) {
    ++pendingStops_;
    // Real seconds are required: the time scale is 0 here, so a wait in game time would not end.
    co_await engine::WaitRealSeconds{seconds};
    --pendingStops_;
    engine::Time::SetTimeScale(1.0f);
}

void BlockInteractive::EndPendingStops() {
    // The routines of a freeze end with this object; the game must not stay frozen behind them.
    if (pendingStops_ > 0) engine::Time::SetTimeScale(1.0f);
    pendingStops_ = 0;
}

void BlockInteractive::OnDisable() {
    // Disabling just this component leaves the object active and does not release the freeze; an
    // inactive object, or an inactive parent, does.
    if (!Owner().ActiveInHierarchy()) EndPendingStops();
}

void BlockInteractive::OnDestroy() { EndPendingStops(); }
