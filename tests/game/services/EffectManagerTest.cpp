// The effect manager over the pool manager: preloading templates from the store (now and in the
// background), playing under the effect root, the one-second return timer of the effect set, and
// clearing everything at level unload.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/services/EffectManager.h"
#include "game/services/FollowObject.h"
#include "game/services/PoolObjectParticleExtension.h"
#include "game/services/ReturnToPoolAfterTime.h"

using namespace engine;
using namespace Quillon::Library;
using Quillon::Game::EffectManager;

namespace {

namespace fs = std::filesystem;

// Notes where its object stands when it becomes live.
class EnableProbe : public Component {
public:
    std::string parentAtEnable;
    Vector3 positionAtEnable;
    int enables = 0;

protected:
    // Parent and position are recorded inside the hook, since a look afterwards would show only
    // the final state and not the order in which it was reached.
    void OnEnable() override {
        ++enables;
        Transform* p = GetTransform().Parent();
        parentAtEnable = p ? p->Owner().Name() : "";
        positionAtEnable = GetTransform().Position();
    }
};

// Runs a routine of the test.
class Host : public Component {};

class EffectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prefab files name their components by type string, so the types have to be registered
        // before the store reads any of them.
        Quillon::Game::RegisterEffectComponents();
        RegisterComponentType<EnableProbe>();
        // The process id and the test's name keep runs at the same time from deleting each other's
        // files.
        root = fs::temp_directory_path() /
               ("wb-effects-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        Write("Plain", R"([{"type": "EnableProbe"}])");
        Write("Timed", R"([{"type": "ReturnToPoolAfterTime", "time": 0.25}])");
        Write("Particles", R"([{"type": "PoolObjectParticleExtension"}])");
        Write("Forced", R"([{"type": "PoolObjectParticleExtension", "isForceLifeTime": true, "forceLifeTime": 2}])");
        Write("Follower", R"([{"type": "FollowObject", "offset": [0, 1, 0]}])");
        AssetSettings s;
        s.workerThreads = 0;
        store = std::make_unique<AssetStore>((root / "Resources").string(), (root / "data").string(), s);
        world.AddSystem(store.get());
        effects = EffectManager::Instance();
    }
    void TearDown() override {
        // The store is destroyed before the world because it is declared after it, so the world
        // has to let go of its pointer first.
        world.RemoveSystem(store.get());
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& components) {
        // Every effect is written with position (9, 9, 9) and scale 2. A test can then tell a
        // value kept from the prefab from one that was set or reset later.
        fs::path p = root / "Resources" / "Prefab" / "Effect" / (name + ".prefab.json");
        fs::create_directories(p.parent_path());
        std::ofstream(p) << R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": ")" << name
                         << R"(", "position": [9, 9, 9], "scale": [2, 2, 2], "components": )" << components << "}}";
    }
    void Frames(float seconds) {
        // The small slack keeps rounding in the running sum from adding a step: 0.15 s gives 3
        // steps and 0.9 s gives 18.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Step(0.05);
    }
    EasyObjectPool* pools() { return EasyObjectPool::Instance(); }

    World world;
    fs::path root;
    std::unique_ptr<AssetStore> store;
    EffectManager* effects = nullptr;
    ScopedLogCapture log;
};

TEST_F(EffectManagerTest, CreatedWithAnEffectRootAndTheComponentTypesKnown) {
    ASSERT_NE(effects->effectRoot, nullptr);
    EXPECT_EQ(effects->effectRoot->Name(), "effectRoot");
    EXPECT_EQ(effects->effectRoot->GetTransform().Parent(), &effects->GetTransform());
    EXPECT_EQ(EffectManager::Instance(), effects);
    for (const char* type : {"PoolObject", "EasyObjectPool", "ReturnToPoolAfterTime", "PoolObjectParticleExtension",
                             "FollowObject", "EffectManager", "ParticleSystem", "TrailRenderer", "SystemSoundEffect"})
        EXPECT_NE(TypeRegistry::Instance().Find(type), nullptr) << type;
}

