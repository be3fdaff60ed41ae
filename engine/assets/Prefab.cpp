/*
 * Keeps an object tree as a template in the template space, adopted or cloned there, and places
 * copies by cloning it into a target world.
 */
#include "engine/assets/Prefab.h"

#include "engine/assets/detail/TemplateSpace.h"

namespace engine {

Prefab::~Prefab() {
    // Runs before space_ is released, so the template's world still exists here.
    if (space_ && root_) space_->Destroy(root_);
}

std::shared_ptr<detail::TemplateSpace> Prefab::Space() { return detail::TemplateSpace::Get(); }

std::shared_ptr<Prefab> Prefab::Adopt(std::shared_ptr<detail::TemplateSpace> space, SceneObject* root) {
    std::shared_ptr<Prefab> p(new Prefab());
    p->space_ = std::move(space);
    p->root_ = root;
    if (root) p->SetName(root->Name());
    return p;
}

std::shared_ptr<Prefab> Prefab::FromObject(const SceneObject& source) {
    auto space = Space();
    SceneObject* root = space->GetWorld().Clone(source);
    return Adopt(std::move(space), root);
}

SceneObject* Prefab::Instantiate(World& world, Transform* parent, bool worldPositionStays) const {
    // Adopt accepts a null root; such a prefab places nothing and callers get null.
    if (!root_) return nullptr;
    return world.Clone(*root_, parent, worldPositionStays);
}

SceneObject* Prefab::Instantiate(Transform* parent) const {
    World& world = parent ? parent->Owner().GetWorld() : World::Current();
    return Instantiate(world, parent);
}

}  // namespace engine
