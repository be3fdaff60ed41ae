// The renderer without OpenGL: it still runs the frame and counts what it would have drawn.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// The members are destroyed in reverse order, so the renderer goes before the world that was given
// its raw pointer. The destructor body runs before either, and takes the renderer out of the
// world's systems while both are still alive. Keep w declared above r.
struct Counting {
    Counting() {
        RendererOptions o;
        o.allowGl = false;
        o.width = 300;
        o.height = 200;
        r = std::make_unique<Renderer>(o);
        w.AddSystem(r.get());
    }
    ~Counting() { w.RemoveSystem(r.get()); }
    // The default mask of -1 has every bit set, so such a camera takes in objects of any layer.
    Camera* AddCamera(int mask = -1) {
        auto* o = w.CreateObject("cam");
        auto* c = o->AddComponent<Camera>();
        c->cullingMask = mask;
        return c;
    }
    World w;
    std::unique_ptr<Renderer> r;
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive("Cube");
    Material mat{Shader::Find("Wirebuild/SixColor")};
};
}  // namespace

// Loose matrices are cut into draws of at most 1022, and each camera repeats the whole set. So
// 5000 instances make four full draws and one of 912, and 1023 instances seen by two cameras make
// 2 x 2 = 4 draws.
TEST(RendererCounting, InstancedDrawsSplitInto1022AndCountPerCamera) {
    struct Case {
        int instances, cameras;
        int draws;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {1022, 1, 1}, {1023, 1, 2}, {5000, 1, 5}, {1023, 2, 4}, {10, 0, 0}};
    for (const Case& c : cases) {
        Counting k;
        EXPECT_FALSE(k.r->HasGl());
        EXPECT_EQ(k.r->Backend(), RenderBackend::None);
        for (int i = 0; i < c.cameras; ++i) k.AddCamera();
        std::vector<Matrix4x4> m(static_cast<size_t>(c.instances));
        k.r->DrawMeshInstanced(*k.cube, 0, k.mat, m.data(), c.instances);
        k.w.Step(0.02);
        EXPECT_EQ(k.r->LastFrame().drawCalls, c.draws) << c.instances << " x " << c.cameras;
        // Instances are counted once per camera as well: 1023 under two cameras gives 2046, and
        // with no camera the queued ten count as none.
        EXPECT_EQ(k.r->LastFrame().instances, c.cameras ? c.instances * c.cameras : 0);
        // The queue is per frame.
        k.w.Step(0.02);
        EXPECT_EQ(k.r->LastFrame().drawCalls, 0);
    }
}

TEST(RendererCounting, LastingBuffersAreQueuedWithoutCopiesAndCapAtOneDraw) {
    Counting k;
    k.AddCamera();
    InstanceBuffer lasting(1022);
    std::vector<Matrix4x4> loose(10);
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, lasting, 700);
    // Unlike loose matrices, which would be split into five draws, a count above the buffer's 1022
    // slots is cut down to 1022.
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, lasting, 5000);  // no more than the buffer and one draw hold
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, lasting, 0);
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, loose.data(), 10);
    k.w.Step(0.02);
    const RenderStats& s = k.r->LastFrame();
    // The draws of 700, 1022 and 10 make one call each; the one with a count of zero adds none.
    EXPECT_EQ(s.drawCalls, 3);
    EXPECT_EQ(s.instances, 700 + 1022 + 10);
    EXPECT_EQ(s.copiedInstances, 10) << "only the loose matrices are copied";
    EXPECT_EQ(s.uploadedInstances, 0) << "nothing reaches a GPU without one";
    k.w.Step(0.02);
    EXPECT_EQ(k.r->LastFrame().copiedInstances, 0) << "counted per frame";
}

