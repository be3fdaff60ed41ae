// Offscreen pictures of small known scenes, checked at sample points with a tolerance.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using rendertest::Near;

namespace {

// The plain and the "_Low" colour of each side are the same, so the vertical blend has no effect
// and a face shows one flat colour.
std::shared_ptr<Material> SixColor(Color up, Color left, Color right) {
    auto m = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"));
    m->SetColor("_ColorUP", up);
    m->SetColor("_ColorUP_Low", up);
    m->SetColor("_ColorLeft", left);
    m->SetColor("_ColorLeft_Low", left);
    m->SetColor("_ColorRight", right);
    m->SetColor("_ColorRight_Low", right);
    return m;
}

float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

// Ground, three solid blocks in three materials and one unbuilt (wireframe) block, lit so that the
// ground keeps its own colour.
struct KnownScene : rendertest::Scene {
    KnownScene() : Scene(true) {
        // Upward faces get 0.5 from the ambient light and 0.5 from the sun, together 1, so the
        // ground shows exactly groundColor.
        RenderSettings::SetAmbientLight({0.5f, 0.5f, 0.5f, 1});
        auto* sun = world.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({90, 0, 0});  // shining straight down
        auto* light = sun->AddComponent<Light>();
        light->intensity = 0.5f;
        camera = AddCamera({0, 7, -12}, {0, 0.5f, 0}, sky);
        auto ground = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
        ground->SetColor(groundColor);
        AddMesh("Ground", Mesh::CreatePrimitive("Plane"), ground, {0, 0, 0}, {2, 1, 2});
        // Blocks stand at x = -3, -1 and 1. At y = 0.5, a unit cube rests on the ground.
        for (int i = 0; i < 3; ++i)
            blocks[i] = AddMesh("Block" + std::to_string(i), cube, mats[i], {-3.0f + 2.0f * i, 0.5f, 0});
        auto wire = std::make_shared<Material>(Shader::Find("Wirebuild/Wireframe"));
        wire->SetColor(Color(1, 1, 1, 0.6f));
        AddMesh("Unbuilt", cube, wire, {3, 0.5f, 0});
    }
    // These initialisers run before the constructor's body, which already uses the colours, the
    // cube and the materials.
    Color sky{0.55f, 0.75f, 0.95f, 1};
    Color groundColor{0.45f, 0.7f, 0.4f, 1};
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive("Cube");
    std::shared_ptr<Material> mats[3] = {SixColor({1, 0.3f, 0.3f}, {0.8f, 0.2f, 0.2f}, {0.6f, 0.1f, 0.1f}),
                                         SixColor({0.3f, 1, 0.5f}, {0.2f, 0.8f, 0.4f}, {0.1f, 0.6f, 0.3f}),
                                         SixColor({0.4f, 0.5f, 1}, {0.3f, 0.4f, 0.8f}, {0.2f, 0.3f, 0.6f})};
    SceneObject* blocks[3] = {};
    Camera* camera = nullptr;
};

}  // namespace

TEST(RenderScene, KnownSceneShowsGroundBlocksFacesAndWireframe) {
    KnownScene s;
    SKIP_WITHOUT_GL(s);
    ASSERT_TRUE(s.Frame());
    ASSERT_EQ(s.width, 180);
    ASSERT_EQ(s.height, 320);
    // Written for people to look at; the result is not checked.
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/render_known_scene.png");

    // Screen y counts from the bottom, so this is the top left corner.
    EXPECT_TRUE(Near(s.At(5, s.height - 5), s.sky)) << "sky";
    // A spot in front of the row of blocks, where nothing hides the ground.
    EXPECT_TRUE(Near(s.AtWorld(*s.camera, {0, 0, -4}), s.groundColor)) << "ground";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        float x = -3.0f + 2.0f * i;
        // The face toward the camera faces -z: the "right" colour (z axis); the top the "up" colour.
        EXPECT_TRUE(Near(s.AtWorld(*s.camera, {x, 0.5f, -0.5f}), s.mats[i]->GetColor("_ColorRight"))) << "front";
        EXPECT_TRUE(Near(s.AtWorld(*s.camera, {x, 1.0f, 0}), s.mats[i]->GetColor("_ColorUP"))) << "top";
    }
    // The unbuilt block: its faces barely tint the ground, its edges stand out.
    Color face = s.AtWorld(*s.camera, {3, 0.5f, -0.5f});
    // The ground with 8% white over it: red, for example, is 0.45 * 0.92 + 0.08 = 0.494.
    EXPECT_TRUE(Near(face, s.groundColor * 0.92f + Color(0.08f, 0.08f, 0.08f, 0), 0.05f)) << "wire face";
    Vector3 edge = s.camera->WorldToScreenPoint({3, 1.0f, -0.5f});
    float brightest = 0;
    // The line is thin and may land a pixel or so off the computed spot, so the brightest of five
    // pixels in a column is taken.
    for (int dy = -2; dy <= 2; ++dy) brightest = std::max(brightest, Brightness(s.At(edge.x, edge.y + dy)));
    EXPECT_GT(brightest, Brightness(face) + 0.2f) << "wire edge";
}

