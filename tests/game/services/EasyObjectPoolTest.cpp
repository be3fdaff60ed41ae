// The pool manager and its pools: taking and giving back, growth and fixed sizes, the cache and
// template roots, configured pools, clearing, and the messages for every misuse.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/services/EasyObjectPool.h"

using namespace engine;
using namespace Quillon::Library;

namespace {

// The pool's name follows directly after the colon and space, so the tests append it to get the
// full message.
const std::string NO_OBJECT = "No object available in pool. Consider setting fixedSize to false.: ";
const std::string INVALID_NAME = "Invalid pool name specified: ";

// Something of the template's own that every clone must carry too.
class Spark : public Component {
public:
    int charge = 0;
    // The field is made known to the engine by name. Tests give each template its own charge and
    // read it from a clone to tell which template the clone came from.
    static void Reflect(TypeBuilder<Spark>& t) { t.Field("charge", &Spark::charge); }
};

// Each test gets a fresh world and log. The manager is reached through its singleton, which comes
// into being on the first pools() call unless the test has placed one itself.
class EasyObjectPoolTest : public ::testing::Test {
protected:
    SceneObject* MakeTemplate(const std::string& name, int charge = 7) {
        SceneObject* o = world.CreateObject(name);
        o->AddComponent<Spark>()->charge = charge;
        return o;
    }
    // Counts the stack entries that belong to one object, so an object pushed twice shows up as 2
    // where the stack's size alone wouldn't say whose entry is extra.
    int StackCount(const std::string& pool, const SceneObject* o) const {
        int n = 0;
        for (const Pool::Entry& e : pools()->GetPool(pool)->availableObjStack) n += &e.object->Owner() == o;
        return n;
    }
    EasyObjectPool* pools() const { return EasyObjectPool::Instance(); }
    // Destruction asked for by ClearPool is checked only after a step, so tests run one before
    // they look for the objects.
    void Frame() { world.Step(1.0 / 30); }

    World world;
    ScopedLogCapture log;
};

TEST_F(EasyObjectPoolTest, RootsAreInactiveChildrenAndTemplatesMoveUnderTheirRoot) {
    EasyObjectPool* p = pools();
    ASSERT_NE(p->poolCacheRoot(), nullptr);
    ASSERT_NE(p->poolFromRoot(), nullptr);
    EXPECT_EQ(p->poolCacheRoot()->Owner().Name(), "PoolCacheRoot");
    EXPECT_EQ(p->poolFromRoot()->Owner().Name(), "PoolFromRoot");
    EXPECT_EQ(p->poolCacheRoot()->Parent(), &p->GetTransform());
    EXPECT_EQ(p->poolFromRoot()->Parent(), &p->GetTransform());
    EXPECT_FALSE(p->poolCacheRoot()->Owner().ActiveSelf());
    EXPECT_FALSE(p->poolFromRoot()->Owner().ActiveSelf());

    SceneObject* tmpl = MakeTemplate("Spark", 42);
    ASSERT_TRUE(p->CreatePools("Sparks", tmpl, 2, false));
    // The pool takes over the object it was given instead of a copy. Under the inactive root the
    // template can't be live in the scene, whatever its own active flag says.
    EXPECT_EQ(tmpl->GetTransform().Parent(), p->poolFromRoot());
    ASSERT_NE(tmpl->GetComponent<PoolObject>(), nullptr) << "the pool adds its membership to the template";
    EXPECT_EQ(tmpl->GetComponent<PoolObject>()->poolName, "Sparks");
    EXPECT_EQ(p->poolCacheRoot()->ChildCount(), 2);
    // Both clones exist before anything is taken. Each rests switched off, marked as pooled and
    // carrying the name that later leads it back to its pool.
    for (Transform* c : p->poolCacheRoot()->Children()) {
        EXPECT_FALSE(c->Owner().ActiveSelf());
        EXPECT_EQ(c->Owner().GetComponent<PoolObject>()->poolName, "Sparks");
        EXPECT_TRUE(c->Owner().GetComponent<PoolObject>()->isPooled);
        EXPECT_EQ(c->Owner().GetComponent<Spark>()->charge, 42);
    }
}

TEST_F(EasyObjectPoolTest, GrowablePoolGrowsByOneAndHandsOutTheLastReturnedFirst) {
    // Size and growth are left at their defaults here: one clone to start with, and growing
    // allowed.
    ASSERT_TRUE(pools()->CreatePools("Sparks", MakeTemplate("Spark")));
    Pool* pool = pools()->GetPool("Sparks");
    EXPECT_EQ(pool->poolSize, 1);

    std::vector<SceneObject*> taken;
    // The first take uses the clone made with the pool. The next two find the stack empty and add
    // one clone each, so poolSize goes from 1 to 3.
    for (int i = 0; i < 3; ++i) taken.push_back(pools()->GetObjectFromPool("Sparks"));
    EXPECT_EQ(std::set<SceneObject*>(taken.begin(), taken.end()).size(), 3u);
    EXPECT_EQ(pool->poolSize, 3);
    for (SceneObject* o : taken) {
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->ActiveSelf());
        // Taking switches the object itself on but leaves it under the inactive root. The caller
        // has to move it elsewhere before it shows or runs.
        EXPECT_FALSE(o->ActiveInHierarchy()) << "still under the cache root, invisible";
        EXPECT_EQ(o->GetTransform().Parent(), pools()->poolCacheRoot());
        EXPECT_FALSE(o->GetComponent<PoolObject>()->isPooled);
        EXPECT_EQ(o->GetComponent<Spark>()->charge, 7);
    }

