// Shows a marker while the builder is outside this object's volume (or off its collider) and hides
// it while the builder is inside. The marker is a copy of canEnterActiveObject made when the
// component is created, placed under root (this object when unset) and hidden until the component
// is enabled; a dynamic piece enables the component when it comes alive.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class TriggerEnterExit : public engine::Component {
public:
    bool onlyPlayer = true;
    engine::SceneObject* canEnterActiveObject = nullptr;  // the marker template
    engine::SceneObject* root = nullptr;                  // where the copy goes
    engine::SceneObject* enterObject = nullptr;           // the copy (owned by the scene)
    bool hasEnable = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerLeave(engine::Collider& other) override;
    void OnContactStart(engine::Collider& other) override;
    void OnContactEnd(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TriggerEnterExit>& t) {
        t.Field("onlyPlayer", &TriggerEnterExit::onlyPlayer)
            .Field("canEnterActiveObject", &TriggerEnterExit::canEnterActiveObject)
            .Field("root", &TriggerEnterExit::root);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    void ShowMarker(const engine::Collider& other, bool show);
};
