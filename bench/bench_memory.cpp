// Memory per registered block, measured from the heap (malloc's own count, so Bullet's allocations
// are in it): a level of 100,000 real blocks loaded from its archive in slices (PrefabBuild, as
// the game's load routine does) and registered, against the same world without the level. Also split by part, each part added to the
// blocks in turn, to show where the bytes go.
// Goal: at most 1.5 KiB per block all told.
// Run: build/<dir>/bench/bench_memory
#include <cstdio>

#include "BenchGame.h"
#include "engine/assets/PrefabBuild.h"
#include "game/geometry/GpuInstance.h"

using namespace benchgame;

int main() {
    constexpr int BLOCKS = 100000;
    Game game;
    game.MakeLevel(50);  // warm up: registries, shapes, first allocations of every kind
    game.Frame();
    game.DropLevel();
    malloc_trim(0);

    // The level from its archive, placed in slices by PrefabBuild. The archive is written first (its
    // writing uses memory that is given back before measuring).
    TempFolder folder("memory");
    game.UseStore(folder.Path(), 1);
    const std::string archivePath = game.WriteLevelArchive(folder.Path(), "level_memory", BLOCKS);
    malloc_trim(0);
    const long long before = HeapInUse();
    {
        auto archive = game.store->OpenArchive(archivePath);
        auto build = archive ? PrefabBuild::FromArchive(*archive, "level_memory", game.world) : nullptr;
        if (archive) archive->Close();
        while (build && !build->Step(0.010)) {
        }
        game.levelGo = build ? build->Root() : nullptr;
    }
    game.store->FinishAll();  // the document freed on the store's worker
    if (!game.levelGo) {
        std::printf("the level did not load\n");
        return 1;
    }
    const long long built = HeapInUse();
    game.Register();
    const long long registered = HeapInUse();
    game.Frame();  // the first frame: statics into the grid, first draw
    game.Frame();
    const long long after = HeapInUse();
    std::printf("per block: %.0f bytes placed (objects, components, colliders), %.0f bytes registered by Level::Init "
                "(the level's maps and instance slots), %.0f bytes in the first frames (statics placed)\n",
                double(built - before) / BLOCKS, double(registered - built) / BLOCKS, double(after - registered) / BLOCKS);
    const double perBlock = double(after - before) / BLOCKS;

    // Where it goes: the same blocks again, one part at a time (not registered in a level).
    game.DropLevel();
    malloc_trim(0);
    World& w = game.world;
    std::vector<SceneObject*> blocks;
    blocks.reserve(BLOCKS);
    long long at = HeapInUse();
    auto part = [&](const char* name) {
        long long now = HeapInUse();
        std::printf("  %-34s %7.0f bytes\n", name, double(now - at) / BLOCKS);
        at = now;
    };
    SceneObject* root = w.CreateObject("parts");
    std::vector<SceneObject*> pieces;
    for (int p = 0; p < BLOCKS / 1000; ++p) pieces.push_back(w.CreateObject("Piece", &root->GetTransform()));
    at = HeapInUse();
    for (int i = 0; i < BLOCKS; ++i) {
        SceneObject* b = w.CreateObject("b" + std::to_string(i % 1000), &pieces[i / 1000]->GetTransform());
        b->SetTag("BlockObject");
        b->GetTransform().SetPosition(BlockPosition(i));
        blocks.push_back(b);
    }
    part("scene object and transform");
    for (SceneObject* b : blocks) b->AddComponent<MeshFilter>()->SetSharedMesh(game.cube);
    part("mesh filter");
    for (SceneObject* b : blocks) b->AddComponent<MeshRenderer>()->SetSharedMaterial(game.roof);
    part("mesh renderer");
    for (SceneObject* b : blocks) b->AddComponent<BoxCollider>();
    game.Frame();
    part("box collider (in the broadphase)");
    {
        World::Batch batch(w);
        for (SceneObject* b : blocks) b->AddComponent<BlockObject>();
    }
    part("BlockObject");
    {
        World::Batch batch(w);
        for (SceneObject* b : blocks) b->AddComponent<BlockAction>();
    }
    part("BlockAction and DelayPushIncCurrentBlock");
    {
        World::Batch batch(w);
        for (SceneObject* p : pieces) p->AddComponent<BlockGroup>();
    }
    part("the pieces' block maps (BlockGroup)");
    for (SceneObject* b : blocks) game.gamePlay->level = nullptr, b->GetComponent<BlockObject>()->Init();
    {
        Quillon::Library::GpuInstance gpu;
        for (SceneObject* b : blocks) gpu.Add(game.cube, game.wire, b);
        part("instance slot (GpuInstance)");
    }
    at = HeapInUse();
    std::printf("\nmemory per registered block: %.0f bytes (%d blocks, %.1f MiB)\n", perBlock, BLOCKS,
                double(after - before) / (1024.0 * 1024.0));
    w.DestroyImmediate(root);
    const bool pass = Verdict("memory per registered block", perBlock / 1024.0, 1.5, " KiB");
    return pass ? 0 : 1;
}
