// The raw SDL events the input service drained this frame, for modules that feed a library of their
// own (the immediate-mode UI pass) or watch the window (resizes). Nothing else may pump SDL events.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/input/Input.h"

namespace engine {

const std::vector<SDL_Event>& FrameSdlEvents(Input& input);

}  // namespace engine
