/*
 * Checks that an object is switched off once it passes the top or bottom of the main camera's
 * view. The view's extent comes from a CameraOrthFrustum on the main camera, and the culling
 * component adds the object's half height, measured from its renderers. Each case steps the world
 * once to measure, moves the object, then steps again to let the check run.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/geometry/OutsideScreenCulling.h"

using namespace engine;
using Quillon::Library::OutsideScreenCulling;

namespace {

// An orthographic main camera whose view spans heights -5 .. 5.
void AddViewExtentCamera(World& w, bool withExtent = true) {
    auto* cam = w.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 0, -10});
    auto* c = cam->AddComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5;
    // Leaving the extent component out gives a main camera that culling can't take an edge from.
    if (withExtent) cam->AddComponent<CameraOrthFrustum>();
}

}  // namespace

TEST(OutsideScreenCulling, ViewExtentOfAnOrthographicCamera) {
    World w;
    AddViewExtentCamera(w);
    auto* f = Camera::Main()->GetComponent<CameraOrthFrustum>();
    f->Refresh();
    EXPECT_NEAR(f->min.y, -5.0f, 1e-4f);
    EXPECT_NEAR(f->max.y, 5.0f, 1e-4f);
    // The orthographic size is half the height; the half width is that times the screen's aspect
    // ratio.
    EXPECT_NEAR(f->max.x, 5.0f * Screen::Width() / Screen::Height(), 1e-3f);
}

TEST(OutsideScreenCulling, LeavesTheViewAtTheCheckedEdge) {
    struct Case {
        bool top, bottom;
        float y;
        bool staysActive;
    } cases[] = {
        {true, false, 4.4f, true},   {true, false, 4.6f, false},  // half height 0.5 crosses 5
        {false, true, -4.4f, true},  {false, true, -4.6f, false},
        {true, true, -9.0f, true},   // the top takes precedence: the bottom isn't checked
        {true, true, 9.0f, false},   {false, false, 9.0f, true},
    };
    // At 4.4 the cube's top is at 4.9, still inside 5; at 4.6 it is at 5.1 and the object goes
    // inactive. The bottom mirrors this at -5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " bottom " << c.bottom << " y " << c.y);
        World w;
        AddViewExtentCamera(w);
        auto* o = w.CreateObject("Falling");
        o->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Cube");
        o->AddComponent<MeshRenderer>();
        auto* cull = o->AddComponent<OutsideScreenCulling>();
        cull->checkTop = c.top;
        cull->checkBottom = c.bottom;
        w.Step(0.02);  // measures the box at height 0
        EXPECT_TRUE(cull->HasViewExtent());
        EXPECT_NEAR(cull->MeasuredBox().extents.y, 0.5f, 1e-5f);
        // Moved only after the measuring step, so the second step tests the new height against a
        // box that is already known.
        o->GetTransform().SetPosition({0, c.y, 0});
        w.Step(0.02);
        EXPECT_EQ(o->ActiveSelf(), c.staysActive);
    }
}

TEST(OutsideScreenCulling, DoesNothingWithoutAViewExtentOrRenderers) {
    World w;
    AddViewExtentCamera(w, false);
    auto* o = w.CreateObject("Balloon");
    auto* cull = o->AddComponent<OutsideScreenCulling>();
    cull->checkTop = true;
    w.Step(0.02);
    EXPECT_FALSE(cull->HasViewExtent());
    // Height 100 is far above any edge of this view, so staying active shows that the missing
    // extent stops the check.
    o->GetTransform().SetPosition({0, 100, 0});
    w.Step(0.02);
    EXPECT_TRUE(o->ActiveSelf());

    // With the extent but no renderers the box is empty: the object's own height decides.
    World w2;
    AddViewExtentCamera(w2);
    auto* p = w2.CreateObject("Marker");
    auto* c2 = p->AddComponent<OutsideScreenCulling>();
    c2->checkBottom = true;
    w2.Step(0.02);
    EXPECT_EQ(c2->MeasuredBox().extents, Vector3::Zero());
    // With zero extents nothing is added to the height, so 0.01 below the edge at -5 is enough.
    p->GetTransform().SetPosition({0, -5.01f, 0});
    w2.Step(0.02);
    EXPECT_FALSE(p->ActiveSelf());
}