TEST(RenderScene, SixColorBlendsTowardTheLowColourDownward) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    auto* cam = s.AddCamera({0, 1.5f, -8}, {0, 1.5f, 0});
    auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"));
    Color high{1, 0.9f, 0.2f}, low{0.1f, 0.2f, 0.6f};
    // The three sides share the high colour, so the blend toward low is the only difference to be
    // seen.
    mat->SetLevelColors(high, high, high, low);
    // The blend runs from height 0 to 3. The tower is centred at 1.5 and 3 high, so it covers just
    // that range.
    mat->SetFloat("_GradientLow", 0);
    mat->SetFloat("_GradientHigh", 3);
    s.AddMesh("Tower", Mesh::CreatePrimitive("Cube"), mat, {0, 1.5f, 0}, {1, 3, 1});
    ASSERT_TRUE(s.Frame());
    // Heights 0.15, 1.5 and 2.85 out of 3 give blend factors of 0.05, 0.5 and 0.95.
    Color bottom = s.AtWorld(*cam, {0, 0.15f, -0.5f}), middle = s.AtWorld(*cam, {0, 1.5f, -0.5f}),
          top = s.AtWorld(*cam, {0, 2.85f, -0.5f});
    EXPECT_TRUE(Near(bottom, Color::Lerp(low, high, 0.05f), 0.06f));
    EXPECT_TRUE(Near(middle, Color::Lerp(low, high, 0.5f), 0.06f));
    EXPECT_TRUE(Near(top, Color::Lerp(low, high, 0.95f), 0.06f));
}

// Draws the same 25 blocks twice, first with a renderer per block and then as one instanced draw,
// and compares the pictures. The matrices are the common source: the first pass takes position,
// rotation and scale back out of them.
TEST(RenderScene, InstancedDrawMatchesOneRendererPerBlock) {
    std::vector<uint8_t> pictures[2];
    for (int instanced = 0; instanced < 2; ++instanced) {
        rendertest::Scene s(true);
        SKIP_WITHOUT_GL(s);
        s.AddCamera({0, 6, -10}, {0, 0, 0});
        auto cube = Mesh::CreatePrimitive("Cube");
        auto mat = SixColor({0.9f, 0.8f, 0.3f}, {0.7f, 0.5f, 0.2f}, {0.5f, 0.3f, 0.1f});
        std::vector<Matrix4x4> m;
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z)
                m.push_back(Matrix4x4::TRS({x * 1.2f, 0, z * 1.2f}, Quaternion::Euler(0, x * 10.0f, 0), {1, 1 + z * 0.2f, 1}));
        if (instanced) {
            // Asked for before Frame, which then draws it; no scene objects are made for this
            // pass.
            s.renderer->DrawMeshInstanced(*cube, 0, *mat, m.data(), static_cast<int>(m.size()));
        } else {
            for (auto& mm : m) {
                auto* o = s.AddMesh("b", cube, mat, mm.GetPosition());
                // For a turn about y with x and z scale 1, m(0, 2) is the sine and m(0, 0) the
                // cosine, so atan2 gives the angle. Rounding removes the float error, since the
                // angles used are whole tens of degrees.
                o->GetTransform().SetRotation(Quaternion::Euler(0, std::round(std::atan2(mm(0, 2), mm(0, 0)) * RAD2DEG), 0));
                // The second column is the y axis times its scale, so its length is the height: 1
                // + z * 0.2, from 0.6 to 1.4.
                o->GetTransform().SetLocalScale({1, mm.GetColumn3(1).Magnitude(), 1});
            }
        }
        ASSERT_TRUE(s.Frame());
        // The draw calls show that the two passes really took different routes; the instance count
        // is 25 either way.
        EXPECT_EQ(s.renderer->LastFrame().drawCalls, instanced ? 1 : 25);
        EXPECT_EQ(s.renderer->LastFrame().instances, 25);
        pictures[instanced] = s.pixels;
    }
    size_t differing = 0;
    // Compares channel by channel and forgives a difference of 2. At 180 x 320 x 4 = 230400 bytes,
    // fewer than 460 may differ by more.
    for (size_t i = 0; i < pictures[0].size(); ++i)
        if (std::abs(int(pictures[0][i]) - int(pictures[1][i])) > 2) ++differing;
    EXPECT_LT(differing, pictures[0].size() / 500) << "the two ways should draw the same picture";
}

