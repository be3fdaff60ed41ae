/*
 * Keeps the level's blocks as records and answers questions about them: progress, the nearest
 * block left, the model's extent. Init gathers the blocks present at the start, and
 * AddBlockObjectsSecond brings in later ones over several frames; both end in Register, which
 * files one record under the block's key in two maps. One map keeps every registered block, the
 * other loses a block through RemoveNoActionBlocks. Drawing goes through gpuInstance, rendered
 * each late update.
 */
#include "game/gameplay/Level.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LevelObjectPath.h"
#include "game/gameplay/LevelSetting.h"

// Must run before Init or any late adding, since AddToInstances uses gpuInstance without a check.
// The level controller must exist by now too.
void Level::OnCreate() {
    assetName_ = Owner().Name();
    GamePlay* gp = GamePlay::Instance();
    if (gp->levelSetting) start = gp->levelSetting->start;
    if (engine::Camera* cam = engine::Camera::Main()) cameraRotationAround = cam->GetComponent<CameraRotationAround>();
    gpuInstance = std::make_unique<Quillon::Library::GpuInstance>();
}

void Level::OnLateUpdate() {
    if (gpuInstance) gpuInstance->Render();
}

void Level::AddToInstances(BlockObject* block) {
    GamePlay* gp = GamePlay::Instance();
    const int index = block->modelIndex();
    // A block with a bad model index is left out of the instanced drawing but can still be
    // registered and counted.
    if (index < 0 || index >= static_cast<int>(gp->arrMeshs.size()) || !gp->arrMeshs[index]) {
        engine::Log::Error("{0}: model {1} has no mesh in the level controller's arrModels", LevelObjectPath(block->Owner()), index);
        return;
    }
    // Instances share the controller's wireframe material, the one LastBlocksGuide pulses, so a
    // colour change there reaches them all.
    gpuInstance->Add(gp->arrMeshs[index], gp->materialWireframe, &block->Owner());
}

void Level::Register(BlockObject* block) {
    // The model is what the camera keeps the builder in sight through (its see-through cone thins
    // only marked materials): its blocks' materials are marked as they join. Blocks share a few
    // materials and come in runs of one.
    if (engine::Material* m = block->materialBackup().get(); m && m != lastMarked_) {
        if (m->GetFloat("_SeeThrough", 0.0f) < 0.5f) m->SetFloat("_SeeThrough", 1.0f);
        lastMarked_ = m;
    }
    // Both maps store this address, so growing records_ must not move earlier elements. A repeated
    // key makes the maps point to the later record.
    BlockData* data = &records_.emplace_back(BlockData{block});
    mapBlocks_[block->Key()] = data;
    mapNoActionBlocks[block->Key()] = data;
}

void Level::Init() {
    totalBlocks = 0;
    currentBlocks = 0;
    // The maps go together with the records, as their pointers would dangle otherwise.
    mapBlocks_.clear();
    mapNoActionBlocks.clear();
    records_.clear();
    std::vector<BlockObject*> blocks;
    Owner().GetComponentsInChildren(blocks, true);
    mapBlocks_.reserve(blocks.size());
    mapNoActionBlocks.reserve(blocks.size());
    for (BlockObject* b : blocks) {
        if (b->Owner().ActiveInHierarchy()) {
            b->Init();
            Register(b);
            AddToInstances(b);
        }
        // Inactive blocks count too, though they are not registered: 100 blocks with 10 inactive
        // give a total of 100 and 90 records. Late adding therefore leaves the total alone.
        totalBlocks += 1;
    }
}

engine::Vector3 Level::GetStartPositon() const {
    if (!start) return {};
    engine::Vector3 p = start->GetTransform().Position();
    return {p.x, lowY, p.z};
}

float Level::GetLevelProgress() const {
    // A level without blocks reports 0 instead of dividing by zero.
    if (totalBlocks == 0) return 0.0f;
    return static_cast<float>(currentBlocks) / static_cast<float>(totalBlocks);
}

BlockData* Level::GetBlocks(int32_t instanceID) const {
    auto it = mapBlocks_.find(instanceID);
    return it == mapBlocks_.end() ? nullptr : it->second;
}

BlockData* Level::GetNoActionBlocks(int32_t instanceID) const {
    auto it = mapNoActionBlocks.find(instanceID);
    return it == mapNoActionBlocks.end() ? nullptr : it->second;
}

// GetBlocks still finds the block afterwards; only the searches for remaining blocks lose it.
void Level::RemoveNoActionBlocks(int32_t instanceID) { mapNoActionBlocks.erase(instanceID); }

bool Level::InLastBlocks() const {
    const int remaining = RemainingBlocks();
    // The share is cut to a whole number and the minimum applies to small levels; a share of 0.1
    // of 57 blocks would give 5.
    const int last = std::max(LAST_BLOCKS_MIN, static_cast<int>(static_cast<float>(totalBlocks) * LAST_BLOCKS_SHARE));
    return remaining > 0 && remaining <= last;
}

