#include "game/services/FollowObject.h"

#include "engine/scene/World.h"

namespace Quillon::Library {

void FollowObject::SetObj(engine::SceneObject* target) {
    obj = target;
    tracked_ = target;
    trackedId_ = target ? target->GetInstanceId() : 0;
}

engine::SceneObject* FollowObject::Target() {
    if (!obj) return nullptr;
    // A target written straight into the field (prefab, clone) is alive when it is first seen.
    if (obj != tracked_) SetObj(obj);
    engine::SceneObject* live = Owner().GetWorld().FindObject(trackedId_);
    if (live != obj || live->IsDestroyed()) return nullptr;
    return live;
}

void FollowObject::Follow() {
    engine::SceneObject* target = Target();
    if (!target) return;
    engine::Vector3 p = target->GetTransform().Position() + offset;
    GetTransform().SetPosition({p.x * positonMask.x, p.y * positonMask.y, p.z * positonMask.z});
}

}  // namespace Quillon::Library
