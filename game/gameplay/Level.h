// The registry of one level's blocks, on the root object of a level template. Blocks start
// unbuilt: drawn in the shared wireframe material through the level's instanced renderer, their
// own renderers off. The level keeps every registered block (mapBlocks) and the unbuilt set
// (mapNoActionBlocks, the same records) and counts how many are built; it does not decide when a
// block is built. Blocks revealed later by a dynamic piece join one per frame.
//
// A level holds up to a hundred thousand blocks, so the records are kept by value in one list that
// never moves them (the builder's range and the hint hold pointers to them while the level lives)
// and both maps are flat id maps pointing into it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IdMap.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"
#include "game/geometry/GpuInstance.h"
#include "engine/core/Geometry.h"
#include "game/gameplay/BlockData.h"

class BlockObject;
class CameraRotationAround;

class Level : public engine::Component {
public:
    using BlockMap = engine::IdMap<BlockData*>;

    engine::SceneObject* start = nullptr;
    int totalBlocks = 0;    // blocks under the level at Init, hidden ones included
    int currentBlocks = 0;  // blocks counted as built (by the level controller's build step)
    float lowY = 0.5f;      // the builder's start height and the lowest it can go
    BlockMap mapNoActionBlocks;
    CameraRotationAround* cameraRotationAround = nullptr;
    std::unique_ptr<Quillon::Library::GpuInstance> gpuInstance;
    // The wait between two revealed blocks joining the instanced renderer (real time).
    engine::WaitRealSeconds addBlockObjectsSeconds{0.00001f};

    const BlockMap& mapBlocks() const { return mapBlocks_; }
    // The name the level's root had when it was placed: its asset's (the controller renames the
    // root to the level's shown name), for messages about its content.
    const std::string& AssetName() const { return assetName_; }

    // Resets the counters and registers every active block (hidden ones are only counted).
    void Init();
    // (x of start, lowY, z of start); the origin without a start point.
    engine::Vector3 GetStartPositon() const;
    float GetLevelProgress() const;
    BlockData* GetBlocks(int32_t instanceID) const;
    BlockData* GetNoActionBlocks(int32_t instanceID) const;
    void RemoveNoActionBlocks(int32_t instanceID);
    // A uniformly random unbuilt block, or none.
    BlockData* GetAnyNoActionBlockData() const;
    // Blocks still to be built (hidden ones and those in flight included).
    int RemainingBlocks() const { return totalBlocks - currentBlocks; }
    // The end of the level: so few blocks remain (LAST_BLOCKS_SHARE of the level, at least
    // LAST_BLOCKS_MIN) that the game helps the player find them.
    bool InLastBlocks() const;
    // The unbuilt block nearest `from` on the ground plane (height left out), not yet building,
    // within `maxHorizontal`; none when there is none.
    BlockData* NearestNoActionBlock(engine::Vector3 from, float maxHorizontal) const;
    static constexpr float LAST_BLOCKS_SHARE = 0.10f;
    static constexpr int LAST_BLOCKS_MIN = 12;
    // Registers blocks a dynamic piece revealed: drawn at once, one more per frame, buildable when
    // the last has joined.
    void AddBlockObjectsSecond(std::vector<BlockObject*> arrBlockObject);
    // Whether revealed blocks are still joining.
    bool IsAddingBlocks() const { return addingRoutines_ > 0; }
    // The box around every registered block where it stands now (a unit cube each, scaled as the
    // block is); false when none is registered.
    bool ModelBounds(engine::Bounds& out) const;
    // The unbuilt block nearest `from` that the builder can take now (shown, not already building),
    // within `within` units; false when there is none.
    bool NearestUnbuilt(engine::Vector3 from, float within, engine::Vector3& out) const;

    static void Reflect(engine::TypeBuilder<Level>& t) { t.Field("lowY", &Level::lowY); }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::Routine AddBlocksOverFrames(std::vector<BlockObject*> blocks, std::vector<engine::InstanceId> ids);
    void AddToInstances(BlockObject* block);
    // A new record for the block in both maps.
    void Register(BlockObject* block);

    const engine::Material* lastMarked_ = nullptr;  // the block material marked last (see Register)
    std::deque<BlockData> records_;  // every record made since Init; a deque keeps them in place
    BlockMap mapBlocks_;
    int addingRoutines_ = 0;
    std::string assetName_;
};
