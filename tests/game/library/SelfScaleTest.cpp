/*
 * Checks a SelfScale that grows a statue from half to full size in 8 frames, and its alignMiniY
 * option, which moves the object so that the lowest drawn point stays at the same height. The
 * drawn shape belongs to a child above the pivot, so plain scaling lifts it and the option has
 * something to correct.
 */
#include "game/library/SelfScale.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "TweenFixture.h"

using namespace tween_test;
using Quillon::Library::SelfScale;

namespace {

class SelfScaleTest : public TweenTest {
protected:
    SceneObject* statue = nullptr;
    SelfScale* grow = nullptr;
    // A statue standing on a plinth at height 2, its cube drawn by a child held above the pivot.
    void SetUp() override {
        statue = Object("Statue", {0, 2, 0});
        statue->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        // The cube reaches half a unit below its centre, so the lowest point is at 2 + 0.5 * (1 -
        // 0.5) = 2.25.
        SceneObject* body = Object("Body", {0, 1, 0}, &statue->GetTransform());
        body->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreatePrimitive("Cube"));
        body->AddComponent<engine::MeshRenderer>();
        grow = AddOff<SelfScale>(statue);
        grow->to = {1, 1, 1};
        grow->timeSpeed = 2;
    }
    float Lowest() const { return SelfScale::RendererBounds(*statue).Min().y; }
};

TEST_F(SelfScaleTest, AlignMiniYKeepsTheLowestPointWhileGrowing) {
    float before = Lowest();
    ASSERT_NEAR(before, 2.25f, 1e-5f);
    for (bool align : {false, true}) {
        SCOPED_TRACE(align);
        // The scale is not reset here: the second round finds it at 1, and 0.75 halfway proves
        // that the run starts from the recorded 0.5. The height held must be the 2.25 of that
        // start, not the 2.5 the leftover scale would give.
        statue->GetTransform().SetLocalPosition({0, 2, 0});
        grow->alignMiniY = align;
        grow->SetEnabled(false);
        grow->SetEnabled(true);
        Frames(4);  // half way
        EXPECT_VEC_NEAR(statue->GetTransform().LocalScale(), Vector3(0.75f, 0.75f, 0.75f), 1e-5f);
        if (align) EXPECT_NEAR(Lowest(), before, 1e-5f);
        Frames(4);
        EXPECT_TRUE(grow->isTimeup);
        EXPECT_VEC_NEAR(statue->GetTransform().LocalScale(), Vector3(1, 1, 1), 1e-5f);
        if (align) EXPECT_NEAR(Lowest(), before, 1e-5f);
        else EXPECT_NEAR(Lowest(), 2.5f, 1e-5f);  // without it the statue floats up
    }
}

TEST_F(SelfScaleTest, LoopGrowsAndShrinksWithoutEnding) {
    grow->loop = true;
    grow->SetEnabled(true);
    Frames(4);
    EXPECT_NEAR(statue->GetTransform().LocalScale().x, 0.75f, 1e-5f);
    Frames(4);
    EXPECT_NEAR(statue->GetTransform().LocalScale().x, 1.0f, 1e-5f);
    Frames(3);  // the turn frame counted as the first step back
    EXPECT_NEAR(statue->GetTransform().LocalScale().x, 0.75f, 1e-5f);
    Frames(40);
    EXPECT_FALSE(grow->isTimeup);
}

TEST_F(SelfScaleTest, AnObjectThatDrawsNothingScalesInPlace) {
    SceneObject* empty = Object("Empty", {0, 3, 0});
    SelfScale* s = AddOff<SelfScale>(empty);
    s->to = {2, 2, 2};
    s->alignMiniY = true;
    s->SetEnabled(true);
    // With no renderer there are no bounds to align, so the position must stay put rather than
    // follow an empty box.
    Frames(16);
    EXPECT_VEC_NEAR(empty->GetTransform().LocalScale(), Vector3(2, 2, 2), 1e-5f);
    EXPECT_VEC_NEAR(empty->GetTransform().LocalPosition(), Vector3(0, 3, 0), 1e-5f);
}

}  // namespace
