// Scene singletons (found, created, kept across scene loads, never replaced by a second one) and
// plain singletons.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/core/Singleton.h"

namespace {

// Counts the runs of its creation hook, so a test can tell one creation from two.
class TestAudioManager : public Quillon::Library::MonoBehaviorSingleton<TestAudioManager> {
public:
    int created = 0;

protected:
    void OnCreate() override {
        // The base hook has to run: it is where a manager placed in a scene registers itself as
        // the current instance.
        MonoBehaviorSingleton::OnCreate();
        ++created;
    }
};

// A second type with its own current instance, apart from that of TestAudioManager.
class TestEffectManager : public Quillon::Library::MonoBehaviorSingleton<TestEffectManager> {};

// Each test has its own world, registering one scene that holds nothing and one holding a manager.
class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        world.RegisterScene("Empty", [](engine::World&, engine::Scene&) { return true; });
        world.RegisterScene("WithManager", [](engine::World& w, engine::Scene&) {
            w.CreateObject("Managers")->AddComponent<TestAudioManager>();
            return true;
        });
    }
    engine::World world;
};

TEST_F(SingletonTest, InstanceCreatesANamedObjectOnceAndKeepsItAcrossLoads) {
    ASSERT_EQ(TestAudioManager::GetCurrentInstance(), nullptr);
    TestAudioManager* first = TestAudioManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Owner().Name(), "(singleton)TestAudioManager");
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(TestAudioManager::Instance(), first);
    EXPECT_EQ(TestAudioManager::GetCurrentInstance(), first);
    EXPECT_EQ(world.FindAll<TestAudioManager>().size(), 1u);

    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    // Looks the object up by id before using it again, as the load replaces the scene: the pointer
    // is only good if its owner survived.
    ASSERT_EQ(world.FindObject(first->Owner().GetInstanceId()), &first->Owner());
    EXPECT_EQ(TestAudioManager::Instance(), first);
    // The owner lives in a scene flagged persistent, which is what keeps it through the load.
    EXPECT_TRUE(first->Owner().GetScene()->persistent);
}

TEST_F(SingletonTest, AManagerAlreadyInTheSceneBecomesTheSingletonAndSurvives) {
    ASSERT_TRUE(world.LoadSceneNow("WithManager"));
    TestAudioManager* placed = world.FindFirstActive<TestAudioManager>();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(TestAudioManager::GetCurrentInstance(), placed);  // registered itself when created
    EXPECT_EQ(TestAudioManager::Instance(), placed);
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    EXPECT_EQ(TestAudioManager::Instance(), placed);
    EXPECT_EQ(placed->Owner().Name(), "Managers");
}

TEST_F(SingletonTest, FoundInTheSceneEvenWhenAddedInsideABatch) {
    // Components built inside a batch get their creation hook late; Instance still finds the active one.
    engine::SceneObject* holder = world.CreateObject("Holder");
    TestEffectManager* placed = nullptr;
    {
        engine::World::Batch batch(world);
        placed = holder->AddComponent<TestEffectManager>();
        // The component exists, but its creation hook hasn't run, so it hasn't registered itself
        // yet.
        EXPECT_EQ(TestEffectManager::GetCurrentInstance(), nullptr);
    }
    EXPECT_EQ(TestEffectManager::Instance(), placed);
}

// A second component can be built without error, but Instance keeps returning the first. One is
// left after the load because only the first lives in the persistent scene.
TEST_F(SingletonTest, ASecondManagerDoesNotReplaceTheFirst) {
    TestAudioManager* first = TestAudioManager::Instance();
    engine::SceneObject* other = world.CreateObject("Another");
    TestAudioManager* second = other->AddComponent<TestAudioManager>();
    EXPECT_NE(second, first);
    EXPECT_EQ(TestAudioManager::Instance(), first);
    // The second stays in its scene: the next load removes it.
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    EXPECT_EQ(world.FindAll<TestAudioManager>().size(), 1u);
    EXPECT_EQ(TestAudioManager::Instance(), first);
}

TEST_F(SingletonTest, ADestroyedSingletonIsReplacedOnTheNextRead) {
    TestAudioManager* first = TestAudioManager::Instance();
    // The id is taken before the destruction, since the pointer dangles afterwards. A new id is
    // also better proof of a new object than a new address, which could be reused.
    engine::InstanceId firstId = first->GetInstanceId();
    world.DestroyImmediate(&first->Owner());
    EXPECT_EQ(TestAudioManager::GetCurrentInstance(), nullptr);
    TestAudioManager* again = TestAudioManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceId(), firstId);
    EXPECT_EQ(again->Owner().Name(), "(singleton)TestAudioManager");
}

// The current instance is static and could outlast its world. Ending the inner scope destroys that
// world with its manager, after which the singleton must read as null rather than as a dangling
// pointer, and the next Instance has to build one in the new world.
TEST(SingletonWorldsTest, AManagerOfAWorldThatIsGoneIsNotReturned) {
    {
        engine::World w;
        ASSERT_NE(TestEffectManager::Instance(), nullptr);
    }
    engine::World fresh;
    EXPECT_EQ(TestEffectManager::GetCurrentInstance(), nullptr);
    TestEffectManager* made = TestEffectManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->Owner().GetWorld(), &fresh);
}

struct TestSetting : Quillon::Library::Singleton<TestSetting> {
    int value = 7;
};

TEST(PlainSingletonTest, CreatedOnceOnFirstAccess) {
    TestSetting* a = TestSetting::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 7);
    // Changes the default 7 to 9, so the last check fails if a second access builds a new object.
    a->value = 9;
    EXPECT_EQ(TestSetting::Instance(), a);
    EXPECT_EQ(TestSetting::Instance()->value, 9);
}

}  // namespace