TEST_F(EffectManagerTest, PreloadMakesAnInactiveTemplateAndAPoolOfOne) {
    SceneObject* tmpl = effects->Preload(EffectManager::EFFECT_PATH, "Plain");
    // Preload hands back the template and not something to play. The pool takes the asset's name,
    // which is also the name PlayEffect expects.
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->ActiveSelf());
    EXPECT_EQ(tmpl->GetTransform().Parent(), pools()->poolFromRoot());
    Pool* pool = pools()->GetPool("Plain");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->poolObjectTemplate, tmpl);
    EXPECT_EQ(pool->poolSize, 1);
    EXPECT_FALSE(pool->fixedSize);
    // The probe counts each OnEnable, so 0 shows that neither loading nor pooling made the
    // template live for a moment.
    EXPECT_EQ(tmpl->GetComponent<EnableProbe>()->enables, 0) << "a template never runs as a live effect";

    // A second preload of the name: its template belongs to no pool, the first pool stays.
    SceneObject* again = effects->Preload(EffectManager::EFFECT_PATH, "Plain");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, tmpl);
    EXPECT_EQ(pools()->GetPool("Plain")->poolObjectTemplate, tmpl);

    // A missing asset: none, no pool, nothing said.
    log->Clear();
    // Null is the only sign of a missing asset, so callers that need the effect have to check for
    // it.
    EXPECT_EQ(effects->Preload(EffectManager::EFFECT_PATH, "Missing"), nullptr);
    EXPECT_FALSE(pools()->HasPools("Missing"));
    EXPECT_EQ(log->Entries().size(), 0u);
}

TEST_F(EffectManagerTest, PlayReparentsUnderTheEffectRootBeforeMoving) {
    ASSERT_NE(effects->Preload(EffectManager::EFFECT_PATH, "Plain"), nullptr);
    SceneObject* fx = effects->PlayEffect("Plain", Vector3(1, 2, 3));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform().Parent(), &effects->effectRoot->GetTransform());
    EXPECT_TRUE(fx->ActiveInHierarchy());
    EXPECT_NEAR(Vector3::Distance(fx->GetTransform().Position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(fx->GetTransform().LossyScale().x, 2.0f, 1e-5f) << "scale stays as the clone had it";
    auto* probe = fx->GetComponent<EnableProbe>();
    // Taking the clone switches it on under the inactive cache root, which fires no hook. The
    // single OnEnable comes when it moves under the effect root.
    EXPECT_EQ(probe->enables, 1);
    EXPECT_EQ(probe->parentAtEnable, "effectRoot") << "live only once re-parented";
    // An effect component can't rely on its final place in OnEnable, because it still sees the
    // prefab's (9, 9, 9) there.
    EXPECT_NEAR(Vector3::Distance(probe->positionAtEnable, Vector3(9, 9, 9)), 0.0f, 1e-4f)
        << "the position is set after the activation hooks ran";

    EXPECT_EQ(effects->PlayEffect("Unknown", Vector3()), nullptr);
    EXPECT_TRUE(log->Contains("Invalid pool name specified: Unknown"));
}

TEST_F(EffectManagerTest, PlayAndFollowHandsTheTargetToTheFollower) {
    ASSERT_NE(effects->Preload(EffectManager::EFFECT_PATH, "Follower"), nullptr);
    SceneObject* target = world.CreateObject("Builder");
    target->GetTransform().SetPosition({4, 0, -2});
    // The effect starts at the origin. On the next step the follower puts it at the target plus
    // its offset: (4, 0, -2) + (0, 1, 0) = (4, 1, -2).
    SceneObject* fx = effects->PlayEffectAndFollowObject("Follower", Vector3(), target);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetComponent<FollowObject>()->obj, target);
    world.Step(0.05);
    EXPECT_NEAR(Vector3::Distance(fx->GetTransform().Position(), Vector3(4, 1, -2)), 0.0f, 1e-5f);
}

