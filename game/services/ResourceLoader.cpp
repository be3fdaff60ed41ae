/*
 * Routes a request by mode: RESOURCES goes to the background loader, whose callback delivers the
 * asset, while ASSET_BUNDLE ends in an error log and its callback is never run.
 */
#include "game/services/ResourceLoader.h"

#include "engine/core/Log.h"

namespace Quillon::Library {

void ResourceLoader::LoadFrom(LoadMode pMode, const std::string& pSubPath, const std::string& name,
                              ResourceAsyncLoader::NamedLoadFinished pLoadFinished) {
    switch (pMode) {
        case LoadMode::RESOURCES:
            ResourceAsyncLoader::Instance()->Load(pSubPath, name, std::move(pLoadFinished));
            return;
        case LoadMode::ASSET_BUNDLE:
            engine::Log::Error("[ResourceLoader] Loading from an asset bundle is not implemented: {0}{1}", pSubPath, name);
            return;
    }
}

}  // namespace Quillon::Library
