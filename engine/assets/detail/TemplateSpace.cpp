#include "engine/assets/detail/TemplateSpace.h"

namespace engine::detail {

std::shared_ptr<TemplateSpace> TemplateSpace::Get() {
    static std::weak_ptr<TemplateSpace> shared;
    if (auto live = shared.lock()) return live;
    std::shared_ptr<TemplateSpace> made(new TemplateSpace());
    shared = made;
    return made;
}

TemplateSpace::TemplateSpace() {
    // A new world makes itself current; the game's world must stay current. With no world at all,
    // a stand-in is made current first and then dropped, which leaves no current world behind.
    World* previous = World::CurrentOrNull();
    std::unique_ptr<World> standIn;
    if (!previous) standIn = std::make_unique<World>();
    world_ = std::make_unique<World>();
    batch_ = std::make_unique<World::Batch>(*world_);
    if (previous) {
        previous->MakeCurrent();
    } else {
        standIn->MakeCurrent();
        standIn.reset();
    }
}

TemplateSpace::~TemplateSpace() {
    // Templates go before the batch closes, so closing it creates nothing.
    while (!world_->Roots().empty()) world_->DestroyImmediate(world_->Roots().back());
    batch_.reset();
    world_.reset();
}

void TemplateSpace::Destroy(SceneObject* root) {
    if (!root) return;
    world_->DestroyImmediate(root);
    // The world keeps torn-down objects until its frame ends; this world has no frames of its own,
    // so they are freed now. Kept, a template's component holding another prefab of this space
    // would keep the space alive for ever.
    world_->FreeTornDown();
}

}  // namespace engine::detail