TEST_F(EffectManagerTest, EffectSetPreloadGivesTheReturnTimerOnlyWhereNeeded) {
    // The template must carry a timer if one was added or if it had its own. Timed has false and
    // 0.25 and so still expects one; Forced has false and -1 and expects none.
    struct Case {
        const char* name;
        bool timerAdded;
        float returnsAfter;  // seconds out of the pool; < 0 never by itself
    } cases[] = {
        {"Plain", true, 1.0f},       // nothing of its own: 1 s
        {"Timed", false, 0.25f},     // its own timer is kept
        {"Particles", true, 1.0f},   // a particle extension without forced life time still gets one
        {"Forced", false, -1.0f},    // forced life time: it returns by itself only when played with auto-return
    };
    for (const Case& c : cases) {
        SceneObject* tmpl = effects->PreloadEffect(EffectManager::EFFECT_PATH, c.name);
        ASSERT_NE(tmpl, nullptr) << c.name;
        auto* timer = tmpl->GetComponent<ReturnToPoolAfterTime>();
        EXPECT_EQ(timer != nullptr, c.timerAdded || c.returnsAfter > 0) << c.name;
        if (c.timerAdded) EXPECT_FLOAT_EQ(timer->time, 1.0f) << c.name;
    }
    // A second pass, so that every template is checked before any effect is played.
    for (const Case& c : cases) {
        // The clone made with the pool is the one played first: it carries the timer too.
        SceneObject* fx = effects->PlayEffect(c.name, Vector3());
        ASSERT_NE(fx, nullptr) << c.name;
        // A size still at 1 means that no clone was added for this play. The timer must therefore
        // have been put on the template before the pool made its first clone.
        EXPECT_EQ(pools()->GetPool(c.name)->poolSize, 1) << c.name;
        if (c.returnsAfter < 0) {
            // 3 s is well past the forced life time of 2 s, so an effect that returned by itself
            // would be gone by now.
            Frames(3.0f);
            EXPECT_TRUE(fx->ActiveInHierarchy()) << c.name;
            continue;
        }
        // Checked on both sides of the due time. For 1 s the effect is still out after 0.9 s and
        // back after 1.1 s; for 0.25 s the checks fall at 0.15 s and 0.35 s.
        Frames(c.returnsAfter - 0.1f);
        EXPECT_TRUE(fx->ActiveInHierarchy()) << c.name << " still out";
        Frames(0.2f);
        EXPECT_FALSE(fx->ActiveSelf()) << c.name << " returned";
        EXPECT_EQ(fx->GetTransform().Parent(), pools()->poolCacheRoot()) << c.name;
        EXPECT_EQ(effects->PlayEffect(c.name, Vector3()), fx) << c.name << ": the warm clone again";
        // Without the reset the elapsed time of the first play would still count, and the reused
        // clone would go back almost at once.
        EXPECT_FLOAT_EQ(fx->GetComponent<ReturnToPoolAfterTime>()->t, 0.0f) << "reset on activation";
    }
}

TEST_F(EffectManagerTest, ClearReturnsPlayedEffectsThenForgetsEveryPool) {
    for (const char* n : {"Plain", "Timed"}) ASSERT_NE(effects->Preload(EffectManager::EFFECT_PATH, n), nullptr);
    SceneObject* a = effects->PlayEffect("Plain", Vector3());
    // The first play empties the pool, so this one makes it grow. Clear then has two effects of
    // the same name to collect.
    SceneObject* b = effects->PlayEffect("Plain", Vector3());
    InstanceId aId = a->GetInstanceId(), bId = b->GetInstanceId();
    // A child of the effect root without pool membership, to show what Clear does with objects
    // that aren't its own.
    SceneObject* stray = world.CreateObject("Stray", &effects->effectRoot->GetTransform());

    // The order inside Clear matters. Clearing the pools destroys only resting clones, so played
    // effects must be returned first or they would outlive their pools.
    effects->Clear();
    EXPECT_TRUE(log->Contains("Specified object is not a pooled instance: Stray"));
    EXPECT_FALSE(pools()->HasPools("Plain"));
    EXPECT_FALSE(pools()->HasPools("Timed"));
    // The destroyed clones are looked for only after a step, by the ids saved above.
    world.Step(0.05);
    EXPECT_EQ(world.FindObject(aId), nullptr) << "returned, then destroyed with the resting clones";
    EXPECT_EQ(world.FindObject(bId), nullptr);
    EXPECT_EQ(pools()->poolCacheRoot()->ChildCount(), 0);
    EXPECT_EQ(pools()->poolFromRoot()->ChildCount(), 0);
    EXPECT_EQ(stray->GetTransform().Parent(), &effects->effectRoot->GetTransform()) << "not pooled: it stays";

    // Clear leaves the manager usable: playing a forgotten name just gives null, and a new preload
    // brings the effect back.
    EXPECT_EQ(effects->PlayEffect("Plain", Vector3()), nullptr) << "unknown until the next level preloads it";
    ASSERT_NE(effects->Preload(EffectManager::EFFECT_PATH, "Plain"), nullptr);
    EXPECT_NE(effects->PlayEffect("Plain", Vector3()), nullptr);
}

