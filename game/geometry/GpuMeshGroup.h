// The blocks of the level's instanced renderer that share one mesh, grouped by material (groups
// are made on first use, never removed, and drawn in the order they were made).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "game/geometry/GpuMaterialGroup.h"

namespace Quillon::Library {

class GpuMeshGroup {
public:
    explicit GpuMeshGroup(std::shared_ptr<engine::Mesh> mesh) : mesh(std::move(mesh)) {}

    void Add(const std::shared_ptr<engine::Material>& material, engine::SceneObject* gameObject);
    void Modify(int32_t materialID, engine::SceneObject* gameObject);
    void Remove(int32_t materialID, engine::SceneObject* gameObject);
    void ModifyMaterial(const std::shared_ptr<engine::Material>& material, engine::SceneObject* gameObject,
                        int32_t oldMaterialID);
    void Render();
    void Reflush();

    GpuMaterialGroup* FindMaterialGroup(int32_t materialID) const;
    // Material groups in the order they were made.
    const std::vector<GpuMaterialGroup*>& MaterialGroups() const { return order_; }

    std::shared_ptr<engine::Mesh> mesh;
    std::unordered_map<int32_t, std::unique_ptr<GpuMaterialGroup>> mapMaterialGroup;

private:
    std::vector<GpuMaterialGroup*> order_;
};

}  // namespace Quillon::Library