TEST(RendererCounting, RenderersLayersAndScreenSize) {
    Counting k;
    // Only bit 0 is set, so an object on layer 5 would need bit 5 to be seen.
    k.AddCamera(1 << 0);
    auto* a = k.w.CreateObject("a");
    a->AddComponent<MeshFilter>()->mesh = k.cube;
    a->AddComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    auto* b = k.w.CreateObject("b");
    b->SetLayer(5);
    b->AddComponent<MeshFilter>()->mesh = k.cube;
    b->AddComponent<MeshRenderer>()->sharedMaterial = a->GetComponent<MeshRenderer>()->sharedMaterial;
    auto* c = k.w.CreateObject("no material");
    c->AddComponent<MeshFilter>()->mesh = k.cube;
    c->AddComponent<MeshRenderer>();
    k.w.Step(0.02);
    EXPECT_EQ(k.r->LastFrame().drawCalls, 1) << "b's layer isn't drawn by the camera, c has no material";
    a->GetComponent<MeshRenderer>()->SetEnabled(false);
    k.w.Step(0.02);
    EXPECT_EQ(k.r->LastFrame().drawCalls, 0);
    EXPECT_EQ(Screen::Width(), 300);
    EXPECT_EQ(Screen::Height(), 200);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(k.r->ReadPixels(px, w, h));
    // The screen size is static and outlasts this test's renderer, so it is set again here rather
    // than left at 300 x 200 for whatever runs next.
    Screen::SetSize(720, 1280);
}

TEST(RendererCounting, OverlaysRunAfterTheSceneUntilRemoved) {
    Counting k;
    k.AddCamera();
    // No draw count can be -1, so a value of zero or more at the end shows that the overlay itself
    // wrote it.
    int runs = 0, drawsSeen = -1;
    int id = k.r->AddOverlay([&](Renderer& r) {
        ++runs;
        drawsSeen = r.LastFrame().drawCalls;
    });
    Matrix4x4 one;
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, &one, 1);
    k.w.Step(0.02);
    EXPECT_EQ(runs, 1);
    // The callback holds references to locals of this test, which die before k does; taking it out
    // by its id also ends those calls.
    k.r->RemoveOverlay(id);
    k.w.Step(0.02);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(drawsSeen, 0);
}

TEST(RendererCounting, ABoundedDrawIsLeftOutOnlyForACameraItsBoxLiesWhollyOutsideOf) {
    // The camera stands at the origin looking down +z (60° high, 300x200, near 0.3, far 1000).
    struct Case {
        const char* what;
        Vector3 center, size;
        bool drawn;
    } cases[] = {
        {"in front", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"off to the left", {-40, 0, 10}, {1, 1, 1}, false},
        {"above the view", {0, 40, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 1200}, {1, 1, 1}, false},
        {"round the camera itself", {0, 0, 0}, {2, 2, 2}, true},
        {"straddling the view's left edge", {-10, 0, 10}, {8, 1, 1}, true},
        {"bigger than the whole view", {0, 0, 0}, {5000, 5000, 5000}, true},
        {"behind and beside, but with corners in view", {-10, 0, -5}, {24, 2, 30}, true},
    };
    // At z = 10 the view reaches about 5.8 up and down (10 x tan 30°) and 8.7 to each side (x
    // 1.5). The straddling box spans x from -14 to -6, so part of it is inside. The 5000-wide box
    // has all its corners out of view yet surrounds the camera, so testing corners alone would
    // lose it. The last box has its centre behind the camera, but its corners at (2, ±1, 10) are
    // in view.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counting k;
        k.AddCamera();
        InstanceBuffer buf(4);
        buf.Set(0, Matrix4x4::Translate(c.center));
        // The matrix only translates, so the case's size reaches the renderer through the bounds
        // alone.
        k.r->DrawMeshInstanced(*k.cube, 0, k.mat, buf, 1, Bounds(c.center, c.size));
        k.w.Step(1.0 / 30.0);
        EXPECT_EQ(k.r->LastFrame().drawCalls, c.drawn ? 1 : 0);
        EXPECT_EQ(k.r->LastFrame().culled, c.drawn ? 0 : 1);
    }
}

TEST(RendererCounting, EachCameraCullsABoundedDrawForItselfAndUnboundedDrawsAlwaysGo) {
    Counting k;
    k.AddCamera();
    Camera* back = k.AddCamera();
    // Half a turn about y makes this camera look down -z, which puts the box at z = 10 behind it.
    back->GetTransform().SetEulerAngles({0, 180, 0});
    InstanceBuffer buf(4);
    buf.Set(0, Matrix4x4::Translate({0, 0, 10}));
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, buf, 1, Bounds({0, 0, 10}, {1, 1, 1}));
    k.r->DrawMeshInstanced(*k.cube, 0, k.mat, buf, 1);
    k.w.Step(1.0 / 30.0);
    // The bounded draw for the forward camera only; the unbounded one for both.
    EXPECT_EQ(k.r->LastFrame().drawCalls, 3);
    // Two draws for two cameras make four chances to draw: three are taken and one is culled.
    EXPECT_EQ(k.r->LastFrame().culled, 1);
}
