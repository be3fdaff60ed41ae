// Where prefab templates live: a world of its own that is never stepped and whose batch is held
// open, so the components of a template are never created, enabled or updated. Templates are
// data; only their copies placed in the game's world come alive.
#pragma once

#include <memory>

#include "engine/scene/World.h"

namespace engine::detail {

class TemplateSpace {
public:
    // Shared by every live template; made on first use and gone with the last template.
    static std::shared_ptr<TemplateSpace> Get();
    ~TemplateSpace();
    TemplateSpace(const TemplateSpace&) = delete;
    TemplateSpace& operator=(const TemplateSpace&) = delete;

    World& GetWorld() { return *world_; }
    // Removes a template tree and frees its memory.
    void Destroy(SceneObject* root);

private:
    TemplateSpace();
    std::unique_ptr<World> world_;
    std::unique_ptr<World::Batch> batch_;
};

}  // namespace engine::detail
