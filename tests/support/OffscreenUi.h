// Offscreen drawing for screen tests: a headless renderer and the UI pass added to a world, a main
// camera clearing to a sky colour, and reads of the pixels drawn (bottom-left origin).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace testsupport {

inline void OpenOffscreenUi(engine::World& world, int width, int height, engine::Color sky,
                            std::unique_ptr<engine::Renderer>& renderer, std::unique_ptr<engine::UiSystem>& ui,
                            bool tagMainCamera = true) {
    const std::string dir = "/tmp/xdg-wirebuild-ui-tests";
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    std::system(("mkdir -p " + dir + " && chmod 700 " + dir).c_str());
    engine::RendererOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    renderer = std::make_unique<engine::Renderer>(o);
    world.AddSystem(renderer.get());
    ui = std::make_unique<engine::UiSystem>();
    world.AddSystem(ui.get());
    engine::SceneObject* cam = world.CreateObject("Main Camera");
    if (tagMainCamera) cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->backgroundColor = sky;
}

inline void CloseOffscreenUi(engine::World& world, std::unique_ptr<engine::Renderer>& renderer,
                             std::unique_ptr<engine::UiSystem>& ui) {
    if (ui) world.RemoveSystem(ui.get());
    if (renderer) world.RemoveSystem(renderer.get());
}

// The pixel at (x, y) counted from the bottom-left corner, clamped to the picture.
inline engine::Color PixelAt(const std::vector<uint8_t>& pixels, int width, int height, int x, int y) {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    return engine::Color::FromBytes(p[0], p[1], p[2], p[3]);
}

}  // namespace testsupport
