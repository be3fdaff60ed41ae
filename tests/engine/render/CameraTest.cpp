/*
 * Places cameras in a World, sets the shared Screen size and compares projected points with values
 * worked out by hand. The tests cover the round trip between world and pixels, the choice of the
 * main camera, and the extents CameraOrthFrustum derives from a perspective view. The screen size
 * must be set before projecting, since pixel centres and aspect ratio come from it.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
Camera* MakeCamera(World& w, Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
    auto* o = w.CreateObject("cam");
    o->SetTag(tag);
    o->GetTransform().SetPosition(pos);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
}
}  // namespace

TEST(Camera, ProjectsTheLeftHandedWorldOntoPixelsFromTheBottomLeft) {
    World w;
    Screen::SetSize(720, 1280);
    Camera* cam = MakeCamera(w, {0, 0, -10}, {0, 0, 0});
    // Depth is measured along the view direction from the camera at z = -10, so a point at z = 5
    // has depth 15.
    struct Case {
        Vector3 world;
        float sx, sy;  // expected side of the centre: -1 left/below, 0 centre, 1 right/above
        float depth;
    } cases[] = {
        {{0, 0, 0}, 0, 0, 10}, {{1, 0, 0}, 1, 0, 10}, {{0, 1, 0}, 0, 1, 10}, {{-2, -3, 5}, -1, -1, 15},
    };
    for (const Case& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        auto side = [](float v, float mid) { return std::fabs(v - mid) < 0.5f ? 0.0f : (v > mid ? 1.0f : -1.0f); };
        EXPECT_EQ(side(s.x, 360), c.sx);
        EXPECT_EQ(side(s.y, 640), c.sy);
        EXPECT_NEAR(s.z, c.depth, 1e-4f);
        // The inverse needs the depth left in s.z, because a pixel alone names a whole line of
        // points.
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_LT(Vector3::Distance(back, c.world), 1e-3f);
    }
    // The top edge of the view at distance 10 with a 60 degree field of view.
    Vector3 top = cam->ViewportToWorldPoint({0.5f, 1.0f, 10});
    EXPECT_NEAR(top.y, 10 * std::tan(30 * DEG2RAD), 1e-4f);
    Vector3 o, d;
    cam->ScreenPointToRay({360, 640}, o, d);
    EXPECT_NEAR(d.z, 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera's own position.
    EXPECT_NEAR(o.z, -10 + cam->nearClipPlane, 1e-4f);
}

TEST(Camera, TurnedCameraAndTheMainCameraTag) {
    World w;
    Screen::SetSize(720, 1280);
    // Made first and left untagged, so returning whichever camera was created first would fail the
    // check.
    MakeCamera(w, {0, 0, 0}, {0, 0, 0}, "Untagged");
    // At (10, 0, 0) with heading 270 the camera looks at the origin.
    Camera* main = MakeCamera(w, {10, 0, 0}, {0, 270, 0});
    EXPECT_EQ(Camera::Main(), main);
    Vector3 s = main->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 360, 0.5f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    // Looking along -x with y up in a left-handed world, +z lies on the right.
    EXPECT_GT(main->WorldToScreenPoint({0, 0, 1}).x, 360);
    main->SetEnabled(false);
    // Disabling the tagged camera gives null; the enabled untagged one does not take its place.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, ViewExtentFollowsAPerspectiveCamera) {
    World w;
    Screen::SetSize(100, 200);
    Camera* cam = MakeCamera(w, {0, 3, -10}, {0, 0, 0});
    auto* f = cam->Owner().AddComponent<CameraOrthFrustum>();
    f->distance = 10;
    f->Refresh();
    float half = 10 * std::tan(30 * DEG2RAD);
    EXPECT_NEAR(f->max.y, 3 + half, 1e-4f);
    EXPECT_NEAR(f->min.y, 3 - half, 1e-4f);
    // The 100x200 screen has an aspect of 0.5. At distance 10 the half height is about 5.77, so
    // the half width is about 2.89.
    EXPECT_NEAR(f->max.x, half * 0.5f, 1e-4f);
    EXPECT_NEAR(f->min.z, 0, 1e-4f);
    // Puts back the portrait size, as Screen keeps its value after this test.
    Screen::SetSize(720, 1280);
}
