// Keys the program itself answers, whatever the game does: F11 toggles fullscreen.
#pragma once

#include "engine/scene/World.h"

namespace engine {

class AppHotkeys : public System {
public:
    // Runs after the input service has read this frame's events.
    void BeginFrame() override;
};

}  // namespace engine
