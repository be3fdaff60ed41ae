// One queued request of ResourceTool: the store path that also identifies it in the queue, and
// its callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Asset.h"

namespace Quillon::Library {

struct ResourcesTask {
    std::string resourcesName;
    std::function<void()> readyCallback;                                  // when this load starts
    std::function<void(std::shared_ptr<engine::Asset>)> doneCallback;    // the asset, or none
};

}  // namespace Quillon::Library
