/*
 * Remembers the unbuilt blocks inside a trigger capsule and starts building them at a limited
 * rate. Trigger events add to and erase from mapCollider while the level plays; OnUpdate moves
 * records out of it, up to the window's budget, and calls PlayBuilding on them. When the map has
 * nothing to give, the nearest of the level's last blocks may be taken instead.
 */
#include "game/gameplay/Magnet.h"

#include "engine/scene/Time.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockData.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/Level.h"

void Magnet::FindCollider() {
    if (!scollider) scollider = GetComponent<engine::CapsuleCollider>();
}

void Magnet::SetBoundsRadial(float radial) {
    FindCollider();
    if (scollider) scollider->SetRadius(radial);
    gravityLength = radial;
    // The range ring on the ground is drawn at radius 1.
    if (engine::Transform* ring = GetTransform().Find(RING_NAME)) ring->SetLocalScale({radial, 1, radial});
}

// Grows from the capsule's radius when there is one, so a length added through AddGravity is
// overwritten: radius 1 plus 0.5 sets both to 1.5.
void Magnet::AddBoundsRadial(float radial) {
    FindCollider();
    SetBoundsRadial((scollider ? scollider->Radius() : gravityLength) + radial);
}

void Magnet::AddGravity(float length) { gravityLength += length; }

void Magnet::Init(float initGravityLength) {
    FindCollider();
    SetBoundsRadial(initGravityLength);
}

void Magnet::OnTriggerEnter(engine::Collider& other) {
    if (!GameTriggerManager::IsLevelPlaying()) return;
    const int32_t k = other.GetInstanceId();
    if (mapCollider.count(k) || !other.Owner().CompareTag(GameTriggerManager::BlockObjectTagName)) return;
    Level* level = GamePlay::GetCurrentInstance()->level;
    if (!level) return;
    BlockData* d = level->GetNoActionBlocks(other.Owner().GetInstanceId());
    if (!d || !d->blockObject || !d->blockObject->blockAction) return;
    // A block already in its building animation is not remembered, so it takes no share of the
    // budget.
    if (d->blockObject->blockAction->isAniPlay) return;
    mapCollider[k] = d;
}

void Magnet::OnTriggerLeave(engine::Collider& other) {
    if (!GameTriggerManager::IsLevelPlaying()) return;
    mapCollider.erase(other.GetInstanceId());
}

BlockData* Magnet::LastBlockInReach() const {
    if (lastBlocksReach <= 0 || !GameTriggerManager::IsLevelPlaying()) return nullptr;
    GamePlay* gp = GamePlay::GetCurrentInstance();
    Level* level = gp ? gp->level : nullptr;
    if (!level || !level->InLastBlocks()) return nullptr;
    return level->NearestNoActionBlock(GetTransform().Position(), lastBlocksReach);
}

void Magnet::OnUpdate() {
    lastBuildingTime += engine::Time::DeltaTime();
    // The clock restarts at zero, so one very long frame opens one window, and an unused budget is
    // not carried over. With a maximum of 5 and 8 blocks inside, 5 start now and 3 wait in the map
    // for the next window.
    if (lastBuildingTime >= buildingSpeed) {
        lastBuildingTime = 0.0f;
        buildingPreCount = 0;
    }
    if (buildingPreCount >= buildingPreCountMax) return;
    // Starting a block disables its collider, whose leave event erases it from the map at once:
    // take the records first and start them after the walk.
    std::vector<BlockData*> taken;
    for (auto& [key, data] : mapCollider) {
        taken.push_back(data);
        ++buildingPreCount;
        listRemoved.push_back(key);
        if (buildingPreCount >= buildingPreCountMax) break;
    }
    for (int32_t key : listRemoved) mapCollider.erase(key);
    listRemoved.clear();
    // Runs only when the volume gave nothing this frame, and adds one block at most.
    if (buildingPreCount < buildingPreCountMax && taken.empty()) {
        if (BlockData* d = LastBlockInReach()) {
            taken.push_back(d);
            ++buildingPreCount;
        }
    }
    for (BlockData* d : taken)
        if (d && d->blockObject && d->blockObject->blockAction) d->blockObject->blockAction->PlayBuilding();
}
