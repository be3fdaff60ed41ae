// The names of the platform's input axes, per player and for a single player.
#pragma once

#include <string>

namespace Quillon::Library {

enum class AxisType { HORIZONTAL = 0, VERTICAL = 1, HORIZONTAL_R = 2, VERTICAL_R = 3 };
// Accepted by the axis reads and not used.
enum class AxisButtonTriggerType { DISCONTINUOUS = 0, CONTINUOUS = 1 };

class AxisName {
public:
    // Position of the single-player name in each list.
    static constexpr int SINGLE_INDEX = 4;

    // "Horizontal", "Vertical", "HorizontalR", "VerticalR"; "" for an axis outside the four.
    static std::string GetAxisName(AxisType axis);
    // The name of player `index` + 1 ("Horizontal 2" for index 1); "" outside the four axes or
    // players 1 to 4.
    static std::string GetAxisName(AxisType axis, int index);
};

}  // namespace Quillon::Library
