/*
 * Ties each sound extension to a pair of callbacks in the asset store. The first decodes the raw
 * bytes and reports the decoder's message on failure; the second puts the asset's path on the
 * finished clip.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
void Register(AssetStore& store, const char* extension) {
    std::string ext = extension + 1;  // without the dot, for the decoder
    store.RegisterLoader<AudioClip>(
        extension,
        [ext](std::string& bytes, AssetLoadContext& ctx) -> std::shared_ptr<AudioClip> {
            std::string error;
            auto clip = AudioClip::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ext, &error,
                                          ctx.Settings().audio);
            if (!clip) ctx.Fail(error);
            return clip;
        },
        [](std::shared_ptr<AudioClip>& clip, AssetLoadContext& ctx) -> std::shared_ptr<AudioClip> {
            // A null clip has nothing to name and is passed on as it is.
            if (clip) clip->SetPath(ctx.Path());
            return clip;
        });
    store.SetOptional(extension);
}
}  // namespace

void RegisterAudioLoaders(AssetStore& store) {
    Register(store, ".wav");
    Register(store, ".ogg");
}

}  // namespace engine
