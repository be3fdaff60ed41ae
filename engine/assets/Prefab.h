// A prefab: a scene-object tree kept as a template, from which copies are placed in the world.
//
// The template lives outside every scene and runs no hooks (see detail/TemplateSpace.h). Changing
// the template (adding a component, setting a field) changes every copy placed afterwards, which is
// how the effect set gives its templates a pool timer once. A copy's creation hooks run only after
// the whole copy exists, so a component's creation hook sees its complete tree.
//
// Prefabs come from the built-in store (".prefab.json" files under Resources/, see PrefabReader.h
// for the document) or from level archives (AssetArchive.h), or are made from a tree built in code.
#pragma once

#include <memory>

#include "engine/scene/Asset.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
class TemplateSpace;
}

class Prefab : public Asset {
public:
    ~Prefab() override;

    // The template's root. Owned by the prefab; valid while the prefab lives.
    SceneObject* Root() const { return root_; }

    // Places a copy in `world`, under `parent` when given (keeping its local placement unless
    // `worldPositionStays`). Returns the copy's root.
    SceneObject* Instantiate(World& world, Transform* parent = nullptr, bool worldPositionStays = false) const;
    // The same in the parent's world, or in the current world without a parent.
    SceneObject* Instantiate(Transform* parent = nullptr) const;

    // A template copied from a live tree (tools, pools built in code). The source is left as it is.
    static std::shared_ptr<Prefab> FromObject(const SceneObject& source);

    // Takes ownership of a tree already built in the template space (the readers use this).
    static std::shared_ptr<Prefab> Adopt(std::shared_ptr<detail::TemplateSpace> space, SceneObject* root);
    // The world templates are built in (the readers build here).
    static std::shared_ptr<detail::TemplateSpace> Space();

private:
    Prefab() = default;
    std::shared_ptr<detail::TemplateSpace> space_;
    SceneObject* root_ = nullptr;
};

}  // namespace engine
