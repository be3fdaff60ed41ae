// Switches an object on when the builder (or, with onlyPlayer off, anything) enters this object's
// trigger volume while the level plays: on entering, and with isTriggerStay on every physics step
// it stays inside.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class BlockTrigger : public engine::Component {
public:
    bool onlyPlayer = true;
    bool isTriggerEnter = true;
    bool isTriggerStay = false;
    engine::SceneObject* activeObject = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<BlockTrigger>& t) {
        t.Field("onlyPlayer", &BlockTrigger::onlyPlayer)
            .Field("isTriggerEnter", &BlockTrigger::isTriggerEnter)
            .Field("isTriggerStay", &BlockTrigger::isTriggerStay)
            .Field("activeObject", &BlockTrigger::activeObject);
    }

private:
    bool Accepts(const engine::Collider& other) const;
};
