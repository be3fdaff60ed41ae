/*
 * Finds an object's optional parts at creation and brings them to life together, once. OnCreate
 * fills the caches and switches the children to be revealed off; RemoveHideBlock later works from
 * those caches, so enableDynamic has to be set before OnCreate runs.
 */
#include "game/gameplay/DynamicBlock.h"

#include "engine/scene/World.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/Level.h"
#include "game/library/TransformAnimation.h"

namespace {

engine::Component* ComponentNamed(const engine::SceneObject& o, const std::string& type) {
    for (auto& c : o.Components())
        if (!c->IsDestroyed() && c->TypeName() == type) return c.get();
    return nullptr;
}

}  // namespace

void DynamicBlock::OnCreate() {
    if (!enableDynamic) return;
    gameTrigger = GetComponent<GameTrigger>();
    blockGroup = GetComponent<BlockGroup>();
    // The group found on the object, or a new one, replaces whatever the reflected blockGroup
    // field held.
    if (!blockGroup) blockGroup = Owner().AddComponent<BlockGroup>();
    blockGroup->Init();
    arrTransformAnimation = Owner().GetComponents<Quillon::Library::TransformAnimation>();
    animator = ComponentNamed(Owner(), "Animator");
    triggerEnterExit = ComponentNamed(Owner(), "TriggerEnterExit");
    arrdynamicColliderObjectCollider.clear();
    if (dynamicColliderObject) dynamicColliderObject->GetComponentsInChildren(arrdynamicColliderObjectCollider, true);
    arrActiveChild.clear();
    if (dynamicActiveChild) {
        // The parent goes first and stays as active as it was; only its direct children are
        // switched off. A parent P with children A and B gives the order P, A, B.
        arrActiveChild.push_back(dynamicActiveChild);
        std::vector<engine::SceneObject*> children;
        for (engine::Transform* c : dynamicActiveChild->GetTransform().Children()) children.push_back(&c->Owner());
        for (engine::SceneObject* c : children) {
            c->SetActive(false);
            arrActiveChild.push_back(c);
        }
    }
}

bool DynamicBlock::RemoveHideBlock() {
    if (!enableDynamic || hasDynamic) return false;
    hasDynamic = true;
    GamePlay* gp = GamePlay::Instance();
    Level* level = gp->level;
    if (hideGPUWhenDynamicEnable && blockGroup) {
        // Leaving the instanced renderer means each block must draw itself, so its renderer and
        // object come on before its instance is removed. The instance is looked up under the
        // block's own material, not the wireframe.
        for (BlockObject* b : blockGroup->arrBlockObject()) {
            b->SetRendererVisible(true);
            b->Owner().SetActive(true);
            const int index = b->modelIndex();
            if (level && level->gpuInstance && index >= 0 && index < static_cast<int>(gp->arrMeshsID.size()))
                level->gpuInstance->Remove(gp->arrMeshsID[index], b->materialBackupID, &b->Owner());
        }
    }
    if (gameTrigger) gameTrigger->enableTrigger = true;
    for (auto* t : arrTransformAnimation) t->SetEnabled(true);
    if (animator) animator->SetEnabled(true);
    if (triggerEnterExit) triggerEnterExit->SetEnabled(true);
    for (engine::Collider* c : arrdynamicColliderObjectCollider) c->SetEnabled(true);
    for (engine::SceneObject* child : arrActiveChild) {
        child->SetActive(true);
        std::vector<BlockObject*> blocks;
        child->GetComponentsInChildren(blocks, false);
        // The search skips inactive objects, and later entries are still off at this point. With
        // P, A, B, the pass for P finds no blocks of A or B, so each child's blocks join the level
        // in its own pass.
        if (level) level->AddBlockObjectsSecond(blocks);
        for (auto* t : child->GetComponentsInChildren<Quillon::Library::TransformAnimation>(false)) t->SetEnabled(true);
    }
    return true;
}
