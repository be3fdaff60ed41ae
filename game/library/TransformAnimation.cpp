#include "game/library/TransformAnimation.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

float TransformAnimation::GetDeltaTime() const {
    return useUnscaleTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
}

engine::SceneObject* TransformAnimation::Alive(engine::SceneObject*& object, SeenObject& seen) const {
    if (!object) {
        seen = {};
        return nullptr;
    }
    // A reference set since the last check is read once for its id; after that only the id is
    // trusted, since the object behind the pointer may be gone.
    if (object != seen.object) seen = {object, object->GetInstanceId()};
    if (Owner().GetWorld().FindObject(seen.id) != object) {
        object = nullptr;
        seen = {};
    }
    return object;
}

}  // namespace Quillon::Library
