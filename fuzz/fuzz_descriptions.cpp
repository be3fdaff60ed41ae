// Fuzzes the font, material and mesh descriptions through the asset store's own loaders (the
// first byte picks the kind), over a small content folder so materials can name pictures.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzRoundTrip.h"
#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/ui/UiAssets.h"

using namespace engine;

namespace {
struct Env {
    std::unique_ptr<World> world;
    std::unique_ptr<AssetStore> store;
};

// Runs its lambda once; every later input gets the same world and store.
Env& Setup() {
    static Env& env = *[] {
        auto* e = new Env();  // never torn down (cached assets outlive the engine's statics)
        const auto root = std::filesystem::temp_directory_path() / ("wirebuild-fuzz-desc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Texture");
        // A 1x1 picture a material may name.
        static const unsigned char PNG[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
            0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
            0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
            0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        // The temporary stream closes at the end of the statement, so the picture is complete on
        // disk before the store is made.
        std::ofstream(root / "Texture/Dot.png", std::ios::binary).write(reinterpret_cast<const char*>(PNG), sizeof PNG);
        e->world = std::make_unique<World>();
        AssetSettings s;
        s.workerThreads = 0;
        e->store = std::make_unique<AssetStore>(root.string(), root.string(), s);
        // The fuzz target looks its loaders up in the store and aborts when one is missing, so
        // they have to be registered here.
        RegisterRenderAssetKinds(*e->store);
        EnsureUiAssetLoaders(*e->store);
        return e;
    }();
    return env;
}
}  // namespace

// A first byte of 7 picks 7 % 3 = 1, the material; the remaining bytes are the document, which may
// be empty. An input without that first byte is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    if (size < 1) return 0;
    Env& env = Setup();
    static const char* KINDS[] = {".font.json", ".mat.json", ".mesh.json"};
    const char* extension = KINDS[data[0] % 3];
    const AssetLoader* loader = nullptr;
    for (const AssetLoader& l : env.store->Loaders())
        if (l.extension == extension) loader = &l;
    // No input can cause this: a missing loader means the setup is wrong, and returning quietly
    // would leave that kind untested.
    if (!loader) std::abort();
    AssetLoadContext ctx(env.store.get(), "Fuzz/Doc", std::string("fuzz") + extension, env.store->Settings());
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // Loading has two optional stages. Without a decode stage, finish receives the raw bytes as a
    // shared string; after a failed decode it isn't called.
    std::shared_ptr<void> decoded = loader->decode ? loader->decode(bytes, ctx) : std::make_shared<std::string>(bytes);
    if (!ctx.Failed() && loader->finish) loader->finish(decoded, ctx);
    // Keeps assets loaded for one input, such as a material's picture, from piling up over a long
    // run.
    env.store->ReleaseUnused();
    return 0;
}
