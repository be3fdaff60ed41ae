/*
 * Splits the blocks of one mesh by material id and hands each call to the group concerned. A
 * material group is made on the first Add that needs it and then kept, in mapMaterialGroup for
 * ownership and lookup and in order_ for drawing in order of creation.
 */
#include "game/geometry/GpuMeshGroup.h"

#include "engine/core/Log.h"

namespace Quillon::Library {

GpuMaterialGroup* GpuMeshGroup::FindMaterialGroup(int32_t materialID) const {
    auto it = mapMaterialGroup.find(materialID);
    return it == mapMaterialGroup.end() ? nullptr : it->second.get();
}

void GpuMeshGroup::Add(const std::shared_ptr<engine::Material>& material, engine::SceneObject* gameObject) {
    const int32_t id = material->GetInstanceId();
    GpuMaterialGroup* g = FindMaterialGroup(id);
    if (!g) {
        auto made = std::make_unique<GpuMaterialGroup>(material);
        g = made.get();
        mapMaterialGroup[id] = std::move(made);
        order_.push_back(g);
    }
    g->Add(gameObject);
}

void GpuMeshGroup::Modify(int32_t materialID, engine::SceneObject* gameObject) {
    if (GpuMaterialGroup* g = FindMaterialGroup(materialID)) g->Modify(gameObject);
}

void GpuMeshGroup::Remove(int32_t materialID, engine::SceneObject* gameObject) {
    GpuMaterialGroup* g = FindMaterialGroup(materialID);
    if (!g) {
        engine::Log::Warning("materialID {0} not in GpuMaterialGroup", materialID);
        return;
    }
    g->Remove(gameObject);
}

void GpuMeshGroup::ModifyMaterial(const std::shared_ptr<engine::Material>& material, engine::SceneObject* gameObject,
                                  int32_t oldMaterialID) {
    // Remove has to come before Add. With the material unchanged, Add first would be refused as a
    // duplicate and Remove would then drop the block; this way it just moves to a new slot.
    if (GpuMaterialGroup* old = FindMaterialGroup(oldMaterialID)) old->Remove(gameObject);
    Add(material, gameObject);
}

void GpuMeshGroup::Render() {
    if (!mesh) return;
    for (GpuMaterialGroup* g : order_) g->Render(*mesh);
}

void GpuMeshGroup::Reflush() {
    if (!mesh) return;
    for (GpuMaterialGroup* g : order_) g->Reflush(*mesh);
}

}  // namespace Quillon::Library
