// Submitting a level's blocks for one frame: through the instanced block renderer (one draw per
// 1022 blocks of a mesh and material) against one mesh renderer, and so one draw call, per block.
// 10,000 and 100,000 blocks of one mesh in two materials, measured with the counting renderer (the
// engine's CPU work of a frame without a GPU) and, at 10,000, also with offscreen OpenGL.
// Prints the per-frame time of each way, their ratio and the draw calls, and PASS/FAIL at 10,000
// blocks: the draw count exact, the instanced frame at most a tenth of the per-block one (half with
// OpenGL, where the software rasteriser draws the same pixels either way).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "BenchGame.h"
#include "game/geometry/GpuInstance.h"

using namespace engine;

namespace {

struct Result {
    double secondsPerFrame = 0;
    int drawCalls = 0;
    int instances = 0;
};
std::map<std::string, Result>& Results() {
    static std::map<std::string, Result> r;
    return r;
}

struct BlockLevel {
    BlockLevel(int blocks, bool instanced, bool gl) {
        RendererOptions o;
        o.headless = true;
        o.allowGl = gl;
        o.width = 90;  // a small target keeps the software rasteriser out of the measurement
        o.height = 160;
        renderer = std::make_unique<Renderer>(o);
        world.AddSystem(renderer.get());
        auto* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 60, -120});
        cam->GetTransform().LookAt({0, 0, 0});
        cam->AddComponent<Camera>();
        mats[0] = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Roof");
        mats[1] = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Wall");
        const int side = static_cast<int>(std::ceil(std::sqrt(blocks / 4.0)));
        for (int i = 0; i < blocks; ++i) {
            auto* b = world.CreateObject("b");
            b->GetTransform().SetPosition({float(i % side) - side / 2.0f, float(i / (side * side)), float((i / side) % side) - side / 2.0f});
            const auto& mat = mats[i % 2];
            if (instanced) {
                gpu.Add(cube, mat, b);
            } else {
                b->AddComponent<MeshFilter>()->mesh = cube;
                b->AddComponent<MeshRenderer>()->sharedMaterial = mat;
            }
        }
        this->instanced = instanced;
    }
    ~BlockLevel() { world.RemoveSystem(renderer.get()); }

    void Frame() {
        if (instanced) gpu.Render();  // the level's after-update draw
        renderer->Render();
    }

    World world;
    std::unique_ptr<Renderer> renderer;
    Quillon::Library::GpuInstance gpu;
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive("Cube");
    std::shared_ptr<Material> mats[2];
    bool instanced = false;
};

void Submit(benchmark::State& state, bool instanced, bool gl) {
    const int blocks = static_cast<int>(state.range(0));
    Log::SetConsole(false);
    BlockLevel level(blocks, instanced, gl);
    Log::SetConsole(true);
    if (gl && !level.renderer->HasGl()) {
        state.SkipWithError("no OpenGL context on this machine");
        return;
    }
    level.Frame();  // uploads and shader compilation are not part of a steady frame
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        level.Frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    const RenderStats& s = level.renderer->LastFrame();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    std::string key = std::string(gl ? "gl" : "counting") + "/" + std::to_string(blocks) + "/" +
                      (instanced ? "instanced" : "per-block");
    Results()[key] = {frames ? total / double(frames) : 0, s.drawCalls, s.instances};
}

void BM_InstancedCounting(benchmark::State& s) { Submit(s, true, false); }
void BM_PerBlockCounting(benchmark::State& s) { Submit(s, false, false); }
void BM_InstancedGl(benchmark::State& s) { Submit(s, true, true); }
void BM_PerBlockGl(benchmark::State& s) { Submit(s, false, true); }

BENCHMARK(BM_InstancedCounting)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerBlockCounting)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstancedGl)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerBlockGl)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nSubmission per frame, instanced against one draw per block (two materials):\n");
    bool pass = true;
    for (const char* backend : {"counting", "gl"})
        for (int n : {10000, 100000}) {
            std::string base = std::string(backend) + "/" + std::to_string(n) + "/";
            auto a = Results().find(base + "instanced"), b = Results().find(base + "per-block");
            if (a == Results().end() || b == Results().end() || a->second.secondsPerFrame <= 0) continue;
            int expected = 2 * ((n / 2 + 1021) / 1022);
            std::printf("  %-8s %6d blocks: instanced %9.3f ms (%d draws, expected %d), per block %9.3f ms (%d draws)"
                        "  ratio %.1fx\n",
                        backend, n, a->second.secondsPerFrame * 1e3, a->second.drawCalls, expected,
                        b->second.secondsPerFrame * 1e3, b->second.drawCalls,
                        b->second.secondsPerFrame / a->second.secondsPerFrame);
            if (n != 10000) continue;
            // At 10,000 blocks: exactly one draw per 1,022 blocks of a material, and at least ten
            // times less submission work than a draw per block (the counting renderer); with
            // OpenGL on a software rasteriser the pixels of 10,000 cubes are the same work either
            // way, so there at least half the frame.
            const bool draws = a->second.drawCalls == expected && b->second.drawCalls == n;
            std::printf("%-44s %10d   expected %d (per block %d)  %s\n", (std::string(backend) + " draws at 10k").c_str(),
                        a->second.drawCalls, expected, b->second.drawCalls, draws ? "PASS" : "FAIL");
            pass = draws && pass;
            const double goal = std::string(backend) == "gl" ? 0.5 : 0.1;
            pass = benchgame::Verdict((std::string(backend) + " instanced / per-block time at 10k").c_str(),
                                      a->second.secondsPerFrame / b->second.secondsPerFrame, goal, "x") &&
                   pass;
        }
    benchmark::Shutdown();
    return pass ? 0 : 1;
}
