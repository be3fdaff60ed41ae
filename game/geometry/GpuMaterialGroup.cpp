/*
 * Draws blocks from fixed arrays of matrices and finds each block again through its object's
 * instance id. Add appends to the current array and stores a record of array and slot under that
 * id; Modify, Remove and Reflush go back through the record to the same slot. Matrix writes made
 * through DataArray also queue the slot's index, and Render drains that queue through WorldBounds,
 * so an array's box takes in the changes before its draw.
 */
#include "game/geometry/GpuMaterialGroup.h"

#include "engine/core/Log.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace Quillon::Library {

using engine::Log;
using engine::Matrix4x4;
using engine::SceneObject;

Matrix4x4 GpuMaterialGroup::BlockMatrix(const SceneObject& o) {
    const engine::Transform& t = o.GetTransform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
}

bool GpuMaterialGroup::DataArray::Add(SceneObject* gameObject) {
    arrMatrices.Set(count, BlockMatrix(*gameObject));
    Written(count);
    ++count;
    return isFull();
}

void GpuMaterialGroup::DataArray::Reflush(int index, SceneObject* gameObject) {
    if (index < 0 || index >= count) return;
    arrMatrices.Set(index, BlockMatrix(*gameObject));
    Written(index);
}

// A slot written several times between two frames is queued once. WorldBounds reads the matrix
// when it drains the queue, so just the latest placement grows the box.
void GpuMaterialGroup::DataArray::Written(int index) {
    if (pending_[static_cast<size_t>(index)]) return;
    pending_[static_cast<size_t>(index)] = true;
    written_.push_back(static_cast<int16_t>(index));
}

void GpuMaterialGroup::DataArray::MarkRemoved(int index) {
    if (index >= 0 && index < ARRAY_MAX) removed_[static_cast<size_t>(index)] = true;
}

const engine::Bounds& GpuMaterialGroup::DataArray::WorldBounds(const engine::Mesh& mesh) {
    for (int16_t index : written_) {
        pending_[static_cast<size_t>(index)] = false;
        if (removed_[static_cast<size_t>(index)]) continue;
        const engine::Bounds b = engine::TransformBounds(mesh.GetBounds(), arrMatrices[index]);
        // The first box replaces the default one; growing the default would pull the origin into
        // the bounds.
        if (hasBounds_) bounds_.Encapsulate(b);
        else bounds_ = b;
        hasBounds_ = true;
    }
    written_.clear();
    return bounds_;
}

GpuMaterialGroup::GpuMaterialGroup(std::shared_ptr<engine::Material> m) : material(std::move(m)) {
    listDataArray.push_back(std::make_unique<DataArray>());
    currentDataArray = listDataArray.back().get();
    listDataArrayIndex = 0;
}

void GpuMaterialGroup::Add(SceneObject* gameObject) {
    const engine::InstanceId id = gameObject->GetInstanceId();
    auto [slot, added] = mapData.emplace(id, nullptr);
    if (!added) {
        Log::Error("same game object id {0}!", gameObject->Name());
        return;
    }
    Data* data;
    if (!listEmptyData.empty()) {
        data = listEmptyData.front();
        listEmptyData.pop_front();
    } else {
        data = &records_.emplace_back();
    }
    // Checked before the append, so the 1023rd block opens a second array and gets listIndex 1,
    // arrIndex 0.
    if (currentDataArray->count >= ARRAY_MAX) {
        listDataArray.push_back(std::make_unique<DataArray>());
        currentDataArray = listDataArray.back().get();
        ++listDataArrayIndex;
    }
    data->gameObject = gameObject;
    data->gameObjectId = id;
    data->hasRemoved = false;
    data->listIndex = listDataArrayIndex;
    // Read before DataArray::Add below, which moves count past this slot.
    data->arrIndex = currentDataArray->count;
    slot->second = data;
    currentDataArray->Add(gameObject);
}

void GpuMaterialGroup::Modify(SceneObject* gameObject) {
    auto it = mapData.find(gameObject->GetInstanceId());
    if (it == mapData.end()) return;
    Data* d = it->second;
    listDataArray[static_cast<size_t>(d->listIndex)]->Reflush(d->arrIndex, gameObject);
}

// The slot stays within count and is still drawn, which is why its matrix has to move. The id
// leaves the map, so the same object can be added again and then gets a new slot.
void GpuMaterialGroup::Remove(SceneObject* gameObject) {
    auto it = mapData.find(gameObject->GetInstanceId());
    if (it == mapData.end()) {
        Log::Warning("Remove fail: material {0} doesn't draw game object {1}",
                     material ? material->Name() : std::string("(none)"), gameObject->Name());
        return;
    }
    Data* d = it->second;
    engine::InstanceBuffer& slots = listDataArray[static_cast<size_t>(d->listIndex)]->arrMatrices;
    // Out of sight; rotation and scale stay as last written.
    Matrix4x4 m = slots[d->arrIndex];
    m.m[12] = 0.0f;
    m.m[13] = 10000.0f;
    m.m[14] = 0.0f;
    m.m[15] = 1.0f;
    // Set directly, not through Reflush, so the far position is not queued for the box; the
    // removed flag set next also makes WorldBounds skip a write still queued from before.
    slots.Set(d->arrIndex, m);
    listDataArray[static_cast<size_t>(d->listIndex)]->MarkRemoved(d->arrIndex);
    d->hasRemoved = true;
    mapData.erase(it->first);
    listEmptyData.push_back(d);
}

void GpuMaterialGroup::Render(const engine::Mesh& mesh) {
    engine::Renderer* r = engine::Renderer::Current();
    if (!r || !material) return;
    for (auto& arr : listDataArray)
        r->DrawMeshInstanced(mesh, 0, *material, arr->arrMatrices, arr->count, arr->WorldBounds(mesh));
}

void GpuMaterialGroup::Reflush(const engine::Mesh&) {
    engine::World* world = engine::World::CurrentOrNull();
    for (auto& [id, d] : mapData) {
        // A block destroyed without being removed keeps its last placement.
        if (world && world->FindObject(id) != d->gameObject) continue;
        listDataArray[static_cast<size_t>(d->listIndex)]->Reflush(d->arrIndex, d->gameObject);
    }
}

}  // namespace Quillon::Library
