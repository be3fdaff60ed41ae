// Playing a pooled particle effect out: the life time taken from the particle durations or forced,
// looping effects, the stop callback and the return to the pool.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "game/services/EasyObjectPool.h"
#include "game/services/PoolObjectParticleExtension.h"

using namespace engine;
using namespace Quillon::Library;

namespace {

class PoolObjectParticleExtensionTest : public ::testing::Test {
protected:
    // A pooled effect: particle effects of the given durations on the root and on a child, one more
    // on an inactive child (never collected), a trail on the root.
    SceneObject* PlayFromPool(std::vector<std::pair<float, bool>> effects) {
        SceneObject* tmpl = world.CreateObject("Burst");
        for (size_t i = 0; i < effects.size(); ++i) {
            // The first effect sits on the root and each later one gets a child of its own, so
            // collecting has to search the whole tree.
            SceneObject* host = i == 0 ? tmpl : world.CreateObject("Part", &tmpl->GetTransform());
            auto* ps = host->AddComponent<ParticleSystem>();
            ps->duration = effects[i].first;
            ps->looping = effects[i].second;
            // Nothing may start by itself, so that what the tests see comes from the extension's
            // Play.
            ps->playOnAwake = false;
        }
        SceneObject* off = world.CreateObject("Off", &tmpl->GetTransform());
        // Far longer than the other durations, so collecting this one by mistake would show at
        // once as a life time of about 30 s.
        off->AddComponent<ParticleSystem>()->duration = 30.0f;
        off->SetActive(false);
        tmpl->AddComponent<TrailRenderer>();
        tmpl->AddComponent<PoolObjectParticleExtension>();
        EasyObjectPool::Instance()->CreatePools("Burst", tmpl);
        SceneObject* fx = EasyObjectPool::Instance()->GetObjectFromPool("Burst");
        // Moved under an active stage, which lets the tests tell an effect that was kept in place
        // from one that went back to the pool.
        fx->GetTransform().SetParent(&stage->GetTransform());
        ext = fx->GetComponent<PoolObjectParticleExtension>();
        // The time is noted inside the step, before Frames adds that step to the clock, so it can
        // read up to one frame early. The tests allow 0.051 s for this.
        ext->OnStopCallback = [this] { stopTimes.push_back(elapsed); };
        return fx;
    }
    void Frames(float seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: 0.2 s is four
        // steps of 0.05.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            world.Step(0.05);
            elapsed += 0.05f;
        }
    }

    World world;
    // Created through the world, so it has to be declared after it.
    SceneObject* stage = world.CreateObject("Stage");
    PoolObjectParticleExtension* ext = nullptr;
    std::vector<float> stopTimes;
    float elapsed = 0;
};

TEST_F(PoolObjectParticleExtensionTest, CollectsTheParticlesOfItsActiveTreeAndRestartsThem) {
    SceneObject* fx = PlayFromPool({{0.5f, false}, {1.2f, false}});
    ASSERT_EQ(ext->particleSystems.size(), 2u) << "the inactive child's effect is left out";
    ASSERT_NE(ext->poolObject, nullptr);
    for (ParticleSystem* ps : ext->particleSystems) {
        ps->Play();
        // Live particles are needed beforehand, or the check that Play clears them would pass
        // without proving anything.
        ps->Emit(5);
    }
    auto* trail = fx->GetComponent<TrailRenderer>();
    // Advancing by zero seconds lays down a trail point without letting time pass; the assert then
    // makes sure there is something to clear.
    trail->Advance(0.0f);
    ASSERT_GT(trail->PositionCount(), 0);

    ext->Play(Vector3(0, 5, 0), false);
    EXPECT_NEAR(fx->GetTransform().Position().y, 5.0f, 1e-5f);
    for (ParticleSystem* ps : ext->particleSystems) {
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_EQ(ps->ParticleCount(), 0) << "cleared before playing";
    }
    EXPECT_EQ(trail->PositionCount(), 0) << "no streak from where it stood before";
    EXPECT_FALSE(ext->isTimeUp);
    EXPECT_FALSE(ext->isLoop);
    EXPECT_NEAR(ext->lifeTime, 1.3f, 1e-5f) << "the longest duration plus 0.1 s";
}

