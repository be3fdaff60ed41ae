// Matrices of instanced draws that stay from frame to frame (a level's blocks). The renderer draws
// straight from them without copying, and the GL backend keeps a copy on the GPU that it brings up
// to date by uploading only the slots changed since its last upload. An idle frame therefore moves
// no matrix at all, however many instances the buffer holds.
//
// The buffer must outlive every frame it is drawn in (like meshes and materials). Slots are written
// through Set, which notes the change; writing an equal matrix notes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Matrix4x4.h"

namespace engine {

class InstanceBuffer {
public:
    explicit InstanceBuffer(int capacity);
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    int Capacity() const { return capacity_; }
    const Matrix4x4* Data() const { return matrices_.get(); }
    const Matrix4x4& operator[](int index) const { return matrices_[static_cast<size_t>(index)]; }
    // Writes a slot (ignored outside 0 .. Capacity() - 1).
    void Set(int index, const Matrix4x4& matrix);

    // Slots changed since the last TakeChanges, as [begin, end); empty when begin == end.
    int ChangedBegin() const { return changedBegin_; }
    int ChangedEnd() const { return changedEnd_; }
    // The uploader took the changed range; the next upload starts from here.
    void TakeChanges() const { changedBegin_ = changedEnd_ = 0; }

    // The GPU copy, owned by the render backend that made it.
    mutable std::shared_ptr<void> gpuData;

private:
    int capacity_;
    std::unique_ptr<Matrix4x4[]> matrices_;
    mutable int changedBegin_ = 0, changedEnd_ = 0;  // the uploader's bookkeeping
};

}  // namespace engine
