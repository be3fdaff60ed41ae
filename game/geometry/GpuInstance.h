// The level's instanced renderer: every block it holds is drawn by instancing, grouped first by
// mesh and then by material, one instanced draw call per 1022 blocks of a (mesh, material) pair,
// every frame. All keys are instance ids (of the mesh, the material and the block's object).
//
// One instance belongs to the level and is dropped with it. Render() is called from the level's
// after-update step; the draws go to every camera.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "game/geometry/GpuMeshGroup.h"

namespace Quillon::Library {

class GpuInstance {
public:
    // Adds the block to the (mesh, material) group, creating the groups as needed.
    void Add(const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
             engine::SceneObject* gameObject);
    // Re-reads the block's placement into its slot; nothing when a group or the block is missing.
    void Mofify(int32_t meshID, int32_t materialID, engine::SceneObject* gameObject);
    void Remove(int32_t meshID, int32_t materialID, engine::SceneObject* gameObject);
    // Moves the block from the old material's group to the new material's group.
    void ModifyMaterial(const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
                        engine::SceneObject* gameObject, int32_t oldMaterialID);
    void Render();
    // Re-reads the placement of every live block.
    void Reflush();

    GpuMeshGroup* FindMeshGroup(int32_t meshID) const;
    // Mesh groups in the order they were made.
    const std::vector<GpuMeshGroup*>& MeshGroups() const { return order_; }

    std::unordered_map<int32_t, std::unique_ptr<GpuMeshGroup>> mapMeshGroup;

private:
    GpuMeshGroup* MeshGroupFor(const std::shared_ptr<engine::Mesh>& mesh);
    std::vector<GpuMeshGroup*> order_;
};

}  // namespace Quillon::Library
