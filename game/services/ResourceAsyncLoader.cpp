/*
 * Loads assets through routines that check their request once per frame and then hand the result
 * to a callback. Both Load overloads only start the matching LoadCoroutine on this component.
 */
#include "game/services/ResourceAsyncLoader.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace Quillon::Library {

namespace {
// Without a current store this returns a request already completed with no asset, so the routines
// need no null check: they skip the wait and the callback receives null.
engine::AssetRequestPtr Start(const std::string& path) {
    engine::AssetStore* store = engine::AssetStore::Current();
    if (store) return store->LoadAsync(path);
    auto none = std::make_shared<engine::AssetRequest>(path);
    none->Complete(nullptr);
    return none;
}
}  // namespace

// Parameters are taken by value because the routine uses them after it has been suspended, when a
// caller's strings may be gone.
engine::Routine ResourceAsyncLoader::LoadCoroutine(std::string pSubPath, std::string name, NamedLoadFinished pLoadFinished) {
    engine::AssetRequestPtr request = Start(pSubPath + name);
    while (!request->IsDone()) co_await engine::EndOfFrame{};
    if (pLoadFinished) pLoadFinished(name, request->GetAsset());
    else engine::Log::Error("Fail to load " + pSubPath);
}

void ResourceAsyncLoader::Load(std::string pSubPath, std::string name, NamedLoadFinished pLoadFinished) {
    StartRoutine(LoadCoroutine(std::move(pSubPath), std::move(name), std::move(pLoadFinished)));
}

engine::Routine ResourceAsyncLoader::LoadCoroutine(std::string pPath, LoadFinished pLoadFinished) {
    engine::AssetRequestPtr request = Start(pPath);
    while (!request->IsDone()) co_await engine::EndOfFrame{};
    if (pLoadFinished) pLoadFinished(request->GetAsset());
    else engine::Log::Error("Fail to load " + pPath);
}

void ResourceAsyncLoader::Load(std::string pPath, LoadFinished pLoadFinished) {
    StartRoutine(LoadCoroutine(std::move(pPath), std::move(pLoadFinished)));
}

}  // namespace Quillon::Library