TEST_F(PoolObjectParticleExtensionTest, StopsWhenTheLongestEffectHasRunAndReturnsWhenAsked) {
    struct Case {
        bool autoDestroy;
        bool backInPool;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoDestroy ? "auto-return" : "kept");
        // Each round creates a pool under the same name, so the old one is cleared first, and the
        // clock and the stop list start again.
        EasyObjectPool::Instance()->ClearPool();
        stopTimes.clear();
        elapsed = 0;
        SceneObject* fx = PlayFromPool({{0.5f, false}, {1.2f, false}});
        ext->Play(c.autoDestroy);
        // The longest effect has just run out, but the extra 0.1 s has not, so no stop is expected
        // yet. The next 0.2 s carries the total to 1.4, past the 1.3 s limit.
        Frames(1.2f);
        EXPECT_TRUE(stopTimes.empty());
        Frames(0.2f);
        ASSERT_EQ(stopTimes.size(), 1u);
        EXPECT_NEAR(stopTimes[0], 1.3f, 0.051f);
        EXPECT_TRUE(ext->isTimeUp);
        EXPECT_EQ(!fx->ActiveSelf(), c.backInPool);
        EXPECT_EQ(fx->GetComponent<PoolObject>()->isPooled, c.backInPool);
        if (!c.backInPool) EXPECT_EQ(fx->GetTransform().Parent(), &stage->GetTransform());
        Frames(1.0f);
        EXPECT_EQ(stopTimes.size(), 1u) << "one stop per play";
    }
}

TEST_F(PoolObjectParticleExtensionTest, LoopingEffectsRunUntilALifeTimeIsForced) {
    // A forced time of 2.0 s gets the same 0.1 s added, hence 2.1, whether or not the effect
    // loops. Only a loop that is not forced runs on.
    struct Case {
        bool looping;
        bool forced;
        float stopsAt;  // < 0: never
    } cases[] = {{true, false, -1.0f}, {true, true, 2.1f}, {false, true, 2.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.looping ? "looping" : "once") + (c.forced ? ", forced" : ""));
        EasyObjectPool::Instance()->ClearPool();
        stopTimes.clear();
        elapsed = 0;
        SceneObject* fx = PlayFromPool({{0.5f, false}, {1.0f, c.looping}});
        // Must come before Play, which works out the life time and the loop flag from it.
        if (c.forced) ext->SetForceLifeTime(2.0f);
        ext->Play(true);
        EXPECT_EQ(ext->isLoop, c.looping && !c.forced);
        Frames(4.0f);
        if (c.stopsAt < 0) {
            EXPECT_TRUE(stopTimes.empty());
            EXPECT_TRUE(fx->ActiveInHierarchy());
        } else {
            ASSERT_EQ(stopTimes.size(), 1u);
            EXPECT_NEAR(stopTimes[0], c.stopsAt, 0.051f);
            EXPECT_FALSE(fx->ActiveSelf());
        }
    }
}

TEST_F(PoolObjectParticleExtensionTest, ALifeTimeLeftOverOutlastsShorterEffectsOnReplay) {
    PlayFromPool({{1.0f, false}});
    ext->SetForceLifeTime(5.0f);
    ext->Play(false);
    Frames(1.0f);
    // The forced 5.0 plus 0.1 makes 5.1, and one second of frames leaves 4.1.
    EXPECT_NEAR(ext->lifeTime, 4.1f, 1e-3f);
    ext->isForceLifeTime = false;
    // No longer forced, but the 4.1 s left over is still larger than the 1.0 s duration, so the
    // result is max(4.1, 1.0) + 0.1 = 4.2.
    ext->Play(false);
    EXPECT_NEAR(ext->lifeTime, 4.2f, 1e-3f) << "the maximum is taken over what was left, then 0.1 s added";
    Frames(4.3f);
    // One stop for two plays: the first was replaced before its time was up, so only the second
    // reports.
    ASSERT_EQ(stopTimes.size(), 1u);
    // After a play that ran out the durations decide again.
    ext->Play(false);
    EXPECT_NEAR(ext->lifeTime, 1.1f, 0.06f);
}

TEST_F(PoolObjectParticleExtensionTest, UnplayedExtensionDoesNothing) {
    SceneObject* fx = PlayFromPool({{0.2f, false}});
    // This only marks the effect for return. Without a Play no time runs down, so it neither stops
    // nor leaves the stage.
    ext->AutoDestroy();
    EXPECT_TRUE(ext->isAutoDestroy);
    Frames(1.0f);
    EXPECT_TRUE(stopTimes.empty());
    EXPECT_TRUE(fx->ActiveInHierarchy());
}

}  // namespace
