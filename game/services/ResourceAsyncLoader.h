// One background load of a built-in asset per request, any number at once. The load routine may
// run on the loader (Load) or be awaited inside a routine of the caller's own; either way the
// completion callback has run when the routine ends.
//
//   co_await ResourceAsyncLoader::Instance()->LoadCoroutine("Prefab/Character/PlayerObject",
//       [this](std::shared_ptr<engine::Asset> a) { player = std::dynamic_pointer_cast<engine::Prefab>(a); });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Asset.h"
#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Library {

class ResourceAsyncLoader : public MonoBehaviorSingleton<ResourceAsyncLoader> {
public:
    // (name, asset or none)
    using NamedLoadFinished = std::function<void(const std::string&, std::shared_ptr<engine::Asset>)>;
    // (asset or none)
    using LoadFinished = std::function<void(std::shared_ptr<engine::Asset>)>;

    // Loads pSubPath + name (the folder ends with "/"). Without a callback it logs the error
    // "Fail to load " + pSubPath.
    engine::Routine LoadCoroutine(std::string pSubPath, std::string name, NamedLoadFinished pLoadFinished);
    void Load(std::string pSubPath, std::string name, NamedLoadFinished pLoadFinished);
    // Loads pPath. Without a callback it logs the error "Fail to load " + pPath.
    engine::Routine LoadCoroutine(std::string pPath, LoadFinished pLoadFinished);
    void Load(std::string pPath, LoadFinished pLoadFinished);

    static void Reflect(engine::TypeBuilder<ResourceAsyncLoader>&) {}
};

}  // namespace Quillon::Library
