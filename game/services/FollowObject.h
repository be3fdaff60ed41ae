// Keeps its object at a followed object's world position plus an offset, multiplied component by
// component with a mask ((1, 0, 1) pins the height to 0). Does nothing while nothing is followed
// or the followed object is gone.
#pragma once

#include "engine/core/InstanceId.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Library {

class FollowObject : public engine::Component {
public:
    engine::SceneObject* obj = nullptr;  // followed; not owned
    engine::Vector3 offset;
    engine::Vector3 positonMask{1, 1, 1};

    // Sets `obj` and remembers its id, so a destroyed target is noticed rather than read.
    void SetObj(engine::SceneObject* target);
    // The followed object while it lives.
    engine::SceneObject* Target();
    // Moves to the followed position now (the after-update step does this every frame).
    void Follow();

    static void Reflect(engine::TypeBuilder<FollowObject>& t) {
        t.Field("obj", &FollowObject::obj).Field("offset", &FollowObject::offset).Field("positonMask", &FollowObject::positonMask);
    }

protected:
    void OnLateUpdate() override { Follow(); }

private:
    engine::SceneObject* tracked_ = nullptr;
    engine::InstanceId trackedId_ = 0;
};

}  // namespace Quillon::Library
