// The game's level machinery for benchmarks, with the real components: a world with physics and
// the counting renderer (no GPU needed), the level controller GamePlay with one cube model and the
// wireframe material, and levels of blocks exactly as a level template places them: a Level root,
// pieces (BlockGroup) and blocks each made of a scene object with its transform, a mesh filter, a
// mesh renderer with its real material, a box collider, BlockObject and BlockAction (which adds
// DelayPushIncCurrentBlock), registered by Level::Init in the level's maps and instanced renderer.
#pragma once

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/assets/detail/TemplateSpace.h"
#include "engine/core/Log.h"
#include "engine/core/SmallObjects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameplayRegistration.h"
#include "game/gameplay/Level.h"

namespace benchgame {

using namespace engine;

// Bytes in use on the heap now: malloc's own count (everything, Bullet's allocations included)
// less the free slots the engine's small-object pool keeps in its slabs.
inline long long HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks) + static_cast<long long>(m.hblkhd) -
           static_cast<long long>(SmallObjects::FreeBytes());
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Prints a benchmark's verdict in one line the README quotes.
inline bool Verdict(const char* what, double value, double goal, const char* unit) {
    const bool pass = value <= goal;
    std::printf("%-44s %10.2f%s  goal <= %.2f%s  %s\n", what, value, unit, goal, unit, pass ? "PASS" : "FAIL");
    return pass;
}

// Where block i of a level of `count` stands: pieces of up to 1,000 blocks side by side, each a
// 10 x 10 x 10 cube of touching unit blocks.
inline Vector3 BlockPosition(int i) {
    const int piece = i / 1000, k = i % 1000;
    const int px = piece % 10, pz = piece / 10;
    return {float(px * 11 + k % 10), 0.5f + float(k / 100), float(pz * 11 + (k / 10) % 10)};
}

