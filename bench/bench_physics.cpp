// Physics costs, each against a plain Bullet world doing the same work:
//   - one fixed step with a kinematic body carrying a capsule trigger (the builder's building
//     range) sweeping over 1,000 / 10,000 / 50,000 static unit blocks laid side by side, with the
//     trigger pairs worked out each step; the engine also checks every block's transform for moves;
//   - building the level: adding that many static blocks and taking the first step.
// The plain world is Bullet as usually set up: statics added one by one with addCollisionObject
// (static filter group), every box refreshed every step, the manifolds walked for overlaps.
// Run: build/<dir>/bench/bench_physics   (prints per-step costs and the ratios at the end)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace {

constexpr float STEP = 0.02f;
// The radius is half the height, so the capsule has no straight part: both worlds sweep what
// amounts to a sphere of radius 1.5.
constexpr float RANGE_RADIUS = 1.5f;
constexpr float RANGE_HEIGHT = 3.0f;

// Blocks on a square grid at y = 0.5, touching their neighbours like a model's blocks.
engine::Vector3 BlockPosition(int i, int count) {
    // The side of the smallest square that holds count blocks; the last rows may be left short.
    // For 1,000 blocks, sqrt is 31.6 and side 32, so block 33 lands at x = 1, z = 1.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    return {static_cast<float>(i % side), 0.5f, static_cast<float>(i / side)};
}

// The range's path: a circle over the middle of the grid, one lap in 500 steps.
engine::Vector3 RangePosition(int step, int count) {
    // The circle grows with the grid while a lap stays at 500 steps, so the range moves further
    // per step in a larger level. For 10,000 blocks side is 100 and r is 30, about 0.38 units a
    // step; step 125, a quarter lap, is near (50, 1, 80). At y = 1 the centre runs level with the
    // blocks' top faces.
    const float side = std::ceil(std::sqrt(static_cast<float>(count)));
    const float a = static_cast<float>(step) * 6.2831853f / 500.0f;
    const float r = side * 0.3f;
    return {side * 0.5f + r * std::cos(a), 1.0f, side * 0.5f + r * std::sin(a)};
}

// Keeps a running count of the colliders in the range: enters less leaves. It is right only while
// each enter is matched by one leave.
class RangeCounter : public engine::Component {
public:
    int inside = 0;
    void OnTriggerEnter(engine::Collider&) override { ++inside; }
    void OnTriggerLeave(engine::Collider&) override { --inside; }
};

// ---------------------------------------------------------------- the engine

struct EngineLevel {
    engine::World world;
    engine::PhysicsWorld physics;
    engine::Rigidbody* range = nullptr;
    RangeCounter* counter = nullptr;
    int count;
    int step = 0;
    explicit EngineLevel(int n) : count(n) {
        engine::SceneObject* level = world.CreateObject("level");
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* b = world.CreateObject("block", &level->GetTransform());
            b->GetTransform().SetLocalPosition(BlockPosition(i, n));
            b->AddComponent<engine::BoxCollider>();
        }
        engine::SceneObject* builder = world.CreateObject("builder");
        builder->GetTransform().SetPosition(RangePosition(0, n));
        range = builder->AddComponent<engine::Rigidbody>();
        range->SetIsKinematic(true);
        auto* capsule = builder->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(RANGE_RADIUS);
        capsule->SetHeight(RANGE_HEIGHT);
        capsule->SetIsTrigger(true);
        counter = builder->AddComponent<RangeCounter>();
    }
    // Steps the physics alone, not the whole world, so no frame update is timed. The target is set
    // before the step that is to use it. The constructor placed position 0, hence the increment
    // first.
    void Step() {
        range->MovePosition(RangePosition(++step, count));
        physics.FixedStep(STEP);
    }
};

// ---------------------------------------------------------------- plain Bullet

struct PlainLevel {
    // Bullet's world holds plain pointers to the members above it and owns none of them, so the
    // order of declaration matters: they are built before the world and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape block{btVector3(0.5f, 0.5f, 0.5f)};
    // Bullet's capsule height is the distance between the cap centres, not the total, so both
    // radii come off: 3.0 - 2 * 1.5 = 0.
    btCapsuleShape capsule{RANGE_RADIUS, RANGE_HEIGHT - 2 * RANGE_RADIUS};
    std::vector<std::unique_ptr<btCollisionObject>> blocks;
    btCollisionObject range;
    int count;
    int step = 0;
    int inside = 0;
    explicit PlainLevel(int n) : count(n) {
        // The box takes its margin out of its inner extents, so a block still measures one unit.
        // All the blocks share this one shape.
        block.setMargin(0.04f);
        blocks.reserve(n);
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&block);
            engine::Vector3 p = BlockPosition(i, n);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // The mask is every group but the static one, so touching neighbours form no pairs and
            // only the range can pair with a block.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            blocks.push_back(std::move(o));
        }
        range.setCollisionShape(&capsule);
        // Contacts are still found but nothing is pushed, which makes the range act as a trigger.
        range.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        range.forceActivationState(DISABLE_DEACTIVATION);
        // Placed before it is added, because adding works out the bounds for the broadphase from
        // the current transform.
        Place(0);
        world.addCollisionObject(&range, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    ~PlainLevel() {
        // The blocks and the range are declared after the world and so die before it. They must be
        // taken out here, or the world's destructor would reach freed objects.
        world.removeCollisionObject(&range);
        for (auto& o : blocks) world.removeCollisionObject(o.get());
    }
    void Place(int s) {
        engine::Vector3 p = RangePosition(s, count);
        range.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    void Step() {
        Place(++step);
        // With zero substeps Bullet takes exactly one step of the length given, with no time
        // carried over between calls.
        world.stepSimulation(STEP, 0, STEP);
        int n = 0;
        // A manifold can exist while its pair is only close, with no contacts or with contacts at
        // a positive distance. Only a negative distance is an overlap, and the break counts each
        // manifold once however many points it has.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() < 0) {
                    ++n;
                    break;
                }
        }
        inside = n;
    }
};

