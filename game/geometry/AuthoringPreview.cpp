/*
 * Sets up a temporary renderer, light and camera in the caller's world, frames the subject from
 * its bounds, steps the world and saves the picture. The light, camera and renderer are taken out
 * again afterwards, but the ambient light setting and the two world steps remain.
 */
#include "game/geometry/AuthoringPreview.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "game/geometry/AuthoringBounds.h"

bool AuthoringPreview::RenderToPng(engine::World& world, const engine::SceneObject& subject, const std::string& path,
                                   int width, int height) {
    engine::RendererOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    engine::Renderer renderer(options);
    // Checked before the world is touched, so this failure leaves it as it was.
    if (!renderer.HasGl()) {
        engine::Log::Error("[AuthoringPreview] no OpenGL context for {0}", path);
        return false;
    }
    world.AddSystem(&renderer);
    engine::RenderSettings::SetAmbientLight({0.55f, 0.55f, 0.6f, 1});
    engine::SceneObject* sun = world.CreateObject("Preview Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>()->intensity = 0.6f;

    const engine::Bounds b = AuthoringBounds::Combined(subject);
    // The floor of 0.5 keeps the camera off the centre of an empty or tiny subject. A radius of
    // 200 puts the camera 440 units away with a far plane of 2000.
    const float radius = std::max(b.extents.Magnitude(), 0.5f);
    engine::SceneObject* eye = world.CreateObject("Preview Camera");
    eye->GetTransform().SetPosition(b.center + engine::Vector3{-0.55f, 0.75f, -1.0f}.Normalized() * (radius * 2.2f));
    eye->GetTransform().LookAt(b.center);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1};
    camera->farClipPlane = std::max(1000.0f, radius * 10);

    world.Step(1.0 / 30.0);
    world.Step(1.0 / 30.0);  // late updates have rebuilt any procedural meshes
    const bool saved = renderer.SaveScreenshot(path);
    // The renderer is a local object, so the world must let go of it before this function returns.
    world.RemoveSystem(&renderer);
    world.DestroyImmediate(eye);
    world.DestroyImmediate(sun);
    if (!saved) engine::Log::Error("[AuthoringPreview] cannot save {0}", path);
    return saved;
}
