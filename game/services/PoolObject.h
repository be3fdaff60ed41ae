// Pool membership of a scene object: carried by a pool's template and therefore by every clone of
// it. The pool writes its name onto the template when the pool is made.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Library {

class PoolObject : public engine::Component {
public:
    std::string poolName;
    // True while the object rests in its pool (inactive, under the cache root).
    bool isPooled = false;

    static void Reflect(engine::TypeBuilder<PoolObject>& t) {
        t.Field("poolName", &PoolObject::poolName).Field("isPooled", &PoolObject::isPooled);
    }
};

}  // namespace Quillon::Library