// Follows one InstanceBuffer over three frames (new, untouched, one slot changed) and uses the
// statistics to see how much was sent to the GPU, and the pixels to see that the picture is still
// right.
TEST(RenderScene, LastingInstancesUploadOnlyWhatChangedAndDrawWhereTheyAre) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    auto* cam = s.AddCamera({0, 6, -10}, {0, 0, 0});
    auto cube = Mesh::CreatePrimitive("Cube");
    auto mat = SixColor({0.9f, 0.8f, 0.3f}, {0.7f, 0.5f, 0.2f}, {0.5f, 0.3f, 0.1f});
    // Much larger than the 5 instances drawn, so the upload counts tell the whole buffer from the
    // part in use.
    InstanceBuffer blocks(1022);
    for (int i = 0; i < 5; ++i) blocks.Set(i, Matrix4x4::Translate({-2.4f + 1.2f * i, 0, 0}));
    auto frame = [&] {
        // The draw is requested again before each frame, even when the buffer has not changed.
        s.renderer->DrawMeshInstanced(*cube, 0, *mat, blocks, 5);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(s.Frame());
        return s.renderer->LastFrame();
    };
    RenderStats first = frame();
    EXPECT_EQ(first.drawCalls, 1);
    EXPECT_EQ(first.instances, 5);
    EXPECT_EQ(first.copiedInstances, 0) << "drawn where the matrices live";
    EXPECT_EQ(first.uploadedInstances, 1022) << "a buffer goes up whole the first time";
    // A copy, because the next Frame overwrites s.pixels.
    const std::vector<uint8_t> before = s.pixels;

    RenderStats idle = frame();
    EXPECT_EQ(idle.uploadedInstances, 0);
    EXPECT_EQ(s.pixels, before) << "an idle frame draws the same picture from the GPU's copy";

    // One block moves up out of the row; only its slot travels, and the picture follows.
    blocks.Set(4, blocks[4]);  // rewriting the same matrix is no change
    // Slot 2 is the middle block, at x = -2.4 + 1.2 * 2 = 0.
    blocks.Set(2, Matrix4x4::Translate({0, 3, 0}));
    RenderStats moved = frame();
    // One and not two: writing slot 4 with the matrix it already held did not mark it as changed.
    EXPECT_EQ(moved.uploadedInstances, 1);
    EXPECT_FALSE(Near(s.AtWorld(*cam, {0, 0, -0.5f}), mat->GetColor("_ColorRight"))) << "left its old place";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0, 3, -0.5f}), mat->GetColor("_ColorRight"))) << "drawn at the new one";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {-2.4f, 0, -0.5f}), mat->GetColor("_ColorRight"))) << "the others stay";
}