TEST_F(EffectManagerTest, AsyncPreloadHasThePoolReadyWhenItEnds) {
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    // missingPool starts as true, so a false at the end can only have come from the routine
    // itself.
    bool ended = false, poolAtEnd = false, missingPool = true;
    // The routine reads its captures through this lambda object every time it resumes, so the
    // lambda has to stay alive as a named local until the routine has ended. A temporary would be
    // gone after the first suspension.
    auto run = [&]() -> Routine {
        co_await effects->AsyncPreload(EffectManager::EFFECT_PATH, "Plain");
        poolAtEnd = pools()->HasPools("Plain");
        co_await effects->AsyncPreload(EffectManager::EFFECT_PATH, "Missing");
        missingPool = pools()->HasPools("Missing");
        ended = true;
    };
    host->StartRoutine(run());
    EXPECT_FALSE(pools()->HasPools("Plain")) << "not before the store has finished the load";
    // At most 20 steps, so a load that never ends fails at the next check instead of looping
    // forever.
    for (int i = 0; i < 20 && !ended; ++i) world.Step(0.05);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(poolAtEnd);
    // A missing asset doesn't stop the routine: the wait still ends, and no pool is made.
    EXPECT_FALSE(missingPool);
    Pool* pool = pools()->GetPool("Plain");
    ASSERT_NE(pool->poolObjectTemplate, nullptr);
    EXPECT_FALSE(pool->poolObjectTemplate->ActiveSelf());
    EXPECT_EQ(pool->availableObjStack.size(), 1u);
}

TEST_F(EffectManagerTest, ConfiguredPoolsReadFromADocument) {
    fs::path p = root / "Resources" / "Prefab" / "Pools.prefab.json";
    std::ofstream(p) << R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "Pools",
        "components": [{"type": "EasyObjectPool", "poolInfo": [
            {"poolName": "Dust", "template": {"object": "Dust"}, "poolSize": 3, "fixedSize": true}]}],
        "children": [{"name": "Dust", "components": [{"type": "EnableProbe"}]}]}})";
    auto prefab = store->Load<Prefab>("Prefab/Pools");
    ASSERT_NE(prefab, nullptr);
    // The list names its template by the child object Dust. Instantiating runs the manager's
    // creation hook with the list already filled, so the pool exists as soon as this returns.
    SceneObject* placed = prefab->Instantiate(world);
    auto* pool = placed->GetComponent<EasyObjectPool>();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(EasyObjectPool::Instance(), pool);
    Pool* dust = pool->GetPool("Dust");
    ASSERT_NE(dust, nullptr);
    // Dust began as a direct child of the placed object. The pool has moved it under PoolFromRoot,
    // so it is found by that path.
    EXPECT_EQ(dust->poolObjectTemplate, &placed->GetTransform().Find("PoolFromRoot/Dust")->Owner());
    EXPECT_EQ(dust->availableObjStack.size(), 3u);
    EXPECT_TRUE(dust->fixedSize);

    // A list entry of the wrong shape fails the document with one error.
    std::ofstream(root / "Resources" / "Prefab" / "BadPools.prefab.json")
        << R"({"root": {"name": "Bad", "components": [{"type": "EasyObjectPool", "poolInfo": [{"poolSize": "many"}]}]}})";
    log->Clear();
    EXPECT_EQ(store->Load<Prefab>("Prefab/BadPools"), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

}  // namespace
