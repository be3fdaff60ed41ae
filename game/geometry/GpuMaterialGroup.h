// The blocks of one (mesh, material) pair of the level's instanced renderer: fixed arrays of 1022
// placement matrices, each drawn with one instanced draw call per frame. The arrays are lasting
// instance buffers: a frame draws them where they are, and only slots that changed (a block added,
// removed, re-read to a new placement) are sent to the GPU, so a level at rest costs its draws only.
//
// A slot, once used, is never given to another block: removing a block moves its matrix out of
// sight (10000 units up) and frees only its record, which a later addition reuses; additions always
// append. Arrays are allocated whole and kept for the level's lifetime. Each array keeps a box
// around its live blocks, so a camera that cannot see any of them leaves its draw out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/IdMap.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

namespace Quillon::Library {

class GpuMaterialGroup {
public:
    static constexpr int ARRAY_MAX = 1022;

    // One block drawn by this group.
    struct Data {
        engine::SceneObject* gameObject = nullptr;  // not owned; checked against the world before use
        engine::InstanceId gameObjectId = 0;
        bool hasRemoved = false;
        int32_t listIndex = 0;  // the block's array in listDataArray
        int32_t arrIndex = 0;   // the block's matrix in that array
    };

    class DataArray {
    public:
        DataArray() : arrMatrices(ARRAY_MAX) {}
        // Writes the block's matrix at `count` and counts it; true when the array is full after it.
        bool Add(engine::SceneObject* gameObject);
        void Reflush(int index, engine::SceneObject* gameObject);
        bool isFull() const { return count > ARRAY_MAX - 1; }
        // The slot's block was removed: its matrix is out of sight and counts for no box.
        void MarkRemoved(int index);
        // A box around every live block the array has held, grown by the slots written since the
        // last call (it never shrinks: a block that moved away still counts where it was).
        const engine::Bounds& WorldBounds(const engine::Mesh& mesh);

        int32_t count = 0;  // slots in use, live and removed alike; the instances drawn
        engine::InstanceBuffer arrMatrices;  // written through Set, so changes reach the GPU

    private:
        void Written(int index);
        std::vector<int16_t> written_;  // slots written since WorldBounds last looked, each once
        std::vector<bool> pending_ = std::vector<bool>(ARRAY_MAX, false);  // in written_
        std::vector<bool> removed_ = std::vector<bool>(ARRAY_MAX, false);
        engine::Bounds bounds_;
        bool hasBounds_ = false;
    };

    explicit GpuMaterialGroup(std::shared_ptr<engine::Material> material);

    void Add(engine::SceneObject* gameObject);
    void Modify(engine::SceneObject* gameObject);
    void Remove(engine::SceneObject* gameObject);
    void Render(const engine::Mesh& mesh);
    void Reflush(const engine::Mesh& mesh);

    // The block's placement as the group stores it: translation x rotation x lossy scale.
    static engine::Matrix4x4 BlockMatrix(const engine::SceneObject& gameObject);

    std::shared_ptr<engine::Material> material;
    engine::IdMap<Data*> mapData;
    std::deque<Data*> listEmptyData;  // first in, first out
    std::vector<std::unique_ptr<DataArray>> listDataArray;
    DataArray* currentDataArray = nullptr;
    int32_t listDataArrayIndex = 0;

private:
    std::deque<Data> records_;  // every record ever made (a deque keeps them in place)
};

}  // namespace Quillon::Library
