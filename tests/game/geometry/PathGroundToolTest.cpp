/*
 * Checks that a text of points becomes a Bezier spline, and that a spline becomes a ground strip.
 * ParsePoints fills the spline or reports an error, and BuildGround then makes the object with its
 * mesh already built.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "game/geometry/PathGroundTool.h"
#include "game/geometry/QnMesh.h"

using namespace engine;

TEST(PathGroundTool, PointsTextMakesWholeCurvesOrIsRefused) {
    BezierSpline s;
    std::string error;
    ASSERT_TRUE(PathGroundTool::ParsePoints(" 0,0,0; 0,0,1 ;0,0,2; 0, 0, 3;", s, error)) << error;
    EXPECT_EQ(s.ControlPointCount(), 4);
    // Four points make one cubic curve, with one mode for each of its two ends.
    EXPECT_EQ(s.modes.size(), 2u);
    EXPECT_FLOAT_EQ(s.length, 3.0f);
    // Three or five points don't complete a curve, which needs 3n + 1. The others have a wrong
    // number of coordinates, no numbers, a NaN or no text.
    const char* bad[] = {"0,0,0; 0,0,1; 0,0,2", "0,0,0; 0,0,1; 0,0,2; 0,0,3; 0,0,4", "0,0; 0,0,1; 0,0,2; 0,0,3",
                         "0,0,0,9; 0,0,1; 0,0,2; 0,0,3", "a,b,c; 0,0,1; 0,0,2; 0,0,3", "0,0,nan; 0,0,1; 0,0,2; 0,0,3", ""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        BezierSpline kept;
        error.clear();
        EXPECT_FALSE(PathGroundTool::ParsePoints(text, kept, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.ControlPointCount(), 4) << "the spline is left as it was";
    }
}

TEST(PathGroundTool, BuildsTheStripAtOnce) {
    World world;
    BezierSpline s;
    std::string error;
    ASSERT_TRUE(PathGroundTool::ParsePoints("0,0,0; 0,0,2; 0,0,4; 0,0,6", s, error));
    auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    SceneObject* o = PathGroundTool::BuildGround(world, "Road", s, 0.5f, 1.5f, mat);
    EXPECT_EQ(o->Name(), "Road");
    auto* qm = o->GetComponentInChildren<Quillon::Library::QnMesh>();
    ASSERT_TRUE(qm);
    EXPECT_EQ(qm->GetMesh()->VertexCount(), 16) << "four rows of 1.5 along 6 units, without a frame step";
    // The path runs along z at x = 0, so the strip's edge lies 0.5 to the side.
    EXPECT_NEAR(qm->GetMesh()->Vertices().back().x, -0.5f, 1e-5f);
}