TEST(RenderScene, BrokenShaderOrMeshIsReportedOnceAndSkipped) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    auto* cam = s.AddCamera({0, 0, -5}, {0, 0, 0});
    auto good = std::make_shared<Material>(Shader::Find("Wirebuild/Unlit"));
    good->SetColor({1, 0.5f, 0});
    // The vertex source lacks the semicolon after vec4(0.0), so it cannot compile.
    auto badShader = Shader::FromSource("Custom/Broken", "void main() { gl_Position = vec4(0.0) }",
                                        "void main() { fragColor = vec4(1.0); }");
    auto broken = std::make_shared<Material>(badShader);
    auto badMesh = std::make_shared<Mesh>("Mesh/OutOfRange");
    badMesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Index 5 with three vertices. The object uses the good material, so the mesh is its only
    // fault.
    badMesh->SetTriangles({0, 1, 5});
    s.AddMesh("ok", Mesh::CreatePrimitive("Cube"), good, {0, 0, 0});
    s.AddMesh("badshader", Mesh::CreatePrimitive("Cube"), broken, {2, 0, 0});
    s.AddMesh("badmesh", badMesh, good, {-2, 0, 0});
    ScopedLogCapture log;
    // Three frames inside one capture: reporting each fault on every frame would give 6 errors
    // instead of 2.
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(s.Frame());
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
    EXPECT_TRUE(log->ContainsSubstring("Custom/Broken"));
    EXPECT_TRUE(log->ContainsSubstring("Mesh/OutOfRange"));
    // Reported once but still skipped on each frame: these numbers are from the third one. The
    // good cube is the one draw left.
    EXPECT_EQ(s.renderer->LastFrame().skipped, 2);
    EXPECT_EQ(s.renderer->LastFrame().drawCalls, 1);
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0, 0, -0.5f}), {1, 0.5f, 0}));
    // A mended mesh is drawn again.
    badMesh->SetTriangles({0, 1, 2});
    ASSERT_TRUE(s.Frame());
    // Only the object with the broken shader is left out now, so an earlier failure does not bar a
    // mesh whose triangles have since changed.
    EXPECT_EQ(s.renderer->LastFrame().skipped, 1);
}

TEST(RenderScene, MissingTextureDrawsTheLoudPlaceholder) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    auto* cam = s.AddCamera({0, 0, -3}, {0, 0, 0});
    // Opened before FromJson, because the missing texture is reported while the material is read.
    ScopedLogCapture log;
    auto mat = Material::FromJson(Json::parse(R"({"shader": "Wirebuild/Unlit", "texture": "Texture/Nowhere"})"),
                                  "Material/Poster", [](const std::string&) { return nullptr; });
    // A texture that cannot be loaded does not stop the material from being made.
    ASSERT_TRUE(mat);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    s.AddMesh("poster", Mesh::CreatePrimitive("Quad"), mat, {0, 0, 0}, {2, 2, 1});
    ASSERT_TRUE(s.Frame());
    int magenta = 0, black = 0;
    Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
    // Takes 21 x 21 = 441 samples around the middle of the poster. Asking for more than 50 of each
    // colour shows the pattern without depending on where its squares fall.
    for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -20; dx <= 20; dx += 2) {
            Color p = s.At(c.x + dx, c.y + dy);
            if (Near(p, {1, 0, 1}, 0.05f)) ++magenta;
            if (Near(p, {0, 0, 0}, 0.05f)) ++black;
        }
    EXPECT_GT(magenta, 50);
    EXPECT_GT(black, 50);
}

TEST(RenderScene, ParticlesAndTrailsDrawInTheirColours) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    auto* cam = s.AddCamera({0, 0, -6}, {0, 0, 0}, Color::Black());
    auto* fx = s.world.CreateObject("Sparks");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // Without speed the one particle stays at the origin, where it is sampled below.
    ps->startSpeed = 0;
    ps->startSize = 1.0f;
    ps->startLifetime = 5;
    // Both ends get the same colour, so whatever is chosen between them is known. The trail's
    // colours and widths below are set the same way.
    ps->startColor = ps->startColor2 = Color(0, 1, 0, 1);
    ps->emissionRate = 0;
    ps->Play();
    ps->Emit(1);
    auto* mover = s.world.CreateObject("Comet");
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->startColor = trail->endColor = Color(1, 0, 0, 1);
    trail->startWidth = trail->endWidth = 0.4f;
    trail->time = 10;
    // Seven positions from 1 to 2.5. Steps of 0.25 are exact in floating point, so the last one is
    // reached. The 0.07 s this takes is far less than the trail's 10 s.
    for (float x = 1; x <= 2.5f; x += 0.25f) {
        mover->GetTransform().SetPosition({x, 1.5f, 0});
        trail->Advance(0.01f);
    }
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0, 0, 0}), {0, 1, 0}, 0.05f)) << "particle";
    // Halfway along the trail, away from both ends.
    EXPECT_TRUE(Near(s.AtWorld(*cam, {1.75f, 1.5f, 0}), {1, 0, 0}, 0.05f)) << "trail";
    // The background point lies as far below the particle as the trail is above it, where nothing
    // was drawn.
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0, -1.5f, 0}), {0, 0, 0}, 0.05f)) << "background";
}

