// The bot's steering on plain pictures of a level: the drag it makes walks the builder the way it
// means (turned by the camera's heading as the builder turns it), a walk collects scattered blocks,
// a deadly wall in the way is walked around and never touched, and a block that never gets built
// (out of reach) is given up on so the others still are. The walks integrate the builder's speed
// with a simple range of 1 m standing in for the magnet.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/autoplay/BuilderPilot.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float SPEED = 4.0f;  // the builder's walking speed
constexpr float STEP = 1.0f / 30.0f;

struct Walk {
    PilotView view;
    std::set<int32_t> unreachable;  // blocks the range never takes
    float range = 1.0f;
    bool touchedDanger = false;
    int steps = 0;

    // Walks until every reachable block is built or the time runs out; true when they all were.
    bool Run(BuilderPilot& pilot, float seconds, float bodyRadius = 0.3f) {
        for (; steps * STEP < seconds; ++steps) {
            auto& blocks = view.blocks;
            for (size_t i = 0; i < blocks.size();) {
                Vector3 d = blocks[i].position - view.builder;
                d.y = 0;
                if (d.Magnitude() < range && !unreachable.count(blocks[i].key)) {
                    blocks.erase(blocks.begin() + long(i));
                    ++view.builtBlocks;
                } else {
                    ++i;
                }
            }
            if (blocks.size() == unreachable.size()) return true;
            auto way = pilot.Steer(view, STEP);
            if (!way) continue;
            // The way goes through a drag and back, as in the game.
            Vector2 drag = BuilderPilot::ScreenDirection(*way, view.cameraHeading);
            view.builder = view.builder + BuilderPilot::WorldDirection(drag, view.cameraHeading) * (SPEED * STEP);
            if (BuilderPilot::InDanger(view, view.builder, bodyRadius)) touchedDanger = true;
        }
        return false;
    }
};

}  // namespace

TEST(BuilderPilot, TheDragTurnedByTheCameraHeadingWalksTheWayMeant) {
    // Heading 90: a drag straight up the screen walks along +x.
    Vector3 up = BuilderPilot::WorldDirection({0, 1}, 90.0f);
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.z, 0.0f, 1e-5f);
    for (float heading : {0.0f, 37.0f, 90.0f, 180.0f, 270.0f, -45.0f, 359.0f}) {
        for (Vector3 world : {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{0.6f, 0, 0.8f}, Vector3{-3, 2, 4}}) {
            SCOPED_TRACE(testing::Message() << "heading " << heading << " world " << world.x << "," << world.z);
            Vector2 drag = BuilderPilot::ScreenDirection(world, heading);
            EXPECT_NEAR(drag.Magnitude(), 1.0f, 1e-5f);
            Vector3 back = BuilderPilot::WorldDirection(drag, heading);
            Vector3 flat = Vector3{world.x, 0, world.z}.Normalized();
            EXPECT_NEAR(back.x, flat.x, 1e-4f);
            EXPECT_NEAR(back.z, flat.z, 1e-4f);
            EXPECT_NEAR(back.y, 0.0f, 1e-6f);
        }
    }
}

TEST(BuilderPilot, WalksToTheNearestBlocksUntilAllAreBuilt) {
    Walk w;
    w.view.cameraHeading = 30;
    int key = 1;
    for (float x = -6; x <= 6; x += 3)
        for (float z = -6; z <= 6; z += 3) w.view.blocks.push_back({{x, 0.5f, z}, key++});
    w.view.builder = {0, 0.5f, -9};
    BuilderPilot pilot(7);
    ASSERT_TRUE(w.Run(pilot, 60)) << w.view.blocks.size() << " blocks left";
    // 25 blocks 3 m apart: a greedy walk needs about 25 x 3 m at 4 m/s, not much more.
    EXPECT_LT(w.steps * STEP, 30.0f);
    EXPECT_EQ(pilot.GiveUps(), 0);
}

TEST(BuilderPilot, WalksAroundADeadlyWallWithoutTouchingIt) {
    struct Case {
        const char* name;
        Vector3 wallCentre, wallHalf;
        float heading;
    } cases[] = {
        {"wall across the way", {0, 0.5f, 0}, {3, 0.5f, 0.25f}, 0},
        {"long wall, camera turned", {1, 0.5f, 0}, {5, 1, 0.4f}, 135},
        {"post right on the line", {0, 0.5f, 0}, {0.4f, 2, 0.4f}, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk w;
        w.view.cameraHeading = c.heading;
        w.view.builder = {0, 0.5f, -5};
        w.view.blocks = {{{0, 0.5f, 5}, 1}, {{2, 0.5f, 6}, 2}};
        w.view.hazards = {{c.wallCentre, c.wallHalf}};
        BuilderPilot pilot(3);
        EXPECT_TRUE(w.Run(pilot, 40)) << "stuck at " << w.view.builder.x << "," << w.view.builder.z;
        EXPECT_FALSE(w.touchedDanger);
        // Round the edge, not off at random.
        EXPECT_EQ(pilot.GiveUps(), 0);
    }
}

TEST(BuilderPilot, GivesUpOnABlockThatIsNeverBuiltAndBuildsTheRest) {
    Walk w;
    w.view.builder = {0, 0.5f, 0};
    // The nearest block sits on a ledge the range never reaches; the others are farther away.
    w.view.blocks = {{{1.5f, 3.0f, 0}, 1}, {{-6, 0.5f, 0}, 2}, {{6, 0.5f, 4}, 3}};
    w.unreachable = {1};
    BuilderPilot pilot(11);
    EXPECT_TRUE(w.Run(pilot, 60)) << w.view.blocks.size() << " blocks left";
    // It went there first, then left it.
    EXPECT_NE(pilot.Target(), 1);
}

TEST(BuilderPilot, ABuilderThatCannotMoveIsWalkedOffInAnotherDirection) {
    PilotView view;
    view.builder = {0, 0.5f, 0};
    view.blocks = {{{0, 0.5f, 8}, 1}, {{-8, 0.5f, 0}, 2}};
    BuilderPilot::Settings s;
    BuilderPilot pilot(5, s);
    // The builder stays where it is whatever the drag (a wall in front of it).
    std::optional<Vector3> first = pilot.Steer(view, STEP);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->z, 1.0f, 1e-4f);
    EXPECT_EQ(pilot.Target(), 1);
    float t = 0;
    while (!pilot.Escaping() && t < s.stuckSeconds + 1) {
        pilot.Steer(view, STEP);
        t += STEP;
    }
    ASSERT_TRUE(pilot.Escaping()) << "never noticed it was stuck";
    EXPECT_GE(t, s.stuckSeconds - STEP);
    EXPECT_EQ(pilot.GiveUps(), 1);
    // After the escape it heads for the other block.
    for (float e = 0; e < s.escapeSeconds + 2 * STEP; e += STEP) pilot.Steer(view, STEP);
    EXPECT_EQ(pilot.Target(), 2);
}

TEST(BuilderPilot, NothingLeftMeansStandingStill) {
    PilotView view;
    BuilderPilot pilot;
    EXPECT_FALSE(pilot.Steer(view, STEP));
}
