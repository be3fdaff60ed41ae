// Loads typed assets of the built-in store one at a time in the background, in request order:
// a request's ready callback runs when its load starts (after the previous request's done
// callback), its done callback with the asset when it ends. A request for a path already queued is
// dropped, callbacks and all. Load<T> is the synchronous form with the same callback shape.
//
//   ResourceTool::LoadAsync<engine::AudioClip>("Sound/win", nullptr, [](auto clip) { ... });
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/services/ResourcesTask.h"

namespace Quillon::Library {

class ResourceTool : public MonoBehaviorSingleton<ResourceTool> {
public:
    bool isLoading = false;
    // Request order; the first entry is the one being loaded.
    std::deque<ResourcesTask> listTasks;

    // Now: `doneCallback` receives the asset (none when missing or of another type) before this returns.
    template <typename T>
    static void Load(const std::string& name, std::function<void(std::shared_ptr<T>)> doneCallback) {
        engine::AssetStore* store = engine::AssetStore::Current();
        std::shared_ptr<T> asset = store ? store->Load<T>(name) : nullptr;
        if (doneCallback) doneCallback(std::move(asset));
    }

    // Queued: `doneCallback` receives the asset as T (none when missing or of another type).
    template <typename T>
    static void LoadAsync(const std::string& name, std::function<void()> readyCallback,
                          std::function<void(std::shared_ptr<T>)> doneCallback) {
        std::function<void(std::shared_ptr<engine::Asset>)> adapter;
        if (doneCallback)
            adapter = [doneCallback](std::shared_ptr<engine::Asset> a) { doneCallback(std::dynamic_pointer_cast<T>(a)); };
        LoadAsync(name, std::move(readyCallback), std::move(adapter));
    }
    static void LoadAsync(const std::string& name, std::function<void()> readyCallback,
                          std::function<void(std::shared_ptr<engine::Asset>)> doneCallback);

    // Queued requests, the one being loaded included.
    static int32_t CurrentWaitingCount();

    static void Reflect(engine::TypeBuilder<ResourceTool>&) {}

private:
    engine::Routine LoadRoutine();
    engine::RoutineHandle routine_;
};

}  // namespace Quillon::Library
