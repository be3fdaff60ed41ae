// A world with a renderer (offscreen OpenGL when it can be made) and helpers to build a small
// scene and read back its pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/scene/World.h"

namespace rendertest {

inline void PrepareEnvironment() {
    // A static initialised by a lambda, so the setup runs once per process however many scenes are
    // made.
    static bool done = [] {
        std::string dir = "/tmp/xdg-wirebuild-render-tests";
        // The last argument, 0, keeps a value the environment already has.
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        // A runtime directory is meant to be private to its user, hence mode 700.
        std::system(("mkdir -p " + dir + " && chmod 700 " + dir).c_str());
        // SDL's dummy driver needs no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return true;
    }();
    (void)done;
}

// Usual order: build the scene, use SKIP_WITHOUT_GL, add a camera and objects, call Frame, then
// sample with At or AtWorld. The samples come from the last frame read back, so a change to the
// scene shows only after another Frame.
struct Scene {
    explicit Scene(bool gl, int w = 180, int h = 320, int expandInstances = -1) {
        PrepareEnvironment();
        engine::RendererOptions o;
        o.headless = true;
        o.allowGl = gl;
        o.width = w;
        o.height = h;
        o.expandInstances = expandInstances;
        renderer = std::make_unique<engine::Renderer>(o);
        // The world gets a plain pointer while the scene keeps ownership, which is why the
        // destructor has to take it out again.
        world.AddSystem(renderer.get());
    }
    // Members are destroyed in reverse order, so the renderer goes before the world. Removing it
    // here keeps the world from holding a dangling pointer.
    ~Scene() { world.RemoveSystem(renderer.get()); }

    engine::Camera* AddCamera(engine::Vector3 pos, engine::Vector3 lookAt, engine::Color clear = {0.1f, 0.1f, 0.1f, 1}) {
        auto* o = world.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(pos);
        // After SetPosition, because the direction to look in depends on where the camera stands.
        o->GetTransform().LookAt(lookAt);
        auto* c = o->AddComponent<engine::Camera>();
        c->backgroundColor = clear;
        return c;
    }
    engine::SceneObject* AddMesh(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                 std::shared_ptr<engine::Material> mat, engine::Vector3 pos,
                                 engine::Vector3 scale = {1, 1, 1}) {
        auto* o = world.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
        o->AddComponent<engine::MeshRenderer>()->sharedMaterial = std::move(mat);
        return o;
    }
    // Renders one frame and reads it back (top row first).
    bool Frame() {
        // The renderer is one of the world's systems, so stepping the world is what draws.
        world.Step(1.0 / 30.0);
        return renderer->ReadPixels(pixels, width, height);
    }
    // The colour at a screen position (pixels from the bottom-left, as cameras give them).
    engine::Color At(float sx, float sy) const {
        // Rows are stored from the top, so y is flipped: with a height of 320, screen y 5 is row
        // 314.
        int x = static_cast<int>(sx), y = height - 1 - static_cast<int>(sy);
        // Outside the picture, or before the first Frame when the size is 0, the answer is -1 in
        // each channel, which Near cannot take for a real colour.
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return engine::Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
    // Gives what is visible at that pixel, so p should be a point that nothing nearer to the
    // camera covers.
    engine::Color AtWorld(const engine::Camera& cam, engine::Vector3 p) const {
        engine::Vector3 s = cam.WorldToScreenPoint(p);
        return At(s.x, s.y);
    }

    engine::World world;
    std::unique_ptr<engine::Renderer> renderer;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

inline ::testing::AssertionResult Near(engine::Color got, engine::Color want, float tol = 0.04f) {
    float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got #" << got.ToHtmlRGB() << ", want #" << want.ToHtmlRGB();
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself.
#define SKIP_WITHOUT_GL(scene)                                                                        \
    if (!(scene).renderer->HasGl()) GTEST_SKIP() << "no OpenGL context could be made on this machine"

}  // namespace rendertest
