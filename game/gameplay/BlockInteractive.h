// An interactive level object with a collider. Touched (its volume entered or its solid collider
// met), it pushes (THRUSTING: the THRUSTING event with this object, also every physics step while
// something stays inside), wakes its linked objects (LINKED: activates them and, as configured,
// switches on their disabled components and lets their kinematic bodies fall) or does nothing
// (DECK: the builder rides a "Floor"-tagged one as a moving platform). Optionally its collider goes
// off after the first touch, and a touch freezes game time for totalStopTime real seconds. None of
// this asks whether the level is playing or who touched it.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace Quillon::Library {
class OutsideScreenCulling;
}

class BlockInteractive : public engine::Component {
public:
    enum class InteractiveType : int { THRUSTING = 0, LINKED = 1, DECK = 2 };
    static const std::array<const char*, 3> InteractiveTypeNames;

    InteractiveType interactiveType = InteractiveType::THRUSTING;
    engine::Vector3 direction{0, 0, 1};  // in the object's own frame
    std::vector<engine::SceneObject*> linkedObject;
    bool triggerOnes = false;            // collider off after the first touch
    bool skipGameTriggerObject = false;  // ignore colliders tagged "GameTrigger"
    engine::Collider* mCollider = nullptr;
    bool enableOutsideScreenCulling = false;
    Quillon::Library::OutsideScreenCulling* outsideScreenCulling = nullptr;
    bool enableStopTime = false;
    float totalStopTime = 0.0f;  // real seconds
    bool enableScript = false;
    bool enableRigidGravity = false;
    float power = 0.0f;
    engine::Vector3 moveingOffsetPosition;
    engine::Vector3 lastPosition;
    engine::SceneObject* deckGo = nullptr;

    // Prepares the culling of the linked objects (run before the first frame).
    void Init();
    // The object's rotation combined with the rotation looking along `direction`.
    engine::Quaternion GetDirectionQuaternion() const;
    engine::Vector3 GetDirectionVector() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnContactStart(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<BlockInteractive>& t) {
        t.Field("interactiveType", &BlockInteractive::interactiveType)
            .Field("direction", &BlockInteractive::direction)
            .Field("linkedObject", &BlockInteractive::linkedObject)
            .Field("triggerOnes", &BlockInteractive::triggerOnes)
            .Field("skipGameTriggerObject", &BlockInteractive::skipGameTriggerObject)
            .Field("enableOutsideScreenCulling", &BlockInteractive::enableOutsideScreenCulling)
            .Field("enableStopTime", &BlockInteractive::enableStopTime)
            .Field("totalStopTime", &BlockInteractive::totalStopTime)
            .Field("enableScript", &BlockInteractive::enableScript)
            .Field("enableRigidGravity", &BlockInteractive::enableRigidGravity)
            .Field("power", &BlockInteractive::power)
            .Field("moveingOffsetPosition", &BlockInteractive::moveingOffsetPosition)
            .Field("deckGo", &BlockInteractive::deckGo);
    }

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EndPendingStops();
    void Touch(engine::Collider& other);
    void WakeLinked();
    engine::Routine StopTime(float seconds);

    int pendingStops_ = 0;  // time stops still running
};
