/*
 * Stores instance matrices and tracks which slots changed as one range.
 */
#include "engine/render/InstanceBuffer.h"

#include <algorithm>

namespace engine {

InstanceBuffer::InstanceBuffer(int capacity)
    : capacity_(std::max(capacity, 0)), matrices_(new Matrix4x4[static_cast<size_t>(capacity_)]) {}

void InstanceBuffer::Set(int index, const Matrix4x4& matrix) {
    if (index < 0 || index >= capacity_) return;
    Matrix4x4& slot = matrices_[static_cast<size_t>(index)];
    if (slot == matrix) return;
    slot = matrix;
    // An empty range restarts at this slot; otherwise it stretches. Writing 5 then 9 gives [5,
    // 10), unchanged slots between included.
    if (changedBegin_ == changedEnd_) {
        changedBegin_ = index;
        changedEnd_ = index + 1;
    } else {
        changedBegin_ = std::min(changedBegin_, index);
        changedEnd_ = std::max(changedEnd_, index + 1);
    }
}

}  // namespace engine
