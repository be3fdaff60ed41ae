// The world's scenes: registered builders, loading one in place of the others, the persistent scene.
#include "engine/scene/World.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Replaces the loaded scenes with a named one. Requests are either stored by LoadScene and picked
// up by RunPendingSceneLoad, or carried out at once by LoadSceneNow. Both ways unload first, then
// make the new scene active and build it.
void World::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

void World::SetSceneSource(SceneBuilder source) { sceneSource_ = std::move(source); }

// Holds one name: a later call replaces an earlier one, and an empty name cancels the request.
void World::LoadScene(const std::string& name) { pendingScene_ = name; }

const std::string& World::ActiveSceneName() const { return active_->name; }

// Roots are gathered first because destroying them changes roots_, then destroyed last to first.
// The scenes go after their objects, which point at them; active_ must be set again afterwards.
void World::UnloadScenes() {
    std::vector<SceneObject*> doomed;
    for (SceneObject* r : roots_)
        if (r->scene_ != persistent_) doomed.push_back(r);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DestroyImmediate(*it);
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() != persistent_; }),
                  scenes_.end());
}

bool World::BuildScene(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it != sceneBuilders_.end()) return it->second(*this, *active_);
    if (sceneSource_) return sceneSource_(*this, *active_);
    return false;
}

bool World::LoadSceneNow(const std::string& name) {
    // Checked before unloading, so an unknown name leaves the current scenes as they are.
    if (!sceneBuilders_.count(name) && !sceneSource_) {
        Log::Error("Scene '{0}' couldn't be loaded because it is not known", name);
        return false;
    }
    UnloadScenes();
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = nextSceneHandle_++;
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    // On failure the old scenes are already gone and the new one stays active with whatever was
    // built.
    if (!BuildScene(name)) {
        Log::Error("Scene '{0}' couldn't be loaded", name);
        return false;
    }
    // Released only after building, so assets the new scene shares with the old one are still
    // referenced.
    ReleaseUnusedAssets();
    return true;
}

void World::RunPendingSceneLoad() {
    if (pendingScene_.empty()) return;
    std::string name;
    // Emptied before loading, so a LoadScene call made during the build is kept for the next run.
    name.swap(pendingScene_);
    LoadSceneNow(name);
}

}  // namespace engine
