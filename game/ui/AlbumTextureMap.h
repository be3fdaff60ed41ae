// The album pictures loaded so far, by level index. The level controller owns the map for the whole
// run; the album and the handbook fill it while their cells stream pictures in and empty it when they
// close. A texture taken out of the map stays alive on whatever still shows it.
#pragma once

#include <map>
#include <memory>

#include "engine/render/Texture.h"

namespace Quillon::Library {

using AlbumTextureMap = std::map<int, std::shared_ptr<engine::Texture>>;

// The one map of the run (the level controller's mapAlbumTextures refers to it).
inline AlbumTextureMap& MapAlbumTextures() {
    static AlbumTextureMap map;
    return map;
}

}  // namespace Quillon::Library
