// Copying a tree of scene objects with their components (World::Clone).
#include "engine/scene/World.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Copies an object tree in two passes. The first walks it parent before child, making each object
// and its components and noting in the map which copy stands for which original. The second copies
// the reflected fields through that map. The batch is declared first and so closes last, which
// holds creation hooks back until the fields are filled in.
SceneObject* World::Clone(const SceneObject& source, Transform* parent, bool worldPositionStays) {
    Batch batch(*this);
    RefMap map;
    struct Pair {
        const Component* src;
        Component* dst;
        const TypeInfo* info;
    };
    std::vector<Pair> pairs;
    TypeRegistry& types = TypeRegistry::Instance();

    std::function<SceneObject*(const SceneObject&, Transform*)> copy = [&](const SceneObject& src, Transform* p) {
        SceneObject* o = CreateObject(src.name_, p);
        o->tag_ = src.tag_;
        o->layer_ = src.layer_;
        o->transform_.localPosition_ = src.transform_.localPosition_;
        o->transform_.localRotation_ = src.transform_.localRotation_;
        o->transform_.localScale_ = src.transform_.localScale_;
        o->transform_.MarkDirty();
        o->activeSelf_ = src.activeSelf_;
        // The parent copy already has its own flag, so one step is enough: an object with
        // activeSelf_ true under an inactive parent gets false.
        o->activeInHierarchy_ = src.activeSelf_ && (!p || p->owner_->activeInHierarchy_);
        map[&src] = o;
        map[&src.transform_] = &o->transform_;
        // Room for one more: creation hooks often add a component of their own.
        o->components_.reserve(src.components_.size() + 1);
        for (auto& c : src.components_) {
            // A skipped component gets neither a copy nor a map entry.
            if (c->destroyed_) continue;
            const TypeInfo& info = types.Of(*c);
            if (!info.make) {
                Log::Error("Component {0} on '{1}' cannot be copied", info.name, src.name_);
                continue;
            }
            std::unique_ptr<Component> nc = info.make();
            // Set before AddComponent, so the component joins the object with its final enabled
            // state.
            nc->enabled_ = c->enabled_;
            Component* raw = o->AddComponent(std::move(nc));
            map[c.get()] = raw;
            pairs.push_back({c.get(), raw, &info});
        }
        for (Transform* child : src.transform_.children_) copy(*child->owner_, &o->transform_);
        return o;
    };
    SceneObject* root = copy(source, parent);
    // Only world position and rotation are restored; the scale stays the copied local one.
    if (parent && worldPositionStays) {
        root->transform_.SetPosition(source.transform_.Position());
        root->transform_.SetRotation(source.transform_.Rotation());
    }
    // Needs the finished map, since a field may refer to an object or component copied later in
    // the walk.
    for (auto& pr : pairs)
        pr.info->ForEachField([&](const FieldInfo& f) { f.copy(*pr.src, *pr.dst, map); });
    return root;
}

}  // namespace engine