    // Returned in the order 0, 1, 2, so taken[2] ends on top of the stack and comes out first.
    for (SceneObject* o : taken) pools()->ReturnObjectToPool(o);
    EXPECT_EQ(pool->availableObjStack.size(), 3u);
    for (SceneObject* o : taken) {
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_TRUE(o->GetComponent<PoolObject>()->isPooled);
    }
    EXPECT_EQ(pools()->GetObjectFromPool("Sparks"), taken[2]);
    EXPECT_EQ(pools()->GetObjectFromPool("Sparks"), taken[1]);
    EXPECT_EQ(pool->poolSize, 3) << "no growth while clones rest";
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(EasyObjectPoolTest, FixedPoolRunsOutWithOneError) {
    ASSERT_TRUE(pools()->CreatePools("Two", MakeTemplate("Spark"), 2, true));
    SceneObject* a = pools()->GetObjectFromPool("Two");
    SceneObject* b = pools()->GetObjectFromPool("Two");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A fixed pool doesn't grow: the third take gives null and one error, and poolSize stays at 2.
    // Callers have to expect null here.
    EXPECT_EQ(pools()->GetObjectFromPool("Two"), nullptr);
    EXPECT_TRUE(log->Contains(NO_OBJECT + "Two"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_EQ(pools()->GetPool("Two")->poolSize, 2);

    pools()->ReturnObjectToPool(b);
    // b is the only clone resting, so it must be the one handed out. This overload also sets its
    // position and rotation.
    EXPECT_EQ(pools()->GetObjectFromPool("Two", Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0)), b);
    EXPECT_NEAR(Vector3::Distance(b->GetTransform().Position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(b->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(EasyObjectPoolTest, ReturnsThatMustBeIgnored) {
    ASSERT_TRUE(pools()->CreatePools("Sparks", MakeTemplate("Spark"), 1, false));
    ASSERT_TRUE(pools()->CreatePools("Other", MakeTemplate("Other"), 1, false));
    SceneObject* o = pools()->GetObjectFromPool("Sparks");
    SceneObject* tmpl = pools()->GetPool("Sparks")->poolObjectTemplate;

    pools()->ReturnObjectToPool(o);
    pools()->ReturnObjectToPool(o);
    EXPECT_EQ(StackCount("Sparks", o), 1) << "a double return leaves one entry";
    EXPECT_EQ(pools()->GetPool("Sparks")->availableObjStack.size(), 1u);

    // Into the wrong pool: nothing happens.
    SceneObject* taken = pools()->GetObjectFromPool("Sparks");
    // Calls the pool directly, because the manager would pick the pool by the object's poolName
    // and never reach the wrong one.
    pools()->GetPool("Other")->ReturnObjectToPool(taken->GetComponent<PoolObject>());
    EXPECT_EQ(StackCount("Other", taken), 0);
    EXPECT_TRUE(taken->ActiveSelf());

    // A pool name nobody has.
    taken->GetComponent<PoolObject>()->poolName = "Gone";
    // The manager finds the pool through poolName alone. With no match it leaves the object active
    // and untouched.
    pools()->ReturnObjectToPool(taken);
    EXPECT_TRUE(taken->ActiveSelf());
    // The true name goes back so that the object isn't left pointing at a pool that doesn't exist.
    taken->GetComponent<PoolObject>()->poolName = "Sparks";

    // The template itself is never put on the stack.
    pools()->ReturnObjectToPool(tmpl);
    EXPECT_EQ(StackCount("Sparks", tmpl), 0);
    // The ignored returns up to here are silent; only the object without pool membership below
    // produces a message.
    EXPECT_EQ(log->Count(LogLevel::Warning), 0);

    // Not a pooled object at all.
    SceneObject* stranger = world.CreateObject("Stranger");
    pools()->ReturnObjectToPool(stranger);
    EXPECT_TRUE(log->Contains("Specified object is not a pooled instance: Stranger"));
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->GetTransform().Parent(), nullptr);
}

TEST_F(EasyObjectPoolTest, TakingByBadNamesAndFromPoolsWithoutTemplate) {
    // The requested size of 3 has no effect without a template, since there is nothing to clone
    // and the stack stays empty.
    ASSERT_TRUE(pools()->CreateEmptyPools("Hollow", 3, false));
    ASSERT_TRUE(pools()->CreateEmptyPools("HollowFixed", 3, true));
    EXPECT_TRUE(pools()->GetPool("Hollow")->IsNullPoolObject());
    EXPECT_EQ(pools()->GetPool("Hollow")->availableObjStack.size(), 0u);
    struct Case {
        std::string name;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {INVALID_NAME}},
        {"Nope", {INVALID_NAME + "Nope"}},
        {"Hollow", {"Pool name Hollow is empty, but you try to Instance it!", NO_OBJECT + "Hollow"}},
        {"HollowFixed", {NO_OBJECT + "HollowFixed"}},
    };
    // The growable pool first tries to make a clone, reports the missing template and then reports
    // that it has nothing to give. The fixed pool never tries to grow, so it logs only the second
    // message.
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_EQ(pools()->GetObjectFromPool(c.name), nullptr) << c.name;
        EXPECT_EQ(pools()->GetObjectFromPool(c.name, Vector3(1, 1, 1), Quaternion::Identity()), nullptr) << c.name;
        std::vector<std::string> got;
        for (auto& e : log->Entries()) {
            EXPECT_EQ(e.level, LogLevel::Error) << e.message;
            got.push_back(e.message);
        }
        std::vector<std::string> want;
        // Both overloads were called, so each list is expected twice in a row. For Hollow that
        // makes four entries, and their order counts because whole vectors are compared.
        for (int twice = 0; twice < 2; ++twice) want.insert(want.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST_F(EasyObjectPoolTest, TemplateLessPoolsGiveWayToTemplatesButNotTheOtherWayRound) {
    ASSERT_TRUE(pools()->CreateEmptyPools("Fx", 1, false));
    EXPECT_TRUE(pools()->HasPools("Fx"));
    // A name that is taken refuses an empty pool, whether or not the existing pool has a template.
    EXPECT_FALSE(pools()->CreateEmptyPools("Fx", 1, false));
    SceneObject* first = MakeTemplate("First", 1);
    // The empty pool under this name is replaced, because it has no template that could be lost.
    ASSERT_TRUE(pools()->CreatePools("Fx", first));
    EXPECT_FALSE(pools()->GetPool("Fx")->IsNullPoolObject());
    EXPECT_FALSE(pools()->CreateEmptyPools("Fx", 1, false));
    ASSERT_NE(pools()->GetObjectFromPool("Fx"), nullptr);

    // A second template for the same name is refused and left where it is.
    SceneObject* second = MakeTemplate("Second", 2);
    EXPECT_FALSE(pools()->CreatePools("Fx", second, 4, true));
    // The refusal comes before any change to the object: it isn't moved and gets no PoolObject, so
    // the caller can still use it freely.
    EXPECT_EQ(second->GetTransform().Parent(), nullptr);
    EXPECT_EQ(second->GetComponent<PoolObject>(), nullptr);
    EXPECT_EQ(pools()->GetPool("Fx")->poolObjectTemplate, first);
    // The pool's first clone is already out, so this one is made by growth, and it still comes
    // from the first template.
    EXPECT_EQ(pools()->GetObjectFromPool("Fx")->GetComponent<Spark>()->charge, 1);
}

TEST_F(EasyObjectPoolTest, ConfiguredPoolsAreMadeInListOrderWhenTheManagerIsCreated) {
    SceneObject* a = MakeTemplate("A", 1);
    SceneObject* b = MakeTemplate("B", 2);
    SceneObject* c = MakeTemplate("C", 3);
    EasyObjectPool* placed = nullptr;
    {
        World::Batch batch(world);  // the creation hook runs once the list is set, as in a scene
        placed = world.CreateObject("Managers")->AddComponent<EasyObjectPool>();
        // Two entries share the name Ones on purpose, with different templates, so that the order
        // of creation decides which one remains.
        placed->poolInfo = {{"Ones", a, 2, true}, {"Twos", b, 1, false}, {"Ones", c, 1, true}};
    }
    ASSERT_EQ(EasyObjectPool::Instance(), placed);
    EXPECT_EQ(placed->poolDictionary.size(), 2u);
    // The replaced template a has moved under the root as well, although no pool uses it any more.
    for (SceneObject* t : {a, b, c}) EXPECT_EQ(t->GetTransform().Parent(), placed->poolFromRoot());
    // The later "Ones" replaced the earlier; the earlier pool's two clones rest unused.
    EXPECT_EQ(placed->GetPool("Ones")->poolObjectTemplate, c);
    // 2 clones of a, 1 of b and 1 of c make 4.
    EXPECT_EQ(placed->poolCacheRoot()->ChildCount(), 4);
    EXPECT_EQ(placed->GetObjectFromPool("Ones")->GetComponent<Spark>()->charge, 3);
    // The remaining Ones has a fixed size of 1, so the second take fails even though clones of the
    // replaced pool still rest under the cache root.
    EXPECT_EQ(placed->GetObjectFromPool("Ones"), nullptr);
    EXPECT_EQ(placed->GetObjectFromPool("Twos")->GetComponent<Spark>()->charge, 2);
}

TEST_F(EasyObjectPoolTest, ClearDestroysRestingClonesAndTemplatesButNotHandedOutObjects) {
    SceneObject* tmpl = MakeTemplate("Spark");
    ASSERT_TRUE(pools()->CreatePools("Sparks", tmpl, 3, false));
    SceneObject* out = pools()->GetObjectFromPool("Sparks");
    SceneObject* stage = world.CreateObject("Stage");
    // Moved out of the cache root as a user of the pool would do, which makes it live and leaves 2
    // of the 3 clones resting.
    out->GetTransform().SetParent(&stage->GetTransform());
    ASSERT_TRUE(out->ActiveInHierarchy());
    // The objects are looked up by id later, because a pointer to a destroyed object can't be used
    // to ask whether it still exists.
    InstanceId outId = out->GetInstanceId(), tmplId = tmpl->GetInstanceId();
    std::vector<InstanceId> resting;
    for (Transform* t : pools()->poolCacheRoot()->Children()) resting.push_back(t->Owner().GetInstanceId());
    ASSERT_EQ(resting.size(), 2u);

    pools()->ClearPool();
    // The pools are forgotten at once, while their objects are checked only after the next step.
    EXPECT_FALSE(pools()->HasPools("Sparks"));
    Frame();
    EXPECT_EQ(world.FindObject(tmplId), nullptr);
    for (InstanceId id : resting) EXPECT_EQ(world.FindObject(id), nullptr);
    EXPECT_EQ(pools()->poolCacheRoot()->ChildCount(), 0);
    EXPECT_EQ(pools()->poolFromRoot()->ChildCount(), 0);

    ASSERT_EQ(world.FindObject(outId), out);
    // The object still carries the name Sparks, but with no such pool it stays where it is. After
    // a clear, whoever holds an object has to dispose of it.
    pools()->ReturnObjectToPool(out);
    EXPECT_TRUE(out->ActiveInHierarchy()) << "no pool of its name any more: ignored";
    EXPECT_EQ(out->GetTransform().Parent(), &stage->GetTransform());
    EXPECT_EQ(pools()->GetObjectFromPool("Sparks"), nullptr);
    EXPECT_TRUE(log->Contains(INVALID_NAME + "Sparks"));
}

TEST_F(EasyObjectPoolTest, ACloneDestroyedBehindThePoolsBackIsSkipped) {
    ASSERT_TRUE(pools()->CreatePools("Sparks", MakeTemplate("Spark"), 2, true));
    // The top of the stack is what the next take would hand out. Destroying it directly leaves its
    // entry behind in the stack.
    SceneObject* top = &pools()->GetPool("Sparks")->availableObjStack.back().object->Owner();
    world.DestroyImmediate(top);
    SceneObject* o = pools()->GetObjectFromPool("Sparks");
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetInstanceId(), 0);
    // The pool holds 2 at most: one clone was destroyed and the other is out. The destroyed one is
    // not replaced, so nothing is left to hand out.
    EXPECT_EQ(pools()->GetObjectFromPool("Sparks"), nullptr);
}

}  // namespace
