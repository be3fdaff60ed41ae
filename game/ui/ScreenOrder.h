// Which screen is on top and which buttons a player could reach, as the pointer sees them: screens
// are stacked in draw order (later siblings, later canvases on top), and an element is reachable
// when nothing else that catches input lies over its centre. The keyboard and the controller use
// this so they never work a button hidden under a panel or a loading screen.
#pragma once

#include <vector>

namespace engine {
class Button;
}

namespace Quillon::Library {

class BaseUI;

class ScreenOrder {
public:
    // The interactable, navigable buttons that a click could reach, in draw order.
    static std::vector<engine::Button*> ReachableButtons();
    // The screen of the topmost element that catches input (what Back goes back from); none when
    // that element belongs to no screen, or nothing catches input.
    static BaseUI* TopScreen();
    // The screen `button` belongs to: the innermost one up its parents with a default focus (the
    // album for one of its cells, the settings panel for its buttons), else the innermost.
    static BaseUI* ScreenOf(const engine::Button* button);
    // The next screen component up the parents of `screen`; none at the top.
    static BaseUI* ParentScreen(const BaseUI* screen);
};

}  // namespace Quillon::Library
