// The static entry that picks where assets come from. Only the built-in store is available.
#pragma once

#include <string>

#include "game/services/ResourceAsyncLoader.h"

namespace Quillon::Library {

class ResourceLoader {
public:
    enum class LoadMode : int {
        RESOURCES = 0,     // the built-in asset store
        ASSET_BUNDLE = 1,  // not supported: logs an error, loads nothing
    };

    // RESOURCES: runs ResourceAsyncLoader::LoadCoroutine(pSubPath, name, pLoadFinished) on the
    // loader singleton. Any other value does nothing.
    static void LoadFrom(LoadMode pMode, const std::string& pSubPath, const std::string& name,
                         ResourceAsyncLoader::NamedLoadFinished pLoadFinished);
};

}  // namespace Quillon::Library
