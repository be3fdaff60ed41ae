// Fuzzes the prefab reader. Beyond not crashing: whatever it accepts must survive cloning and
// writing, and the written document must read back to itself (a fixed point).
#include <cstdint>
#include <cstdlib>

#include "FuzzKit.h"
#include "FuzzRoundTrip.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/assets/PrefabWriter.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Env& env = fuzzkit::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Prefab> prefab = fuzzkit::ReadPrefab(text, *env.store);
    if (prefab) {
        const Json written = PrefabWriter::WritePrefab(*prefab->Root());
        SceneObject* copy = nullptr;
        {
            // Compared before the copy's creation hooks run (they may change their tree on purpose).
            World::Batch batch(*env.world);
            copy = prefab->Instantiate(*env.world);
            if (!copy || PrefabWriter::WritePrefab(*copy) != written) std::abort();  // cloning changed the tree
        }
        std::shared_ptr<Prefab> again = fuzzkit::ReadPrefab(PrefabWriter::ToText(written), *env.store);
        if (!again || PrefabWriter::WritePrefab(*again->Root()) != written) std::abort();  // not a fixed point
        env.world->DestroyImmediate(copy);
    }
    // The whole document as a scene, straight into the world.
    AssetLoadContext ctx(env.store.get(), "Fuzz", "fuzz.scene.json", env.store->Settings());
    if (std::optional<Json> doc = PrefabReader::Parse(text, ctx)) {
        PrefabReader reader(ctx);
        for (SceneObject* root : reader.Build(*doc, *env.world)) env.world->DestroyImmediate(root);
    }
    env.world->Step(0.02);
    env.store->ReleaseUnused();
    return 0;
}