TEST(RenderScene, ScreenshotsAreWrittenAsPngFiles) {
    rendertest::Scene s(true, 96, 128);
    SKIP_WITHOUT_GL(s);
    s.AddCamera({0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
    ASSERT_TRUE(s.Frame());
    auto dir = std::filesystem::path(WIREBUILD_BINARY_DIR) / "render_shots";
    // Clearing the directory first shows that SaveScreenshot creates it, and that no file from an
    // earlier run is read back.
    std::filesystem::remove_all(dir);
    std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(s.renderer->SaveScreenshot(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    // 64 KiB is enough: even uncompressed, 96 x 128 RGBA pixels take 49152 bytes. The resize then
    // trims the buffer to what was read.
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    auto back = Texture::FromPngBytes(bytes.data(), bytes.size(), "shot");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 96);
    EXPECT_EQ(back->Height(), 128);
    EXPECT_TRUE(Near(back->GetPixel(10, 10), {0.2f, 0.4f, 0.6f}));
    // The number is padded to six digits and goes before the extension; a path without one gets
    // ".png".
    EXPECT_EQ(Renderer::NumberedPath("out/shot.png", 120), "out/shot_000120.png");
    EXPECT_EQ(Renderer::NumberedPath("shot", 3), "shot_000003.png");
}

// A six-colour wall (a material that may be seen through) between the camera and a lit cube: with
// the camera's see-through point on the cube, the wall is thinned out by a dither inside the cone
// and the cube shows through it; the wall stays whole outside the cone and below the floor, a
// material without the mark stays whole inside it, and everything is whole with it off.
TEST(RenderScene, TheSeeThroughConeShowsWhatStandsBehindASixColourWall) {
    rendertest::Scene s(true, 180, 320);
    SKIP_WITHOUT_GL(s);
    // The ambient light is shared by the scenes and outlives this one, so it is kept here and put
    // back at the end.
    const Color ambient = RenderSettings::AmbientLight();
    // Full white light, so the lit cube shows its own green from whichever side it is seen.
    RenderSettings::SetAmbientLight({1, 1, 1, 1});
    Camera* cam = s.AddCamera({0, 1, -12}, {0, 1, 0}, {0, 0, 0, 1});
    const Color red{1, 0.2f, 0.2f, 1};
    auto wall = SixColor(red, red, red);
    wall->SetFloat("_SeeThrough", 1);
    // The wall reaches from y = -5 to 7 and its front face is at z = -5.25, between the camera at
    // -12 and the cube at the origin.
    s.AddMesh("Wall", Mesh::CreatePrimitive("Cube"), wall, {0, 1, -5}, {8, 12, 0.5f});
    auto lit = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    lit->SetColor({0.1f, 1, 0.1f, 1});
    s.AddMesh("Target", Mesh::CreatePrimitive("Cube"), lit, {0, 1, 0}, {2, 2, 2});
    // How many pixels of the 8 x 8 around a screen point show the target's green.
    auto greenAround = [&](Vector3 world) {
        const Vector3 p = cam->WorldToScreenPoint(world);
        int n = 0;
        for (int y = -4; y < 4; ++y)
            for (int x = -4; x < 4; ++x) {
                const Color c = s.At(p.x + x, p.y + y);
                // The comparison counts as 0 or 1. The red wall fails on both channels, so its
                // pixels are not mistaken for the target.
                n += c.g > 0.8f && c.r < 0.3f;
            }
        return n;
    };
    ASSERT_TRUE(s.Frame());
    // First without a see-through point: the mark on the material alone must not open the wall.
    EXPECT_EQ(greenAround({0, 1, 0}), 0) << "the wall hides the cube";

    cam->seeThroughPoint = {0, 1, 0};
    cam->seeThroughRadius = 1.5f;
    // Far below the wall's lowest point, so the floor keeps nothing whole in this frame.
    cam->seeThroughFloor = -10;
    ASSERT_TRUE(s.Frame());
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/render_see_through.png");
    // 40 of the 64 pixels, so a share of the wall may remain as the dither pattern.
    EXPECT_GE(greenAround({0, 1, 0}), 40) << "most of the wall before the point is dropped";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {1.0f, 3.5f, -5.3f}), red, 0.05f)) << "outside the cone the wall is whole";

    // Above the floor only: a floor over the point keeps the wall.
    cam->seeThroughFloor = 8;
    // The floor at 8 is above the wall's top edge at 7, so the whole wall falls under the rule.
    ASSERT_TRUE(s.Frame());
    EXPECT_EQ(greenAround({0, 1, 0}), 0);
    // A material without "_SeeThrough" stays whole inside the cone.
    auto keep = SixColor({0.1f, 0.1f, 1, 1}, {0.1f, 0.1f, 1, 1}, {0.1f, 0.1f, 1, 1});
    // Stands between the wall and the cube, with its front face at z = -1.8. Seeing its blue there
    // also means that the wall is open before it.
    SceneObject* marker = s.AddMesh("Marker", Mesh::CreatePrimitive("Cube"), keep, {0, 1, -1.5f}, {0.6f, 0.6f, 0.6f});
    cam->seeThroughFloor = -10;
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0, 1, -1.8f}), {0.1f, 0.1f, 1}, 0.05f)) << "the marker is whole";
    // Hidden again, because it would cover the cube and make the count below 0 for the wrong
    // reason.
    marker->SetActive(false);
    // A point in front of the wall leaves nothing between: the wall is whole again.
    cam->seeThroughFloor = -10;
    // z = -8 lies between the camera at -12 and the wall at about -5.
    cam->seeThroughPoint = {0, 1, -8};
    ASSERT_TRUE(s.Frame());
    EXPECT_EQ(greenAround({0, 1, 0}), 0);
    RenderSettings::SetAmbientLight(ambient);
}