// Compares squared distances on the ground plane, ignoring height. The limit itself is excluded:
// with maxHorizontal 5, an offset of (3, 4) gives 25 and is refused, while (3, 3) gives 18 and
// qualifies. Blocks whose action is animating are skipped.
BlockData* Level::NearestNoActionBlock(engine::Vector3 from, float maxHorizontal) const {
    BlockData* best = nullptr;
    float bestDistance = maxHorizontal * maxHorizontal;
    int32_t bestKey = 0;
    for (auto& [key, data] : mapNoActionBlocks) {
        BlockObject* b = data ? data->blockObject : nullptr;
        if (!b || (b->blockAction && b->blockAction->isAniPlay)) continue;
        const engine::Vector3 p = b->GetTransform().Position();
        const float dx = p.x - from.x, dz = p.z - from.z;
        const float d = dx * dx + dz * dz;
        // Ties go to the lower key, so the choice does not depend on the map's order.
        if (d < bestDistance || (d == bestDistance && best && key < bestKey)) {
            bestDistance = d;
            best = data;
            bestKey = key;
        }
    }
    return best;
}

BlockData* Level::GetAnyNoActionBlockData() const {
    std::vector<int32_t> keys;
    keys.reserve(mapNoActionBlocks.size());
    for (auto& [k, d] : mapNoActionBlocks) keys.push_back(k);
    if (keys.empty()) return nullptr;
    // Relies on Range leaving out its upper bound, since keys has no element there.
    int i = engine::Random::Global().Range(0, static_cast<int>(keys.size()));
    return mapNoActionBlocks.at(keys[static_cast<size_t>(i)]);
}

void Level::AddBlockObjectsSecond(std::vector<BlockObject*> arrBlockObject) {
    addBlockObjectsSeconds = engine::WaitRealSeconds{0.00001f};
    std::vector<engine::InstanceId> ids;
    for (BlockObject* b : arrBlockObject) {
        b->Init();
        // Colliders stay off until the block is registered, so nothing can touch a block the maps
        // do not know.
        if (b->mCollider) b->mCollider->SetEnabled(false);
        ids.push_back(b->GetInstanceId());
    }
    if (arrBlockObject.empty()) return;
    StartRoutine(AddBlocksOverFrames(std::move(arrBlockObject), std::move(ids)));
}

// Takes both lists by value because the coroutine outlives its caller's arguments. ids[i] must
// belong to blocks[i].
engine::Routine Level::AddBlocksOverFrames(std::vector<BlockObject*> blocks, std::vector<engine::InstanceId> ids) {
    ++addingRoutines_;
    engine::World& world = Owner().GetWorld();
    // A block destroyed meanwhile (by its piece, say) is skipped rather than touched.
    auto alive = [&](size_t i) { return world.FindComponent(ids[i]) == blocks[i]; };
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (alive(i)) AddToInstances(blocks[i]);
        co_await addBlockObjectsSeconds;
    }
    // The second pass has no waits: once the whole group is drawn, its colliders and records come
    // on together.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!alive(i)) continue;
        BlockObject* b = blocks[i];
        if (b->mCollider) b->mCollider->SetEnabled(true);
        Register(b);
    }
    --addingRoutines_;
}

// Measures in all three dimensions and includes the limit, unlike NearestNoActionBlock. Among
// equals the last visited wins, and out is written only when the result is true.
bool Level::NearestUnbuilt(engine::Vector3 from, float within, engine::Vector3& out) const {
    float best = within * within;
    bool any = false;
    for (const auto& [key, data] : mapNoActionBlocks) {
        BlockObject* b = data ? data->blockObject : nullptr;
        if (!b || b->IsDestroyed() || !b->Owner().ActiveInHierarchy()) continue;
        if (b->blockAction && b->blockAction->isAniPlay) continue;
        const engine::Vector3 p = b->GetTransform().Position();
        const float d = (p - from).SqrMagnitude();
        if (d <= best) {
            best = d;
            out = p;
            any = true;
        }
    }
    return any;
}

bool Level::ModelBounds(engine::Bounds& out) const {
    bool any = false;
    for (const BlockData& d : records_) {
        if (!d.blockObject) continue;
        const engine::Transform& t = d.blockObject->GetTransform();
        // Treats each block as a unit cube scaled about its position; rotation is ignored.
        const engine::Vector3 half = t.LossyScale() * 0.5f;
        const engine::Vector3 lo = t.Position() - half, hi = t.Position() + half;
        if (!any) {
            // The first block sets the box, so whatever out held before is not included. Min and
            // Max sort the corners for a negative scale: position 2 with scale -1 gives lo 2.5 and
            // hi 1.5.
            out.SetMinMax(engine::Vector3::Min(lo, hi), engine::Vector3::Max(lo, hi));
            any = true;
        } else {
            out.Encapsulate(lo);
            out.Encapsulate(hi);
        }
    }
    return any;
}
