/*
 * Looks layers up by name and by index in one shared table, so a name set through SetLayerName
 * counts in each later lookup and mask.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    static std::array<std::string, LayerMask::LAYER_COUNT> names = {
        "Default", "TransparentFX", "Ignore Raycast", "Ground", "Water", "UI", "Player", "Block", "Trigger", "Effect",
    };
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    // The lowest index wins when two layers share a name.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives layer -1, whose Bit is 0. "Ground" (3) and "Water" (4) give 8 | 16 =
    // 24.
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) return false;
    Names()[layer] = std::move(name);
    return true;
}

}  // namespace engine