// A figure of two boxes with a silhouette, behind a wall on the left half of the picture: where
// the wall covers it the fill shows over the wall and the outline rings it; where the figure is in
// the open nothing is added (its own colours, the sky around it); below the floor nothing is
// drawn; one of its parts hidden behind another of its own parts adds nothing either.
TEST(RenderScene, ACoveredMeshShowsItsSilhouetteThroughTheWallAndOnlyThere) {
    rendertest::Scene s(true, 180, 320);
    SKIP_WITHOUT_GL(s);
    const Color ambient = RenderSettings::AmbientLight();
    RenderSettings::SetAmbientLight({1, 1, 1, 1});
    const Color sky{0, 0, 0, 1};
    Camera* cam = s.AddCamera({0, 1, -12}, {0, 1, 0}, sky);
    const Color red{1, 0.2f, 0.2f, 1}, fill{1, 0.5f, 0, 1}, outline{1, 1, 1, 1};
    auto lit = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    lit->SetColor({0.1f, 1, 0.1f, 1});
    auto figure = [&](const char* name, Vector3 at, Vector3 size) {
        SceneObject* o = s.AddMesh(name, Mesh::CreatePrimitive("Cube"), lit, at, size);
        auto* r = o->GetComponent<MeshRenderer>();
        r->hiddenFill = fill;
        r->hiddenOutline = outline;
        r->hiddenOutlineWidth = 0.15f;
        return r;
    };
    // The left box behind the wall, the right one in the open; a small part right behind the
    // right box, hidden by it alone.
    MeshRenderer* left = figure("Left", {-1.5f, 1, 0}, {1.5f, 1.5f, 1.5f});
    figure("Right", {1.5f, 1, 0}, {1.5f, 1.5f, 1.5f});
    figure("Behind", {1.5f, 1, 1.5f}, {0.8f, 0.8f, 0.8f});
    s.AddMesh("Wall", Mesh::CreatePrimitive("Cube"), SixColor(red, red, red), {-2, 1, -4}, {3.5f, 8, 0.5f});
    ASSERT_TRUE(s.Frame());
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/render_silhouette.png");

    EXPECT_TRUE(Near(s.AtWorld(*cam, {-1.5f, 1, -0.75f}), fill, 0.05f)) << "the covered box's fill over the wall";
    // Just outside the covered box's left edge, within the outline's width: the ring.
    EXPECT_TRUE(Near(s.AtWorld(*cam, {-2.25f - 0.07f, 1, -0.75f}), outline, 0.05f)) << "the outline rings it";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {-2.25f - 0.6f, 1, -0.75f}), red, 0.05f)) << "farther out the wall is itself";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {1.5f, 1, -0.75f}), {0.1f, 1, 0.1f}, 0.05f)) << "in the open it is itself";
    EXPECT_TRUE(Near(s.AtWorld(*cam, {1.5f + 0.75f + 0.07f, 1, -0.75f}), sky, 0.05f)) << "and has no outline";

    // Below its floor nothing of it is drawn.
    left->hiddenFloor = 5;
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*cam, {-1.5f, 1, -0.75f}), red, 0.05f));
    // Without a silhouette the wall simply covers it.
    left->hiddenFloor = -1e30f;
    left->hiddenFill = left->hiddenOutline = {0, 0, 0, 0};
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*cam, {-1.5f, 1, -0.75f}), red, 0.05f));
    RenderSettings::SetAmbientLight(ambient);
}

