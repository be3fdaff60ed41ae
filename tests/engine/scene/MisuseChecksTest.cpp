// Calls that misuse the engine stop a build with the misuse checks on, and the message says what
// to do instead. Release builds leave the checks out (and keep the fail-soft paths, which the
// other scene tests cover), so there these tests are skipped.
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "engine/core/Assert.h"

using scenetest::Probe;

namespace {

class MisuseChecksTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        if (!engine::kDebugChecks)
            GTEST_SKIP() << "the engine's misuse checks are off in this build (configure with "
                            "WIREBUILD_DEBUG_CHECKS=ON, as the debug and asan-ubsan presets do)";
        // The world runs worker threads: the child re-runs the test instead of forking midway.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

engine::Routine Idle() { co_return; }

TEST_F(MisuseChecksTest, AComponentUsedAfterItsObjectIsDestroyedStopsWithTheFix) {
    engine::SceneObject* doomed = Make("doomed");
    Probe* probe = AddProbe(doomed, "probe");
    world.DestroyImmediate(doomed);  // its memory lasts until the end of the frame
    EXPECT_DEATH(probe->StartRoutine(Idle()), "engine misuse: !destroyed_ .*World::FindComponent");
}

TEST_F(MisuseChecksTest, OtherMisusesStopWithWhatToDoInstead) {
    struct Case {
        const char* what;
        std::function<void(MisuseChecksTest&)> misuse;
        const char* message;
    } cases[] = {
        {"a parent under its own child",
         [](MisuseChecksTest& t) {
             engine::SceneObject* parent = t.Make("parent");
             engine::SceneObject* child = t.Make("child", &parent->GetTransform());
             parent->GetTransform().SetParent(&child->GetTransform());
         },
         "move the child out first"},
        {"one component on two objects",
         [](MisuseChecksTest& t) {
             auto probe = std::make_unique<Probe>("shared");
             Probe* raw = probe.get();
             t.Make("first")->AddComponent(std::move(probe));
             t.Make("second")->AddComponent(std::unique_ptr<engine::Component>(raw));
         },
         "a component belongs to one object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.misuse(*this), c.message);
    }
}

}  // namespace
