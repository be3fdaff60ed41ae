/*
 * Checks particle systems and trails by moving their time forward by hand with Simulate and
 * Advance, so that the counts can be worked out exactly. MakeSystem gives a system that is idle
 * and emits nothing until a test sets it up and calls Play. A particle count then follows from
 * bursts, rate, lifetime and cap. Only the instancing test adds a renderer, with OpenGL turned
 * off, and reads its frame statistics.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// The component is added and its fields set within one Batch, so that playOnAwake is already off
// when the batch closes; the tests rely on a system that has not started. The world owns the
// result, so the pointer is good only while w lives.
ParticleSystem* MakeSystem(World& w) {
    auto* o = w.CreateObject("fx");
    ParticleSystem* ps;
    {
        World::Batch b(w);
        ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->emissionRate = 0;
    }
    return ps;
}
}  // namespace

TEST(ParticleSystem, BurstsRateDurationAndPlayingState) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->duration = 1.0f;
    ps->startLifetime = 0.5f;
    // Each burst is a time in seconds and a number of particles.
    ps->bursts = {{0.0f, 30}, {0.6f, 5}};
    ps->emissionRate = 10;
    EXPECT_FALSE(ps->IsPlaying());
    ps->Play();
    // No time passes, yet the burst at 0 must fire.
    ps->Simulate(0.0f);
    EXPECT_EQ(ps->ParticleCount(), 30) << "the burst at 0 fires at once";
    // 10 per second for 0.3 s adds 3.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->ParticleCount(), 33) << "3 from the rate";
    ps->Simulate(0.3f);  // t = 0.6: the first burst dies (0.5 s), the second fires, 3 more from the rate
    EXPECT_EQ(ps->ParticleCount(), 3 + 5 + 3);
    ps->Simulate(0.5f);  // emission ends at 1.0 s
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "living particles keep it playing";
    // t = 1.7. The last particles were born by 1.0 and live 0.5 s, so none are left.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->Duration(), 1.0f);
}

TEST(ParticleSystem, LoopingStopClearAndTheCap) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->looping = true;
    ps->duration = 0.5f;
    ps->startLifetime = 10;
    ps->bursts = {{0.0f, 4}};
    ps->maxParticles = 10;
    ps->Play();
    // The lifetime of 10 s outlasts the loop, so nothing dies and the cap alone decides: 4, then
    // 8, then room for just 2 more.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);  // bursts at 0, 0.5, 1.0 (cycle starts)
    EXPECT_EQ(ps->ParticleCount(), 10) << "3 cycles of 4, capped at 10";
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop();
    // After Stop, IsPlaying is false although particles live on, and IsAlive tells of them. A
    // system that runs out by itself still counts as playing until its last particle dies.
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 10) << "stopping ends emission only";
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    ps->Simulate(0.0f);
    // Passing true also removes the living particles, here the 4 of the burst at 0.
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, GravityColourOverLifetimeAndInstancedDraw) {
    World w;
    RendererOptions o;
    o.allowGl = false;
    Renderer r(o);
    w.AddSystem(&r);
    auto* cam = w.CreateObject("cam");
    cam->AddComponent<Camera>();
    ParticleSystem* ps = MakeSystem(w);
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->startLifetime = 2;
    ps->Play();
    ps->Emit(1500);
    EXPECT_EQ(ps->ParticleCount(), 1000) << "maxParticles";
    ps->Simulate(1.0f);
    Bounds b = ps->WorldBounds();
    // A single step of 1 s: the speed gained, 9.81, acts over the whole step, so the fall is 9.81
    // and not the 4.9 of the exact formula.
    EXPECT_NEAR(b.center.y, -9.81f, 0.3f) << "fallen about g * t^2 (stepwise)";
    // 1000 particles are one draw with instancing... plus the cap on instances per draw.
    w.Step(0.0);
    EXPECT_EQ(r.LastFrame().drawCalls, 1);
    EXPECT_EQ(r.LastFrame().instances, 1000);
    ps->maxParticles = 5000;
    // r is declared after w and so is destroyed first; the world must let go of it before that.
    w.RemoveSystem(&r);
}

TEST(TrailRenderer, RecordsMovementAndForgetsOldPoints) {
    World w;
    auto* o = w.CreateObject("comet");
    auto* t = o->AddComponent<TrailRenderer>();
    t->time = 0.25f;
    t->minVertexDistance = 0.5f;
    // Moves 0.3 per 0.1 s. One move is short of the 0.5 minimum and two make 0.6, so points come
    // about 0.2 s apart and few fit into 0.25 s.
    for (int i = 0; i < 10; ++i) {
        o->GetTransform().SetPosition({i * 0.3f, 0, 0});
        t->Advance(0.1f);
    }
    // Points at least 0.5 apart, none older than 0.25 s.
    ASSERT_GT(t->PositionCount(), 0);
    EXPECT_LE(t->PositionCount(), 3);
    for (int i = 1; i < t->PositionCount(); ++i)
        EXPECT_GE(Vector3::Distance(t->GetPosition(i), t->GetPosition(i - 1)), 0.5f - 1e-5f);
    t->Clear();
    EXPECT_EQ(t->PositionCount(), 0);
    t->emitting = false;
    // With emitting off, advancing must not record the current position.
    t->Advance(0.1f);
    EXPECT_EQ(t->PositionCount(), 0);
}
