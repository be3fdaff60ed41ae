// The project's 32 named layers and masks built from them. A scene object's layer (0..31) selects
// which other layers its colliders meet (PhysicsWorld's collision matrix) and which ray casts see it.
//
//   index  name              use in Wirebuild
//   0      "Default"         everything not placed elsewhere
//   1      "TransparentFX"   effects that should not be hit by anything
//   2      "Ignore Raycast"  left out of ray casts that use DEFAULT_RAYCAST_LAYERS
//   3      "Ground"          authored ground; pieces and path points are settled on it by ray casts
//   4      "Water"
//   5      "UI"              canvas objects (never simulated)
//   6      "Player"          the builder and its building range
//   7      "Block"           model blocks
//   8      "Trigger"         level volumes: deadly objects, airflows, portals, switches
//   9      "Effect"          flying block copies, fireworks
//   10-31  unnamed           free for the game (SetLayerName)
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t EVERYTHING = 0xFFFFFFFFu;
    static constexpr uint32_t NOTHING = 0;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    // What a ray cast sees when no mask is given: every layer but "Ignore Raycast".
    static constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << IGNORE_RAYCAST_LAYER);

    // The layer index of a name; -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // The name of a layer; "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Names a free layer at start-up (project setup). False for an out-of-range layer.
    static bool SetLayerName(int layer, std::string name);

    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < LAYER_COUNT ? 1u << layer : 0u; }
};

}  // namespace engine
