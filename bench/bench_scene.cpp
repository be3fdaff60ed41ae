// Scene costs per object, each against a second way of doing the same work:
//   - frame-update dispatch: a world of 100,000 objects with one updating component each, stepped
//     one frame, against a plain loop over a contiguous array doing the same per-object work;
//   - world matrices: 100,100 transforms three levels deep (100 roots x 10 arms x 99 blocks), read
//     through the engine's cached LocalToWorldMatrix after every root moved, against a recursive
//     computation up the parent chain without any cache.
// Run: build/<dir>/bench/bench_scene   (prints ns per object and the ratios at the end)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/scene/World.h"

namespace {

constexpr int OBJECTS = 100000;
constexpr float FRAME = 1.0f / 30.0f;

// The per-object work of both dispatch variants: turn an angle and wrap it.
struct SpinState {
    float angle = 0;
    float speed = 90;
};
inline void Spin(SpinState& s, float dt) {
    s.angle += s.speed * dt;
    if (s.angle >= 360.0f) s.angle -= 360.0f;
}

class Spinner : public engine::Component {
public:
    SpinState state;

protected:
    void OnUpdate() override { Spin(state, FRAME); }
};

struct DispatchScene {
    engine::World world;
    std::vector<Spinner*> spinners;
    DispatchScene() {
        world.GetClock().fixedDeltaTime = 1000.0f;  // no fixed steps: measure the frame update
        spinners.reserve(OBJECTS);
        for (int i = 0; i < OBJECTS; ++i) {
            engine::SceneObject* o = world.CreateObject("spinner");
            auto* s = o->AddComponent<Spinner>();
            s->state.speed = 10.0f + static_cast<float>(i % 97);
            spinners.push_back(s);
        }
        world.Step(FRAME);  // first frame: every component's start hook
    }
};

DispatchScene& Dispatch() {
    static DispatchScene* scene = new DispatchScene();  // kept for the whole run
    return *scene;
}

void BM_FrameUpdate_World(benchmark::State& state) {
    DispatchScene& scene = Dispatch();
    for (auto _ : state) scene.world.Step(FRAME);
    benchmark::DoNotOptimize(scene.spinners.back()->state.angle);
    state.counters["objects"] = benchmark::Counter(static_cast<double>(OBJECTS), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FrameUpdate_World)->Unit(benchmark::kMillisecond);

void BM_FrameUpdate_PlainArray(benchmark::State& state) {
    std::vector<SpinState> states(OBJECTS);
    for (int i = 0; i < OBJECTS; ++i) states[i].speed = 10.0f + static_cast<float>(i % 97);
    for (auto _ : state) {
        for (SpinState& s : states) Spin(s, FRAME);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(states.back().angle);
    state.counters["objects"] = benchmark::Counter(static_cast<double>(OBJECTS), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FrameUpdate_PlainArray)->Unit(benchmark::kMillisecond);

// 100 roots, each with 10 arms, each arm with 99 leaves: 100 + 1,000 + 99,000 = 100,100 transforms,
// three levels deep like a level's model pieces and their blocks.
struct HierarchyScene {
    engine::World world;
    std::vector<engine::Transform*> roots, all;
    HierarchyScene() {
        all.reserve(OBJECTS + 200);
        for (int r = 0; r < 100; ++r) {
            engine::SceneObject* root = world.CreateObject("root");
            root->GetTransform().SetLocalPosition({static_cast<float>(r), 0, 0});
            root->GetTransform().SetLocalEulerAngles({0, static_cast<float>(r * 7), 0});
            roots.push_back(&root->GetTransform());
            all.push_back(&root->GetTransform());
            for (int a = 0; a < 10; ++a) {
                engine::SceneObject* arm = world.CreateObject("arm", &root->GetTransform());
                arm->GetTransform().SetLocalPosition({0, static_cast<float>(a), 1});
                arm->GetTransform().SetLocalScale({1, 1.5f, 1});
                all.push_back(&arm->GetTransform());
                for (int l = 0; l < 99; ++l) {
                    engine::SceneObject* leaf = world.CreateObject("block", &arm->GetTransform());
                    leaf->GetTransform().SetLocalPosition({static_cast<float>(l % 10), 0, static_cast<float>(l / 10)});
                    leaf->GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(l)});
                    all.push_back(&leaf->GetTransform());
                }
            }
        }
    }
};

HierarchyScene& Hierarchy() {
    static HierarchyScene* scene = new HierarchyScene();
    return *scene;
}

// The second way: rebuild every matrix from the transform's own TRS and its parent chain, with no cache.
engine::Matrix4x4 UncachedWorld(const engine::Transform& t) {
    engine::Matrix4x4 local = engine::Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    return t.Parent() ? UncachedWorld(*t.Parent()) * local : local;
}

void BM_WorldMatrix_Cached(benchmark::State& state) {
    HierarchyScene& scene = Hierarchy();
    float x = 0;
    for (auto _ : state) {
        // Every root moves, so every cached matrix below is recomputed once.
        x += 0.001f;
        for (engine::Transform* r : scene.roots) r->SetLocalPosition({r->LocalPosition().x, x, 0});
        float sum = 0;
        for (engine::Transform* t : scene.all) sum += t->LocalToWorldMatrix().m[12];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["objects"] = benchmark::Counter(static_cast<double>(scene.all.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WorldMatrix_Cached)->Unit(benchmark::kMillisecond);

void BM_WorldMatrix_RecursiveUncached(benchmark::State& state) {
    HierarchyScene& scene = Hierarchy();
    for (auto _ : state) {
        float sum = 0;
        for (engine::Transform* t : scene.all) sum += UncachedWorld(*t).m[12];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["objects"] = benchmark::Counter(static_cast<double>(scene.all.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WorldMatrix_RecursiveUncached)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every benchmark so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                nanos[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const RatioReporter& rep, const char* what, const std::string& a, const std::string& b, double perA,
                double perB) {
    auto ia = rep.nanos.find(a), ib = rep.nanos.find(b);
    if (ia == rep.nanos.end() || ib == rep.nanos.end() || ib->second <= 0) return;
    std::printf("%-15s %s %.2f ns/object, %s %.2f ns/object, ratio %.2f\n", what, a.c_str(), ia->second / perA, b.c_str(),
                ib->second / perB, (ia->second / perA) / (ib->second / perB));
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(true, engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double transforms = static_cast<double>(Hierarchy().all.size());
    PrintRatio(reporter, "frame update:", "BM_FrameUpdate_World", "BM_FrameUpdate_PlainArray", OBJECTS, OBJECTS);
    PrintRatio(reporter, "world matrix:", "BM_WorldMatrix_Cached", "BM_WorldMatrix_RecursiveUncached", transforms,
               transforms);
    benchmark::Shutdown();
    return 0;
}
