/*
 * Once every guard has passed, the builder's position, the counts, the blocks and the armed deadly
 * boxes are copied from the current GamePlay into the view. Blocks and boxes are rebuilt on each
 * call, but the search through the level's children for deadly triggers runs only now and then.
 * Between searches only instance ids are kept, and each read resolves them again.
 */
#include "game/autoplay/PlayView.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockData.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/Magnet.h"
#include "game/gameplay/PlayerController.h"

namespace {
// Counted in successful reads: one that returns false leaves the countdown alone.
constexpr int RESCAN_FRAMES = 15;
}

// Each false return comes before the first write, so the view then still holds its earlier
// picture.
bool PlayView::Read(PilotView& view) {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp || !gp->level || !gp->playerGo || !gp->playerController || gp->playerController->IsDead()) return false;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || !world->FindObject(gp->playerGo->GetInstanceId())) return false;

    view.builder = gp->playerGo->GetTransform().Position();
    // The heading the builder turns a drag by: the one latched when the held drag began.
    view.cameraHeading = gp->playerController->SteeringHeading();
    view.builtBlocks = gp->level->currentBlocks;
    view.inRange = gp->playerController->magnet ? static_cast<int>(gp->playerController->magnet->mapCollider.size()) : 0;

    view.blocks.clear();
    for (const auto& [key, data] : gp->level->mapNoActionBlocks) {
        BlockObject* b = data ? data->blockObject : nullptr;
        if (!b || b->IsDestroyed() || !b->Owner().ActiveInHierarchy()) continue;
        if (b->blockAction && b->blockAction->isAniPlay) continue;
        view.blocks.push_back({b->GetTransform().Position(), key});
    }

    engine::InstanceId levelId = gp->level->Owner().GetInstanceId();
    // A new level is scanned at once; on the same level the countdown from 15 reaches 0 on the
    // fifteenth read after a scan.
    if (levelId != levelId_ || --framesToRescan_ <= 0) {
        levelId_ = levelId;
        framesToRescan_ = RESCAN_FRAMES;
        hazardIds_.clear();
        // Inactive ones too: a piece that comes alive switches its objects on.
        for (GameTrigger* t : gp->level->Owner().GetComponentsInChildren<GameTrigger>(true))
            if (t->triggerType == GameTriggerManager::TriggerType::DIE) hazardIds_.push_back(t->GetInstanceId());
    }
    view.hazards.clear();
    for (engine::InstanceId id : hazardIds_) {
        // The object may be gone since the last scan, so a failed lookup is skipped.
        auto* t = dynamic_cast<GameTrigger*>(world->FindComponent(id));
        if (!t || !t->enableTrigger || !t->Owner().ActiveInHierarchy()) continue;
        // The touch that kills is the builder's body on this object's own solid collider.
        for (engine::Collider* c : t->Owner().GetComponents<engine::Collider>()) {
            if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
            engine::Bounds b = c->GetBounds();
            // An object with several solid colliders gives one box for each.
            view.hazards.push_back({b.center, b.extents});
        }
    }
    return true;
}
