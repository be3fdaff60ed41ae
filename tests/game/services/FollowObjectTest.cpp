// Following another object's position with an offset and a per-axis mask.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/services/FollowObject.h"

using namespace engine;
using namespace Quillon::Library;

namespace {

TEST(FollowObjectTest, FollowsWithOffsetAndMaskAndStopsWhenTheTargetIsGone) {
    // The third row fixes the order of the sum: the offset is added first and the mask applied
    // after, (3 + 2) * 0 = 0. Masking first would give a height of 2.
    struct Case {
        Vector3 offset, mask, expected;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 3, 4}},
        {{1, -1, 0.5f}, {1, 1, 1}, {3, 2, 4.5f}},
        {{0, 2, 0}, {1, 0, 1}, {2, 0, 4}},  // height pinned to 0
    };
    for (const Case& c : cases) {
        World world;
        SceneObject* target = world.CreateObject("Target");
        target->GetTransform().SetPosition({2, 3, 4});
        SceneObject* parent = world.CreateObject("Parent");
        // The parent stands away from the origin so that only a world position passes; writing the
        // target's position as a local one would land 10 off on each axis.
        parent->GetTransform().SetPosition({10, 10, 10});
        auto* f = world.CreateObject("Follower", &parent->GetTransform())->AddComponent<FollowObject>();
        f->obj = target;  // as a prefab or a clone sets it
        f->offset = c.offset;
        f->positonMask = c.mask;
        world.Step(0.05);
        EXPECT_NEAR(Vector3::Distance(f->GetTransform().Position(), c.expected), 0.0f, 1e-5f);

        target->GetTransform().SetPosition({-2, 3, 4});
        world.Step(0.05);
        // The mask's x is 1 in all three rows, so the offset alone is added here.
        EXPECT_NEAR(f->GetTransform().Position().x, -2.0f + c.offset.x, 1e-5f);

        // Kept to show that losing the target freezes the follower where it was last put, with no
        // jump to the origin or the bare offset.
        Vector3 before = f->GetTransform().Position();
        world.DestroyImmediate(target);
        world.Step(0.05);
        EXPECT_EQ(f->Target(), nullptr);
        EXPECT_NEAR(Vector3::Distance(f->GetTransform().Position(), before), 0.0f, 1e-6f);
    }
}

TEST(FollowObjectTest, NothingFollowedLeavesItWhereItIs) {
    World world;
    auto* f = world.CreateObject("Follower")->AddComponent<FollowObject>();
    f->GetTransform().SetPosition({1, 2, 3});
    // The default mask lets all axes through; a zero on any one would make the product 0.
    EXPECT_NEAR(f->positonMask.x * f->positonMask.y * f->positonMask.z, 1.0f, 0.0f);
    world.Step(0.05);
    EXPECT_NEAR(Vector3::Distance(f->GetTransform().Position(), Vector3(1, 2, 3)), 0.0f, 1e-6f);
}

}  // namespace
