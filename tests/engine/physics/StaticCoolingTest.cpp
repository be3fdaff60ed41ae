// Statics that have rested a long time can still be moved, removed and replaced: the physics keeps
// noticing them and the bookkeeping stays whole (a level's built blocks are switched off long after
// they were placed, a level is destroyed whole).
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "PhysicsFixture.h"

namespace physics_test {

class StaticCoolingTest : public PhysicsTest {
protected:
    bool HitsAt(float x) {
        RaycastHit hit;
        return physics.Raycast({x, 10, 0}, {0, -1, 0}, hit, 20);
    }
    // A good second of steps with nothing moving.
    void Rest() { Steps(60); }
};

TEST_F(StaticCoolingTest, RestedStaticsCanBeSwitchedOffDestroyedAndReplacedInAnyOrder) {
    // One alone (the last of the hot list when it cools), then a row placed later.
    SceneObject* first = StaticBox("First", {0, 0, 0});
    Rest();
    std::vector<SceneObject*> row;
    for (int i = 1; i <= 4; ++i) {
        row.push_back(StaticBox("Row" + std::to_string(i), {i * 3.0f, 0, 0}));
        Steps(3);
    }
    Rest();
    for (float x : {0.0f, 3.0f, 6.0f, 9.0f, 12.0f}) EXPECT_TRUE(HitsAt(x)) << x;

    // Switched off, destroyed, the first one last.
    row[1]->GetComponent<BoxCollider>()->SetEnabled(false);
    world.DestroyImmediate(row[3]);
    world.DestroyImmediate(first);
    Steps(2);
    EXPECT_FALSE(HitsAt(0));
    EXPECT_FALSE(HitsAt(6));
    EXPECT_FALSE(HitsAt(12));
    EXPECT_TRUE(HitsAt(3));
    EXPECT_TRUE(HitsAt(9));

    // A rested one that moves is still noticed, and new ones join.
    Rest();
    row[0]->GetTransform().SetPosition({20, 0, 0});
    SceneObject* late = StaticBox("Late", {-6, 0, 0});
    Steps(2);
    EXPECT_TRUE(HitsAt(20));
    EXPECT_FALSE(HitsAt(3));
    EXPECT_TRUE(HitsAt(-6));
    world.DestroyImmediate(late);
    world.DestroyImmediate(row[0]);
    world.DestroyImmediate(row[1]);
    world.DestroyImmediate(row[2]);
    Steps(1);
    EXPECT_FALSE(HitsAt(20));
    EXPECT_FALSE(HitsAt(9));
}

}  // namespace physics_test
