// Fuzzes the level-archive reader: opening, reading every entry and taking every template.
#include <cstdint>

#include "FuzzKit.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/Prefab.h"

using namespace engine;

// The input is the whole archive, and one that doesn't open ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Env& env = fuzzkit::Setup();
    auto archive = AssetArchive::OpenMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ab",
                                            env.store->Settings(), env.store.get());
    if (!archive) return 0;
    // Held until after Close, so the templates are instantiated once their archive is closed.
    std::vector<std::shared_ptr<Prefab>> taken;
    for (const std::string& entry : archive->Entries()) {
        archive->ReadEntry(entry);
        const std::string suffix = ".prefab.json";
        // The strict size test keeps the subtraction from wrapping and skips an entry that is only
        // the suffix. "Prefab/A.prefab.json" is loaded as "Prefab/A".
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            if (auto p = archive->LoadTemplate(entry.substr(0, entry.size() - suffix.size()))) taken.push_back(p);
    }
    archive->Close();
    for (auto& p : taken)
        if (SceneObject* copy = p->Instantiate(*env.world)) env.world->DestroyImmediate(copy);
    env.world->Step(0.02);
    return 0;
}
