#include "game/gameplay/BlockGroup.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/RenderComponent.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/DynamicBlock.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LevelEffect.h"
#include "game/gameplay/LevelObjectPath.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"

namespace {

// The collider's world box, also for a block whose object is inactive (and so out of the physics
// world): its local shape carried through the object's placement.
engine::Bounds ColliderBox(const engine::Collider& c) {
    if (c.InWorld()) return c.GetBounds();
    engine::ColliderShape s = c.LocalShape();
    engine::Vector3 size = s.size;
    if (s.kind == engine::ShapeKind::Sphere) size = engine::Vector3::One() * (2 * s.radius);
    if (s.kind == engine::ShapeKind::Capsule) {
        size = engine::Vector3::One() * (2 * s.radius);
        size[s.direction] = std::max(s.height, 2 * s.radius);
    }
    return engine::TransformBounds(engine::Bounds(s.center, size), c.GetTransform().LocalToWorldMatrix());
}

}  // namespace

void BlockGroup::Init() {
    if (hasInit) return;
    bounds = engine::Bounds({0, 0, 0}, {0, 0, 0});
    mapBlocks_.clear();
    arrBlockObject_.clear();
    Owner().GetComponentsInChildren(arrBlockObject_, true);
    blocksCount = static_cast<int>(arrBlockObject_.size());
    mapBlocks_.reserve(arrBlockObject_.size());
    GamePlay* gp = GamePlay::Instance();
    for (BlockObject* b : arrBlockObject_) {
        // The piece is usually created before its blocks (it comes first in the tree), when a
        // block has not found its collider yet.
        const engine::Collider* collider = b->mCollider ? b->mCollider : b->GetComponent<engine::Collider>();
        if (collider) bounds.Encapsulate(ColliderBox(*collider));
        mapBlocks_[b->Key()] = b;
        gp->AddBlockGroupToFastMap(b->Key(), this);
    }
    dynamicBlock = GetComponent<DynamicBlock>();
    hasInit = true;
}

void BlockGroup::RemoveHideBlock(int32_t blockInstanceID) {
    if (!mapBlocks_.count(blockInstanceID)) {
        engine::Log::Warning("[BlockGroup] {0}: block {1} is not in this piece", LevelObjectPath(Owner()), blockInstanceID);
        return;
    }
    removeBlocksCount += 1;
    if (removeBlocksCount < blocksCount) return;
    if (playFinishEffect && !effects.empty()) {
        const std::string& name = effects[static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(effects.size())))];
        engine::Vector3 p = GetTransform().Position();
        PlayLevelEffect(name, {p.x, bounds.Max().y, p.z}, Owner(), "finishing effect");
        Quillon::Game::AudioManager::Instance()->PlaySound("Sound/complete");
    }
    if (dynamicBlock) dynamicBlock->RemoveHideBlock();
}