// A folder for a benchmark's files, removed with everything in it when the benchmark ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& what)
        : root_(std::filesystem::temp_directory_path() / ("wirebuild-bench-" + what + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path Path() const { return root_; }

private:
    std::filesystem::path root_;
};

class Game {
public:
    // `drawn`: the renderer draws with OpenGL offscreen at the phone's 720x1280 (the counting
    // renderer when no context can be made).
    explicit Game(bool physics = true, bool renderer = true, bool drawn = false) {
        Log::SetConsole(true, LogLevel::Warning);
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterGameplayComponents();
        world.GetClock().fixedDeltaTime = 0.02f;
        if (physics) {
            physics_ = std::make_unique<PhysicsWorld>();
            world.AddSystem(physics_.get());
        }
        if (renderer) {
            RendererOptions o;
            o.allowGl = drawn;
            o.headless = true;
            renderer_ = std::make_unique<Renderer>(o);
            world.AddSystem(renderer_.get());
        }
        SceneObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        // Over the whole of the largest level (10 x 10 pieces of 11 units), the first piece in view.
        cam->GetTransform().SetPosition({55, 160, -100});
        cam->GetTransform().LookAt({55, 0, 55});
        cam->AddComponent<Camera>();

        cube = Mesh::CreatePrimitive("Cube");
        wire = std::make_shared<Material>(Shader::Find("Wirebuild/Wireframe"), "Wireframe");
        roof = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Roof");
        wall = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Wall");
        SceneObject* main = world.CreateObject("MainProcess");
        {
            World::Batch batch(world);
            SceneObject* models = world.CreateObject("Models", &main->GetTransform());
            models->SetActive(false);
            models->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            gamePlay = main->AddComponent<GamePlay>();
            gamePlay->arrMeshName = {"Cube"};
            gamePlay->arrModels = {models};
            gamePlay->arrBlockEffect = {"Effect_Cube"};
            gamePlay->materialWireframe = wire;
        }
        world.Step(0.0);
    }
    ~Game() {
        DropLevel();
        if (store) world.RemoveSystem(store.get());
        if (renderer_) world.RemoveSystem(renderer_.get());
        if (physics_) world.RemoveSystem(physics_.get());
    }

    // Builds a level of `count` blocks in code, all creation hooks after the whole tree exists (as
    // a template is placed), then registers it with Level::Init as the load routine does.
    Level* MakeLevel(int count) {
        BuildLevel(count);
        return Register();
    }
    // The same without registering it.
    void BuildLevel(int count) {
        DropLevel();
        {
            World::Batch batch(world);
            levelGo = world.CreateObject("level_bench");
            levelGo->AddComponent<Level>()->lowY = 0.5f;
            SceneObject* piece = nullptr;
            for (int i = 0; i < count; ++i) {
                if (i % 1000 == 0) {
                    piece = world.CreateObject("Piece" + std::to_string(i / 1000), &levelGo->GetTransform());
                    piece->AddComponent<BlockGroup>();
                }
                AddBlock(piece, i);
            }
        }
    }
    SceneObject* AddBlock(SceneObject* piece, int i) {
        SceneObject* b = world.CreateObject("b" + std::to_string(i % 1000), &piece->GetTransform());
        b->SetTag("BlockObject");
        b->GetTransform().SetPosition(BlockPosition(i));
        b->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        b->AddComponent<MeshRenderer>()->SetSharedMaterial(i % 2 ? roof : wall);
        b->AddComponent<BoxCollider>();
        b->AddComponent<BlockObject>();
        b->AddComponent<BlockAction>();
        return b;
    }
    // A level template of `count` blocks, built in the template space (no creation hooks run
    // there) and written as the level compiler writes it: one archive holding "<name>.prefab.json".
    // The document's size in bytes goes to `documentBytes`.
    std::string WriteLevelArchive(const std::filesystem::path& dataRoot, const std::string& name, int count,
                                  size_t* documentBytes = nullptr) {
        auto space = Prefab::Space();
        World& w = space->GetWorld();
        SceneObject* root = w.CreateObject(name);
        root->AddComponent<Level>()->lowY = 0.5f;
        SceneObject* piece = nullptr;
        for (int i = 0; i < count; ++i) {
            if (i % 1000 == 0) {
                piece = w.CreateObject("Piece" + std::to_string(i / 1000), &root->GetTransform());
                piece->AddComponent<BlockGroup>();
            }
            SceneObject* b = w.CreateObject("b" + std::to_string(i % 1000), &piece->GetTransform());
            b->SetTag("BlockObject");
            b->GetTransform().SetPosition(BlockPosition(i));
            b->AddComponent<MeshFilter>()->SetSharedMesh(cube);
            b->AddComponent<MeshRenderer>()->SetSharedMaterial(i % 2 ? roof : wall);
            b->AddComponent<BoxCollider>();
            b->AddComponent<BlockObject>();
            b->AddComponent<BlockAction>();
        }
        auto keep = Prefab::Adopt(space, root);  // frees the tree when done
        const std::string text = PrefabWriter::ToText(PrefabWriter::WritePrefab(*root));
        if (documentBytes) *documentBytes = text.size();
        AssetArchiveWriter writer;
        writer.Add(name + ".prefab.json", text);
        const std::filesystem::path file = dataRoot / "Standalone" / "Level" / (name + ".ab");
        std::filesystem::create_directories(file.parent_path());
        std::string why;
        if (!writer.Write(file.string(), &why)) std::fprintf(stderr, "the level archive was not written: %s\n", why.c_str());
        return "Standalone/Level/" + name + ".ab";
    }

    // An asset store on the data folder `dataRoot`, holding the level's mesh and materials under
    // the paths the archive names.
    void UseStore(const std::filesystem::path& dataRoot, int workerThreads = 1) {
        if (store) world.RemoveSystem(store.get());
        AssetSettings settings;
        settings.workerThreads = workerThreads;
        store = std::make_unique<AssetStore>((dataRoot / "Resources").string(), dataRoot.string(), settings);
        store->AddBuiltin("Mesh/Cube", cube);
        store->AddBuiltin("Material/Roof", roof);
        store->AddBuiltin("Material/Wall", wall);
        world.AddSystem(store.get());
    }

    Level* Register() {
        gamePlay->levelGo = levelGo;
        gamePlay->level = levelGo->GetComponent<Level>();
        gamePlay->level->Init();
        return gamePlay->level;
    }
    // As the controller's unload: the level goes, and its pieces' entries with it.
    void DropLevel() {
        if (!levelGo) return;
        gamePlay->level = nullptr;
        gamePlay->levelGo = nullptr;
        gamePlay->mapBlockIDToBlockGroup.clear();
        world.DestroyImmediate(levelGo);
        levelGo = nullptr;
        world.Step(0.0);
    }

    // One frame of the game at 30 frames a second (one or two fixed steps).
    void Frame() { world.Step(1.0 / 30.0); }
    Renderer* GetRenderer() { return renderer_.get(); }
    PhysicsWorld* Physics() { return physics_.get(); }

    World world;
    std::unique_ptr<AssetStore> store;
    GamePlay* gamePlay = nullptr;
    SceneObject* levelGo = nullptr;
    std::shared_ptr<Mesh> cube;
    std::shared_ptr<Material> wire, roof, wall;

private:
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace benchgame
