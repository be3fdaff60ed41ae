// Objects made for a co_await expression (a wait's condition with captured strings or shared
// pointers, the arguments of a child routine) live until the routine resumes and are destroyed
// exactly once, also when the routine is ended while it waits. (Some compilers destroy such
// temporaries twice; the project builds with one that does not, and this test keeps it so.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/World.h"

namespace {

struct Counted {
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    Counted(const Counted& o) : value(o.value) { ++alive; }
    ~Counted() { --alive; }
};

struct Waiter : engine::Component {
    bool ready = false;
    int finished = 0;
    int childSum = 0;

    engine::Routine Child(std::string text, std::shared_ptr<Counted> c, std::function<void(int)> done) {
        co_await engine::NextFrame{};
        done(static_cast<int>(text.size()) + c->value);
    }
    engine::Routine Parent() {
        auto keep = std::make_shared<Counted>(7);
        std::string label(64, 'w');
        co_await engine::WaitUntil{[this, keep, label] { return ready && keep->value == 7 && label.size() == 64; }};
        co_await Child(std::string(40, 'c') + label, std::make_shared<Counted>(3),
                       [this, keep](int v) { childSum += v + keep->value; });
        ++finished;
    }
};

}  // namespace

TEST(RoutineTemporaries, LiveAcrossTheWaitAndDieOnce) {
    Counted::alive = 0;
    {
        engine::World world;
        auto* w = world.CreateObject("waiter")->AddComponent<Waiter>();
        for (int i = 0; i < 4; ++i) w->StartRoutine(w->Parent());
        world.Step(0.1);
        world.Step(0.1);
        EXPECT_EQ(w->finished, 0);
        w->ready = true;
        for (int i = 0; i < 4; ++i) world.Step(0.1);
        EXPECT_EQ(w->finished, 4);
        EXPECT_EQ(w->childSum, 4 * (104 + 3 + 7));
        EXPECT_EQ(Counted::alive, 0);

        // Ended while waiting: the frames go with their owner.
        auto* v = world.CreateObject("ended")->AddComponent<Waiter>();
        for (int i = 0; i < 3; ++i) v->StartRoutine(v->Parent());
        world.Step(0.1);
        EXPECT_EQ(Counted::alive, 3);
        world.DestroyImmediate(&v->Owner());
        EXPECT_EQ(Counted::alive, 0);
    }
    EXPECT_EQ(Counted::alive, 0);
}
