// Sound clips in the asset store: "Audios/Sound/win" finds Audios/Sound/win.wav or .ogg. The audio
// service registers these with the store it finds (AssetStore::Current()) when it is created and,
// should the store come later, at its first frame.
#pragma once

namespace engine {

class AssetStore;

// Registers ".wav" and ".ogg" (decoded on the store's worker threads) with `store`.
void RegisterAudioLoaders(AssetStore& store);

}  // namespace engine
