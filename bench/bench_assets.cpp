// Level loading: a generated level of 10,000 blocks in a level archive, opened, parsed, placed in
// the world and registered by its Level (each block's object, transform, mesh, renderer, box
// collider in the physics world, BlockObject, BlockAction with its delayed push, and its slot in the
// level's instanced renderer), against only parsing the same JSON document. Prints both, their
// ratio (the aim is at most 4x) and the memory each block costs as a template and as a placed copy.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/gameplay/Level.h"

// ---------------------------------------------------------------- live heap bytes

namespace {
// Zero-initialized at compile time, so allocations made by static constructors before main are
// counted too, and atomic because operator new and delete can run on more than one thread.
std::atomic<long long> g_liveBytes{0};
}

// Replaces the global operator new for the whole program, so containers, shared pointers and scene
// objects allocated through new are counted; a direct malloc call is not. A request for 0 bytes
// asks for 1, so a null from malloc can only mean failure.
void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Adds the usable size of the block, which may exceed n. Delete subtracts the same measure, so
    // each pair cancels exactly without the size being stored anywhere.
    g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, since the pointer means nothing to malloc_usable_size
    // afterwards.
    g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
// The compiler-supplied size is ignored: the counter went up by the usable size and must come down
// by the same amount.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr int PIECES = 100;
constexpr int BLOCKS_PER_PIECE = 100;
// 100 pieces of 100 blocks make 10,000. LoadLevel checks the registered count against this and
// PrintMemoryPerBlock divides by it, so the generated level must hold exactly this many.
constexpr int BLOCKS = PIECES * BLOCKS_PER_PIECE;

// The world gets the physics system as a raw pointer, so the physics object has to stay alive as
// long as the world steps.
struct Fixture {
    fs::path root;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<AssetStore> store;
    std::string document;  // the level's JSON, as stored in the archive
    const std::string archive = "Standalone/Level/level_001.ab";
};

// Builds the fixture on the first call and returns the same one afterwards. It is never deleted,
// so its world and store last until the process ends. The benchmarks call it before their timed
// loops, which keeps the set-up out of the measurements.
Fixture& Get() {
    static Fixture* f = [] {
        auto* fx = new Fixture();
        Log::SetConsole(false);
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterGameplayComponents();
        fx->root = fs::temp_directory_path() / ("wirebuild-bench-assets-" + std::to_string(::getpid()));
        fs::create_directories(fx->root / "Resources");
        fs::create_directories(fx->root / "data/Standalone/Level");
        fx->world = std::make_unique<World>();
        fx->world->MakeCurrent();
        fx->physics = std::make_unique<PhysicsWorld>();
        fx->world->AddSystem(fx->physics.get());
        AssetSettings s;
        s.workerThreads = 0;
        fx->store = std::make_unique<AssetStore>((fx->root / "Resources").string(), (fx->root / "data").string(), s);
        auto cube = Mesh::CreatePrimitive("Cube");
        // The workshop blocks below use these same mesh and material objects, and the paths they
        // are registered under let the loaded level find them without asset files.
        fx->store->AddBuiltin("Mesh/Cube", cube);
        auto roof = std::make_shared<Material>(nullptr, "Roof");
        auto wall = std::make_shared<Material>(nullptr, "Wall");
        fx->store->AddBuiltin("Material/Roof", roof);
        fx->store->AddBuiltin("Material/Wall", wall);

        // The level controller the blocks find: one cube model, a wireframe material.
        SceneObject* main = fx->world->CreateObject("MainProcess");
        {
            // The batch holds back the creation hooks until its scope closes, so GamePlay's arrays
            // and wireframe material are filled in before its hooks run.
            World::Batch batch(*fx->world);
            SceneObject* model = fx->world->CreateObject("Cube", &main->GetTransform());
            model->SetActive(false);
            model->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            GamePlay* gp = main->AddComponent<GamePlay>();
            gp->arrMeshName = {"Cube"};
            gp->arrModels = {model};
            gp->materialWireframe = std::make_shared<Material>(nullptr, "Wireframe");
        }

        // The level, built in code in a world of its own and written by the archive writer.
        World workshop;
        SceneObject* level = workshop.CreateObject("level_001");
        level->AddComponent<Level>()->lowY = 0.5f;
        for (int p = 0; p < PIECES; ++p) {
            SceneObject* piece = workshop.CreateObject("Piece" + std::to_string(p), &level->GetTransform());
            // Every third piece, from 0 to 99, has the finish effect on: 34 of the 100.
            piece->AddComponent<BlockGroup>()->playFinishEffect = p % 3 == 0;
            for (int b = 0; b < BLOCKS_PER_PIECE; ++b) {
                SceneObject* block = workshop.CreateObject("b" + std::to_string(b), &piece->GetTransform());
                block->SetTag("BlockObject");
                // Each piece is a flat 10 x 10 layer at height p: block 37 of piece 2 stands at
                // (7, 2, 3).
                block->GetTransform().SetLocalPosition({float(b % 10), float(p), float(b / 10)});
                block->AddComponent<MeshFilter>()->SetSharedMesh(cube);
                block->AddComponent<MeshRenderer>()->SetSharedMaterial(b % 2 ? roof : wall);
                block->AddComponent<BoxCollider>()->SetIsTrigger(true);
                block->AddComponent<BlockObject>();
                block->AddComponent<BlockAction>();
            }
        }
        fx->world->MakeCurrent();
        AssetArchiveWriter writer;
        writer.AddPrefab("level_001", *level);
        std::string why;
        if (!writer.Write((fx->root / "data" / fx->archive).string(), &why)) {
            std::fprintf(stderr, "bench_assets: %s\n", why.c_str());
            std::exit(1);
        }
        // Serializes the same tree that went into the archive, so the raw parse works on the same
        // level. This must happen here, while the workshop world that owns the tree still exists.
        fx->document = PrefabWriter::ToText(PrefabWriter::WritePrefab(*level));
        return fx;
    }();
    return *f;
}

