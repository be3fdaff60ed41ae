#include "game/core/ILevelController.h"

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

ILevelController* ILevelController::Current() {
    engine::World* w = engine::World::CurrentOrNull();
    if (!w) return nullptr;
    // The same order as World::FindFirstActive: roots in order, each tree depth first, enabled only.
    for (engine::SceneObject* root : w->Roots()) {
        if (!root->ActiveInHierarchy()) continue;
        std::vector<engine::Component*> found;
        root->GetComponentsInChildren(found, false);
        for (engine::Component* c : found)
            if (c->IsEnabled())
                if (auto* controller = dynamic_cast<ILevelController*>(c)) return controller;
    }
    return nullptr;
}

}  // namespace Quillon::Library
