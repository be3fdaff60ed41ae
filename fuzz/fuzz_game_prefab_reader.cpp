// Fuzzes the prefab reader through the game's real component registry (every component type the
// game's documents can name, engine and game alike) over the shipped assets, so fields may name
// real meshes, materials, fonts and sounds. Whatever it accepts must write a document that reads
// back to itself (a fixed point), and a copy must write the same as its template.
#include <cstdint>
#include <cstdlib>

#include "FuzzRoundTrip.h"
#include "engine/anim/Anim.h"
#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/ui/UiAssets.h"
#include "engine/ui/UiComponents.h"
#include "game/GameSetup.h"

using namespace engine;

namespace {
struct Env {
    std::unique_ptr<World> world;
    std::unique_ptr<AssetStore> store;
};

Env& Setup() {
    static Env& env = *[] {
        auto* e = new Env();  // never torn down: templates must not outlive the engine's statics
        fuzzkit::Quiet();
        e->world = std::make_unique<World>();
        AssetSettings s;
        s.workerThreads = 0;
        s.document.maxObjects = 20000;
        s.document.maxDepth = 64;
        const std::string assets = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        e->store = std::make_unique<AssetStore>(assets + "/Resources", assets + "/data", s);
        RegisterRenderAssetKinds(*e->store);
        EnsureUiAssetLoaders(*e->store);
        RegisterAudioLoaders(*e->store);
        RegisterAnimationAssetKinds(*e->store);
        RegisterRenderComponents();
        RegisterUiComponents();
        RegisterPhysicsComponents();
        RegisterAudioComponents();
        RegisterAnimationComponents();
        Wirebuild::RegisterGameComponents();
        return e;
    }();
    return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Env& env = Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Prefab> prefab = fuzzkit::ReadPrefab(text, *env.store);
    if (prefab) {
        const Json written = PrefabWriter::WritePrefab(*prefab->Root());
        const std::string first = PrefabWriter::ToText(written);
        std::shared_ptr<Prefab> again = fuzzkit::ReadPrefab(first, *env.store);
        if (!again) {
            std::fprintf(stderr, "what the writer wrote does not read:\n%s\n", first.c_str());
            std::abort();
        }
        fuzzkit::RequireFixedPoint(first, PrefabWriter::ToText(PrefabWriter::WritePrefab(*again->Root())), "the prefab");
        // A copy, compared before its creation hooks run (they may change their tree on purpose).
        SceneObject* copy = nullptr;
        {
            World::Batch batch(*env.world);
            copy = prefab->Instantiate(*env.world);
            if (!copy) std::abort();
            fuzzkit::RequireFixedPoint(first, PrefabWriter::ToText(PrefabWriter::WritePrefab(*copy)), "a copy of the prefab");
        }
        env.world->DestroyImmediate(copy);
    }
    env.store->ReleaseUnused();
    return 0;
}
