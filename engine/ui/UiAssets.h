// The UI's kinds of asset for the built-in store: font descriptions (".font.json", a chain of
// fontconfig patterns, see Font.h).
#pragma once

namespace engine {

class AssetStore;

// Registers the UI loaders with the store unless they are there already.
void EnsureUiAssetLoaders(AssetStore& store);

}  // namespace engine
