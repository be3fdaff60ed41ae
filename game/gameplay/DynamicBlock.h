// A model piece that comes alive when its last block is built: its tweens, animation, marker and
// colliders switch on, its deadly trigger arms, and the children of `dynamicActiveChild` are revealed
// one after the other, their blocks joining the level. With `hideGPUWhenDynamicEnable` the piece's
// blocks leave the instanced renderer and draw themselves, so they follow the piece as it moves.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class BlockGroup;
class GameTrigger;
namespace Quillon::Library {
class TransformAnimation;
}

class DynamicBlock : public engine::Component {
public:
    bool enableDynamic = false;
    bool hideGPUWhenDynamicEnable = false;
    engine::SceneObject* dynamicColliderObject = nullptr;
    engine::SceneObject* dynamicActiveChild = nullptr;
    BlockGroup* blockGroup = nullptr;

    GameTrigger* gameTrigger = nullptr;
    std::vector<Quillon::Library::TransformAnimation*> arrTransformAnimation;
    // The object's animation controller and TriggerEnterExit (found by their registered type names,
    // so this piece does not depend on how they are built), or none.
    engine::Component* animator = nullptr;
    engine::Component* triggerEnterExit = nullptr;
    std::vector<engine::Collider*> arrdynamicColliderObjectCollider;
    std::vector<engine::SceneObject*> arrActiveChild;
    bool hasDynamic = false;

    // Brings the piece alive; false when it is switched off or alive already.
    bool RemoveHideBlock();

    static void Reflect(engine::TypeBuilder<DynamicBlock>& t) {
        t.Field("enableDynamic", &DynamicBlock::enableDynamic)
            .Field("hideGPUWhenDynamicEnable", &DynamicBlock::hideGPUWhenDynamicEnable)
            .Field("dynamicColliderObject", &DynamicBlock::dynamicColliderObject)
            .Field("dynamicActiveChild", &DynamicBlock::dynamicActiveChild)
            .Field("blockGroup", &DynamicBlock::blockGroup);
    }

protected:
    void OnCreate() override;
};
