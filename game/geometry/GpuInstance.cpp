/*
 * Routes block calls down two levels: the mesh's instance id picks a GpuMeshGroup here, and that
 * group picks the material group holding the block's matrix. Add and ModifyMaterial create a
 * missing mesh group, while Mofify ignores one and Remove warns. Render and Reflush walk the
 * groups through order_.
 */
#include "game/geometry/GpuInstance.h"

#include "engine/core/Log.h"

namespace Quillon::Library {

using engine::Log;

GpuMeshGroup* GpuInstance::FindMeshGroup(int32_t meshID) const {
    auto it = mapMeshGroup.find(meshID);
    return it == mapMeshGroup.end() ? nullptr : it->second.get();
}

GpuMeshGroup* GpuInstance::MeshGroupFor(const std::shared_ptr<engine::Mesh>& mesh) {
    const int32_t id = mesh->GetInstanceId();
    if (GpuMeshGroup* g = FindMeshGroup(id)) return g;
    auto made = std::make_unique<GpuMeshGroup>(mesh);
    GpuMeshGroup* g = made.get();
    // The map owns the group on the heap, so the raw pointer in order_ stays good when the map
    // grows. Both are filled together, and no method here takes a group out again.
    mapMeshGroup[id] = std::move(made);
    order_.push_back(g);
    return g;
}

void GpuInstance::Add(const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
                      engine::SceneObject* gameObject) {
    if (!mesh || !material || !gameObject) {
        Log::Error("GpuInstance.Add needs a mesh, a material and a block (got {0}, {1}, {2})",
                   mesh ? mesh->Name() : "no mesh", material ? material->Name() : "no material",
                   gameObject ? gameObject->Name() : "no block");
        return;
    }
    MeshGroupFor(mesh)->Add(material, gameObject);
}

void GpuInstance::Mofify(int32_t meshID, int32_t materialID, engine::SceneObject* gameObject) {
    if (!gameObject) return;
    if (GpuMeshGroup* g = FindMeshGroup(meshID)) g->Modify(materialID, gameObject);
}

void GpuInstance::Remove(int32_t meshID, int32_t materialID, engine::SceneObject* gameObject) {
    if (!gameObject) return;
    GpuMeshGroup* g = FindMeshGroup(meshID);
    if (!g) {
        Log::Warning("MeshID {0} not in meshGroup", meshID);
        return;
    }
    g->Remove(materialID, gameObject);
}

void GpuInstance::ModifyMaterial(const std::shared_ptr<engine::Mesh>& mesh,
                                 const std::shared_ptr<engine::Material>& material, engine::SceneObject* gameObject,
                                 int32_t oldMaterialID) {
    if (!mesh || !material || !gameObject) {
        Log::Error("GpuInstance.ModifyMaterial needs a mesh, a material and a block (got {0}, {1}, {2})",
                   mesh ? mesh->Name() : "no mesh", material ? material->Name() : "no material",
                   gameObject ? gameObject->Name() : "no block");
        return;
    }
    // oldMaterialID is looked up under this mesh only. With no group for the mesh there is no old
    // entry to leave, so the block is just added; an entry under another mesh is not touched and
    // needs its own Remove.
    if (!FindMeshGroup(mesh->GetInstanceId())) {
        MeshGroupFor(mesh)->Add(material, gameObject);
        return;
    }
    FindMeshGroup(mesh->GetInstanceId())->ModifyMaterial(material, gameObject, oldMaterialID);
}

void GpuInstance::Render() {
    for (GpuMeshGroup* g : order_) g->Render();
}

void GpuInstance::Reflush() {
    for (GpuMeshGroup* g : order_) g->Reflush();
}

}  // namespace Quillon::Library
