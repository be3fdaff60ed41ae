// A picture of what an authoring tool built: the object framed from above and in front, lit by a
// sun, rendered offscreen and saved as a PNG.
#pragma once

#include <string>

#include "engine/scene/World.h"

class AuthoringPreview {
public:
    // Needs an offscreen OpenGL context (SDL_VIDEODRIVER=offscreen); false (with an error) without.
    static bool RenderToPng(engine::World& world, const engine::SceneObject& subject, const std::string& path,
                            int width = 640, int height = 480);
};
