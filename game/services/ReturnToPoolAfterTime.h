// Gives its object back to its pool `time` seconds (game time) after the object was last
// activated. An object without PoolObject is never returned.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/services/PoolObject.h"

namespace Quillon::Library {

class ReturnToPoolAfterTime : public engine::Component {
public:
    float time = 1.0f;  // seconds out of the pool
    PoolObject* poolObject = nullptr;
    bool isPoolObject = false;
    float t = 0.0f;  // seconds since the object was last activated

    static void Reflect(engine::TypeBuilder<ReturnToPoolAfterTime>& b) { b.Field("time", &ReturnToPoolAfterTime::time); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void FindPoolObject();
};

}  // namespace Quillon::Library
