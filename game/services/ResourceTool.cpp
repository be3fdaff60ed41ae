/*
 * Serves load requests from one queue on the singleton. LoadAsync appends a request and starts
 * LoadRoutine if none is running; the routine then works from the front until the queue is empty,
 * so one routine serves all waiting requests.
 */
#include "game/services/ResourceTool.h"

#include <algorithm>

namespace Quillon::Library {

void ResourceTool::LoadAsync(const std::string& name, std::function<void()> readyCallback,
                             std::function<void(std::shared_ptr<engine::Asset>)> doneCallback) {
    ResourceTool* tool = Instance();
    const bool queued = std::any_of(tool->listTasks.begin(), tool->listTasks.end(),
                                    [&](const ResourcesTask& t) { return t.resourcesName == name; });
    if (queued) return;  // only the request queued first is answered
    // Queued before the routine is started, since LoadRoutine ends at once on an empty queue.
    tool->listTasks.push_back({name, std::move(readyCallback), std::move(doneCallback)});
    // A routine ended from outside (its object deactivated) must not leave the queue stuck.
    if (tool->isLoading && !tool->Owner().GetWorld().Routines().IsRunning(tool->routine_)) tool->isLoading = false;
    if (!tool->isLoading) tool->routine_ = tool->StartRoutine(tool->LoadRoutine());
}

int32_t ResourceTool::CurrentWaitingCount() { return static_cast<int32_t>(Instance()->listTasks.size()); }

engine::Routine ResourceTool::LoadRoutine() {
    isLoading = true;
    while (!listTasks.empty()) {
        // Copies: a callback may queue more requests.
        std::function<void()> ready = listTasks.front().readyCallback;
        if (ready) ready();
        engine::AssetStore* store = engine::AssetStore::Current();
        // With no store the request stays null, the wait is skipped and the done callback receives
        // null.
        engine::AssetRequestPtr request = store ? store->LoadAsync(listTasks.front().resourcesName) : nullptr;
        while (request && !request->IsDone()) co_await engine::NextFrame{};
        auto done = listTasks.front().doneCallback;
        if (done) done(request ? request->GetAsset() : nullptr);
        // Removed only after the done callback, so a request for the same path made inside that
        // callback still counts as a duplicate and is dropped.
        listTasks.pop_front();
    }
    isLoading = false;
}

}  // namespace Quillon::Library