// One level per type and size, since the library may call a benchmark several times while it looks
// for an iteration count. The step number carries on from call to call. Building and settling
// happen before the caller's timed loop.
template <typename Level> Level& Shared(int n) {
    static std::map<int, std::unique_ptr<Level>> levels;  // kept for the whole run
    auto& l = levels[n];
    if (!l) {
        l = std::make_unique<Level>(n);
        for (int i = 0; i < 20; ++i) l->Step();  // settle the broadphase
    }
    return *l;
}

void BM_Step_Engine(benchmark::State& state) {
    EngineLevel& level = Shared<EngineLevel>(static_cast<int>(state.range(0)));
    for (auto _ : state) level.Step();
    // The count after the last step, which depends on where on the circle the run stopped.
    // Iteration counts can differ, so the two ways need not show the same number.
    state.counters["inside"] = level.counter->inside;
}
BENCHMARK(BM_Step_Engine)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_Step_PlainBullet(benchmark::State& state) {
    PlainLevel& level = Shared<PlainLevel>(static_cast<int>(state.range(0)));
    for (auto _ : state) level.Step();
    state.counters["inside"] = level.inside;
}
BENCHMARK(BM_Step_PlainBullet)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Times construction and the first step together; tearing the level down is kept out by pausing
// the clock.
template <typename Level> void Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto level = std::make_unique<Level>(n);
        level->Step();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}
void BM_Build_Engine(benchmark::State& state) { Build<EngineLevel>(state); }
void BM_Build_PlainBullet(benchmark::State& state) { Build<PlainLevel>(state); }
// The fixed iteration count adds "/iterations:3" to the reported name, which RatioReporter cuts
// off again.
BENCHMARK(BM_Build_Engine)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Build_PlainBullet)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the time per iteration of every benchmark so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                std::string name = r.benchmark_name();
                // "BM_Build_Engine/1000/iterations:3" becomes "BM_Build_Engine/1000". Without the
                // suffix, find gives npos and the whole name stays.
                name = name.substr(0, name.find("/iterations:"));
                // The accumulated time is in seconds over all iterations: 0.006 s over 3
                // iterations is stored as 2,000,000 ns. A later run of the same name replaces the
                // earlier one.
                nanos[name] = r.real_accumulated_time / static_cast<double>(r.iterations) * 1e9;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // Gives -1 for a benchmark that did not run, for example one filtered out on the command line;
    // main prints a line only when all its values are above zero.
    double Get(const std::string& name) const {
        auto it = nanos.find(name);
        return it == nanos.end() ? -1 : it->second;
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(true, engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n");
    for (const char* way : {"Engine", "PlainBullet"}) {
        const std::string base = std::string("BM_Step_") + way + "/";
        double a = rep.Get(base + "1000"), b = rep.Get(base + "10000"), c = rep.Get(base + "50000");
        if (a > 0 && b > 0 && c > 0)
            std::printf("step %-12s 1k %.2f us, 10k %.2f us, 50k %.2f us; ratio 10k/1k %.2f, 50k/1k %.2f\n", way, a / 1e3,
                        b / 1e3, c / 1e3, b / a, c / a);
    }
    for (const char* n : {"1000", "10000", "50000"}) {
        double e = rep.Get(std::string("BM_Step_Engine/") + n), p = rep.Get(std::string("BM_Step_PlainBullet/") + n);
        if (e > 0 && p > 0) std::printf("step %5s blocks: engine / plain Bullet %.2f\n", n, e / p);
    }
    for (const char* way : {"Engine", "PlainBullet"}) {
        const std::string base = std::string("BM_Build_") + way + "/";
        // Build times cover the whole level, so they are divided by the block count: 3 ms at 1,000
        // blocks is 3 us per block. A growth of 1.00 means the cost rises in line with the number
        // of blocks.
        double a = rep.Get(base + "1000"), c = rep.Get(base + "50000");
        if (a > 0 && c > 0)
            std::printf("build %-12s %.3f us/block at 1k, %.3f us/block at 50k; growth per block 50k/1k %.2f\n", way,
                        a / 1e3 / 1000, c / 1e3 / 50000, (c / 50000) / (a / 1000));
    }
    double be = rep.Get("BM_Build_Engine/50000"), bp = rep.Get("BM_Build_PlainBullet/50000");
    if (be > 0 && bp > 0) std::printf("build 50k blocks: engine / plain Bullet %.2f\n", be / bp);
    benchmark::Shutdown();
    return 0;
}