// Opens the archive, takes the template, closes, places a copy and registers its blocks, as the
// level controller's load does. The copy is returned for clean-up.
SceneObject* LoadLevel(Fixture& f, std::shared_ptr<Prefab>& keep) {
    // The template goes out through `keep`, so the caller decides when it is released and can do
    // so outside the timed part.
    auto archive = f.store->OpenArchive(f.archive);
    if (!archive) return nullptr;
    keep = archive->LoadTemplate("level_001");
    archive->Close();
    SceneObject* placed = keep ? keep->Instantiate(*f.world) : nullptr;
    Level* level = placed ? placed->GetComponent<Level>() : nullptr;
    if (!level) return placed;
    level->Init();
    // A level that registered too few or too many blocks counts as a failed load, so a partial
    // registration never passes as a fast one.
    if (static_cast<int>(level->mapBlocks().size()) != BLOCKS) return nullptr;
    return placed;
}

void BM_ArchiveOpenParseInstantiate(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        std::shared_ptr<Prefab> prefab;
        SceneObject* placed = LoadLevel(f, prefab);
        if (!placed) {
            state.SkipWithError("the level did not load");
            break;
        }
        // Clean-up is not timed. Each iteration removes its copy and lets go of its template, so
        // the next one starts without a level in the world.
        state.PauseTiming();
        f.world->DestroyImmediate(placed);
        f.world->Step(0.0);
        prefab.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = BLOCKS;
}

void BM_RawJsonParse(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        // The document is also destroyed at the end of each iteration, with the clock running, so
        // this time covers freeing it as well as parsing.
        Json doc = Json::parse(f.document);
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(f.document.size());
}

BENCHMARK(BM_ArchiveOpenParseInstantiate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

// Remembers the mean time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregate rows such as means over repetitions are skipped. The accumulated time is in
        // seconds over all iterations: 0.5 s over 10 iterations stores 0.05. The base class still
        // prints the usual table.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Takes three readings of the live byte counter: before, with the template, and with a placed copy
// too. A template adding 5,000,000 bytes would print as 500 per block. Level::Init is not called,
// so the placed figure leaves out what registration allocates.
void PrintMemoryPerBlock() {
    Fixture& f = Get();
    f.store->ReleaseUnused();
    const long long before = g_liveBytes.load();
    std::shared_ptr<Prefab> prefab;
    {
        // The archive handle goes out of scope before the second reading, while the template stays
        // alive through the third, so the copy's cost is not offset by freeing the template.
        auto archive = f.store->OpenArchive(f.archive);
        prefab = archive ? archive->LoadTemplate("level_001") : nullptr;
    }
    const long long withTemplate = g_liveBytes.load();
    SceneObject* placed = prefab ? prefab->Instantiate(*f.world) : nullptr;
    const long long withCopy = g_liveBytes.load();
    std::printf("memory per block: %.0f bytes as a template, %.0f bytes placed in the world\n",
                double(withTemplate - before) / BLOCKS, double(withCopy - withTemplate) / BLOCKS);
    if (placed) f.world->DestroyImmediate(placed);
    f.world->Step(0.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that did not run, for instance because a command-line filter left it out, reads
    // as 0 here, and the ratio line is then skipped.
    const double load = reporter.seconds["BM_ArchiveOpenParseInstantiate"];
    const double parse = reporter.seconds["BM_RawJsonParse"];
    if (load > 0 && parse > 0)
        std::printf("level of %d blocks: open + parse + place + register %.2f ms, raw JSON parse %.2f ms, ratio %.2fx (aim: at most 4x)\n",
                    BLOCKS, load * 1e3, parse * 1e3, load / parse);
    PrintMemoryPerBlock();
    benchmark::Shutdown();
    return 0;
}
