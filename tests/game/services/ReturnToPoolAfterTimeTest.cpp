// The return timer: counting from each activation, returning through the pool manager, and never
// returning an object that is not pooled.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/services/EasyObjectPool.h"
#include "game/services/ReturnToPoolAfterTime.h"

using namespace engine;
using namespace Quillon::Library;

namespace {

// Steps a world in 0.05 s frames and follows a pooled object from being taken, through activation,
// to its return by the timer. The timer's count depends on the object being active in the
// hierarchy, so the tests control it by parenting.
void Frames(World& w, float seconds) {
    // The small margin absorbs rounding in the summed float: 0.3 s gives six steps, not a seventh
    // when the sum lands just below 0.3.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) w.Step(0.05);
}

TEST(ReturnToPoolAfterTimeTest, ReturnsEachTakeAfterItsTimeCountedFromActivation) {
    World world;
    SceneObject* tmpl = world.CreateObject("Puff");
    tmpl->AddComponent<ReturnToPoolAfterTime>()->time = 0.5f;
    ASSERT_TRUE(EasyObjectPool::Instance()->CreatePools("Puff", tmpl));
    SceneObject* stage = world.CreateObject("Stage");

    // The second round takes the same object again, as the final pool size of 1 shows, so a
    // counter left over from the first would fail the zero check.
    for (int round = 0; round < 2; ++round) {
        SceneObject* fx = EasyObjectPool::Instance()->GetObjectFromPool("Puff");
        ASSERT_NE(fx, nullptr);
        Frames(world, 0.3f);  // resting under the inactive cache root: not counting
        fx->GetTransform().SetParent(&stage->GetTransform());
        auto* timer = fx->GetComponent<ReturnToPoolAfterTime>();
        EXPECT_TRUE(timer->isPoolObject);
        EXPECT_FLOAT_EQ(timer->t, 0.0f);
        Frames(world, 0.4f);
        EXPECT_TRUE(fx->ActiveInHierarchy()) << "round " << round;
        // 0.4 s and 0.15 s make 0.55 s, just past the 0.5 s limit.
        Frames(world, 0.15f);
        EXPECT_FALSE(fx->ActiveSelf()) << "round " << round;
        EXPECT_TRUE(fx->GetComponent<PoolObject>()->isPooled);
    }
    EXPECT_EQ(EasyObjectPool::Instance()->GetPool("Puff")->poolSize, 1);
}

TEST(ReturnToPoolAfterTimeTest, AnObjectWithoutPoolMembershipIsNeverReturned) {
    World world;
    auto* timer = world.CreateObject("Loose")->AddComponent<ReturnToPoolAfterTime>();
    timer->time = 0.1f;
    Frames(world, 0.5f);
    EXPECT_FALSE(timer->isPoolObject);
    EXPECT_TRUE(timer->Owner().ActiveSelf());
}

}  // namespace
