// A one-shot trigger volume: the first collider that enters it switches its own object off.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class ObjectSwallows : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<ObjectSwallows>&) {}
};
