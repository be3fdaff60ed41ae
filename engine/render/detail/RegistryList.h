// Lists of the enabled render components, kept by the components themselves (enable adds,
// disable and destruction remove) so the renderer never searches the scene.
#pragma once

#include <vector>

namespace engine::detail {

template <typename T> class RegistryList {
public:
    void Add(T* item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(items_.size());
        items_.push_back(item);
        slots_.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0 || slot >= static_cast<int>(items_.size())) {
            slot = -1;
            return;
        }
        size_t last = items_.size() - 1;
        if (static_cast<size_t>(slot) != last) {
            items_[static_cast<size_t>(slot)] = items_[last];
            slots_[static_cast<size_t>(slot)] = slots_[last];
            *slots_[static_cast<size_t>(slot)] = slot;
        }
        items_.pop_back();
        slots_.pop_back();
        slot = -1;
    }
    const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<int*> slots_;
};

}  // namespace engine::detail
