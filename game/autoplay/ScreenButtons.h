// The buttons a player could press right now, found the way a player finds them: shown, enabled,
// and the topmost thing under their centre (nothing covers them). A button is named by what it does
// (the screen component and method its click is bound to), so a new layout or a second orientation
// needs no change here.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Vector.h"
#include "engine/core/InstanceId.h"

namespace engine {
class Button;
}

struct ScreenButton {
    engine::Button* button = nullptr;
    engine::InstanceId id = 0;  // the button object's id (to tell the same button from a new one)
    engine::Vector2 centre;     // screen pixels, bottom-left origin
};

class ScreenButtons {
public:
    // The pressable button whose click runs `component`.`method`, or none. With several (both
    // orientations' layouts exist, one hidden), the first one shown wins.
    static std::optional<ScreenButton> Find(std::string_view component, std::string_view method);
    // Whether a press at a screen point would land on nothing of the UI (and so go to the game).
    static bool FreeForGame(engine::Vector2 screen);
};
