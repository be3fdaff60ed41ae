// The builder's building range: a capsule-shaped trigger volume on a child of the builder. Every
// unbuilt block whose collider enters it while the level plays is remembered; each frame the magnet
// starts building remembered blocks, at most buildingPreCountMax per window of buildingSpeed
// seconds. The windows are fixed, not sliding: the window clock runs all the time.
// When only the level's last blocks remain (Level::InLastBlocks), the range also reaches the
// unbuilt block nearest the builder within lastBlocksReach on the ground plane, whatever stands
// between: a player who raised the walls first must not be left hunting the lawn inside them.
//
//   magnet->Init(1.0f);            // radius 1 at creation
//   magnet->AddBoundsRadial(0.5f); // a larger range
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

struct BlockData;

class Magnet : public engine::Component {
public:
    // The child that shows the range on the ground (drawn at radius 1, scaled to the radius).
    static constexpr const char* RING_NAME = "Ring";

    engine::CapsuleCollider* scollider = nullptr;  // the volume; found on the same object when unset
    float gravityLength = 1.0f;                    // mirrors the capsule's radius
    float buildingSpeed = 0.5f;                    // seconds per building window
    int buildingPreCountMax = 5;                   // blocks that may start per window
    int buildingPreCount = 0;                      // blocks started in the current window
    // Reach to the nearest of the level's last blocks on the ground plane (units): from one cell
    // outside a wall, the middle of a room five cells across.
    static constexpr float LAST_BLOCKS_REACH = 4.0f;
    float lastBlocksReach = LAST_BLOCKS_REACH;
    float lastBuildingTime = 0.0f;                 // time spent in the current window
    // Blocks inside the volume waiting to be built, keyed by the instance id of the block's collider
    // (the collider's own id). The records belong to the level, which outlives the builder's frames.
    std::unordered_map<int32_t, BlockData*> mapCollider;
    std::vector<int32_t> listRemoved;  // keys taken in one frame, removed after the walk

    // The capsule's radius and gravityLength become `radial`.
    void SetBoundsRadial(float radial);
    void AddBoundsRadial(float radial);
    // Adds to gravityLength only (the capsule keeps its size).
    void AddGravity(float gravityLength);
    // Finds the capsule, then takes the radius initGravityLength.
    void Init(float initGravityLength);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerLeave(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<Magnet>& t) {
        t.Field("scollider", &Magnet::scollider)
            .Field("gravityLength", &Magnet::gravityLength)
            .Field("buildingSpeed", &Magnet::buildingSpeed)
            .Field("buildingPreCountMax", &Magnet::buildingPreCountMax)
            .Field("lastBlocksReach", &Magnet::lastBlocksReach);
    }

protected:
    void OnUpdate() override;

private:
    void FindCollider();
    // The nearest of the level's last blocks within lastBlocksReach, or none.
    BlockData* LastBlockInReach() const;
};
