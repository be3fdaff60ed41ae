// A volume that pushes the builder along this object's up axis. As an airflow
// (continuousTrigger) it gives everyone inside a velocity change of up × strength every `frequency`
// seconds of physics steps, at most once a step; as a trampoline it gives one push on entering.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class DirectionalAirflow : public engine::Component {
public:
    bool onlyPlayer = true;
    bool continuousTrigger = false;
    float frequency = 0.01f;   // seconds between pushes of the airflow
    float strength = 500.0f;   // velocity change per push
    float time = 0.0f;         // push clock
    // Who is inside the airflow: the builder's body by the instance id of the entering collider's
    // object. Entries stay from entering to leaving; the physics reports a leave for every end
    // (a disabled collider, a destroyed builder), so no entry outlives its body.
    std::unordered_map<int32_t, engine::Rigidbody*> mapObjects;

    // Authoring presets.
    void SetToAirflow();
    void SetToJumpTrampoline();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerLeave(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<DirectionalAirflow>& t) {
        t.Field("onlyPlayer", &DirectionalAirflow::onlyPlayer)
            .Field("continuousTrigger", &DirectionalAirflow::continuousTrigger)
            .Field("frequency", &DirectionalAirflow::frequency)
            .Field("strength", &DirectionalAirflow::strength);
    }

protected:
    void OnFixedUpdate() override;
};
