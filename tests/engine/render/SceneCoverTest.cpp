// A screen that hides the whole scene: no camera draws under it, and one the scene shows through
// keeps the picture of the frame it came up in.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/SceneCover.h"

using namespace engine;
using rendertest::Near;

namespace {

struct CoveredScene : rendertest::Scene {
    explicit CoveredScene(bool gl) : Scene(gl) {
        camera = AddCamera({0, 4, -8}, {0, 0.5f, 0}, sky);
        auto lit = std::make_shared<Material>(Shader::Find("Wirebuild/Unlit"));
        lit->SetColor(blockColor);
        block = AddMesh("Block", Mesh::CreatePrimitive("Cube"), lit, {0, 0.5f, 0});
        coverGo = world.CreateObject("Cover");
        cover = coverGo->AddComponent<SceneCover>();
        coverGo->SetActive(false);
    }
    int Draws() const { return renderer->LastFrame().drawCalls; }

    Color sky{0.55f, 0.75f, 0.95f, 1};
    Color blockColor{0.9f, 0.3f, 0.2f, 1};
    Camera* camera = nullptr;
    SceneObject* block = nullptr;
    SceneObject* coverGo = nullptr;
    SceneCover* cover = nullptr;
};

}  // namespace

TEST(SceneCover, OnlyAnEnabledCoverOnAnActiveObjectKeepsTheCamerasFromDrawing) {
    // The counting renderer runs the same path: what it counts is what OpenGL would draw.
    for (bool gl : {false, true}) {
        SCOPED_TRACE(gl ? "OpenGL" : "counting renderer");
        CoveredScene s(gl);
        struct Case {
            const char* what;
            bool active, enabled, holds;
            bool covered;
        } cases[] = {
            {"no cover up", false, true, false, false},
            {"an opaque cover", true, true, false, true},
            {"a disabled cover", true, false, false, false},
            {"a cover on an inactive object", false, true, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            s.cover->holdsScene = c.holds;
            s.cover->SetEnabled(c.enabled);
            s.coverGo->SetActive(c.active);
            s.Frame();
            EXPECT_EQ(s.renderer->LastFrame().sceneCovered, c.covered);
            if (c.covered) EXPECT_EQ(s.Draws(), 0);
            else EXPECT_GT(s.Draws(), 0);
        }
    }
}

TEST(SceneCover, AnOpaqueCoverLeavesTheSceneOutOfThePicture) {
    CoveredScene s(true);
    SKIP_WITHOUT_GL(s);
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*s.camera, {0, 0.5f, -0.5f}), s.blockColor));
    s.coverGo->SetActive(true);
    ASSERT_TRUE(s.Frame());
    EXPECT_TRUE(Near(s.AtWorld(*s.camera, {0, 0.5f, -0.5f}), Color::Black())) << "the block";
    EXPECT_TRUE(Near(s.At(5, 5), Color::Black())) << "the sky";
}

TEST(SceneCover, ACoverTheSceneShowsThroughHoldsThePictureOfTheFrameItCameUpIn) {
    CoveredScene s(true);
    SKIP_WITHOUT_GL(s);
    s.cover->holdsScene = true;
    ASSERT_TRUE(s.Frame());
    const std::vector<uint8_t> before = s.pixels;

    // The frame it comes up in is drawn as usual, and that picture is kept.
    s.coverGo->SetActive(true);
    ASSERT_TRUE(s.Frame());
    EXPECT_GT(s.Draws(), 0);
    EXPECT_EQ(s.pixels, before);

    // Later frames draw nothing and show the kept picture, whatever moves in the scene meanwhile.
    s.block->GetTransform().SetPosition({2, 0.5f, 0});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.Frame());
        EXPECT_EQ(s.Draws(), 0);
        EXPECT_EQ(s.pixels, before) << "frame " << i;
    }

    // Once it goes the scene is drawn again as it is now, and a new cover holds the new picture.
    s.coverGo->SetActive(false);
    ASSERT_TRUE(s.Frame());
    EXPECT_GT(s.Draws(), 0);
    EXPECT_TRUE(Near(s.AtWorld(*s.camera, {2, 0.5f, -0.5f}), s.blockColor));
    EXPECT_TRUE(Near(s.AtWorld(*s.camera, {0, 0.5f, -0.5f}), s.sky)) << "where the block stood";
    const std::vector<uint8_t> moved = s.pixels;
    s.coverGo->SetActive(true);
    s.Frame();
    s.Frame();
    EXPECT_EQ(s.Draws(), 0);
    EXPECT_EQ(s.pixels, moved);
}