// The hazard material: its faces alternate between its six colours and its stripe colour along
// the diagonal of the mesh's own frame, so both show on a box, and the stripes ride the box.
TEST(RenderScene, AHazardBoxIsCrossedByWarningStripesThatRideWithIt) {
    rendertest::Scene s(true, 180, 320);
    SKIP_WITHOUT_GL(s);
    Camera* cam = s.AddCamera({0, 1, -8}, {0, 1, 0}, {0, 0, 0, 1});
    const Color red{0.9f, 0.2f, 0.2f, 1}, white{1, 0.97f, 0.92f, 1};
    auto m = std::make_shared<Material>(Shader::Find("Wirebuild/Hazard"));
    for (const char* k : {"_ColorUP", "_ColorUP_Low", "_ColorLeft", "_ColorLeft_Low", "_ColorRight", "_ColorRight_Low"})
        m->SetColor(k, red);
    m->SetColor("_StripeColor", white);
    m->SetFloat("_StripePeriod", 0.5f);
    SceneObject* box = s.AddMesh("Hazard", Mesh::CreatePrimitive("Cube"), m, {0, 1, 0}, {2, 2, 2});
    // Where the front face (z = -1) shows red and white, sampled along a horizontal line.
    auto stripes = [&](int& reds, int& whites) {
        reds = whites = 0;
        for (int i = 0; i < 40; ++i) {
            const Color c = s.AtWorld(*cam, {-0.95f + 0.0475f * i, 1, -1});
            reds += static_cast<bool>(Near(c, red, 0.08f));
            whites += c.r > 0.6f && c.g > 0.6f && c.b > 0.6f;
        }
    };
    ASSERT_TRUE(s.Frame());
    s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/render_hazard.png");
    int reds = 0, whites = 0;
    stripes(reds, whites);
    EXPECT_GE(reds, 10);
    EXPECT_GE(whites, 10);
    // Half a period along, the box carries its stripes: the point of it that was white is white
    // where it has gone, and the place it left shows the other colour.
    const Color before = s.AtWorld(*cam, {0.1f, 1, -1});
    box->GetTransform().SetPosition({0.25f, 1, 0});
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*cam, {0.35f, 1, -1}), before, 0.08f)) << "the stripes moved with the box";
    EXPECT_FALSE(Near(s.AtWorld(*cam, {0.1f, 1, -1}), before, 0.08f));
}
