/*
 * Keeps loaded clips in one map by full key, filled by a blocking path (Create and Get through
 * LoadNow) and a queued one (CreateAsync). What counts as cached is the key being present, not the
 * clip being non-null.
 */
#include "game/services/AudioResourcePool.h"

#include "engine/core/Log.h"
#include "game/services/ResourceTool.h"

namespace Quillon::Game {

AudioResourcePool::Clip AudioResourcePool::LoadNow(const std::string& key) {
    Clip clip;
    // The callback writes to a local by reference, which relies on Load calling it before it
    // returns. If no clip comes, null is stored.
    Quillon::Library::ResourceTool::Load<engine::AudioClip>(key, [&clip](Clip c) { clip = std::move(c); });
    dictClips[key] = clip;
    return clip;
}

void AudioResourcePool::Create(const std::string& name, ReadyCallback, DoneCallback doneCallback) {
    const std::string key = RESOURCE_PATH + name;
    auto it = dictClips.find(key);
    Clip clip = it != dictClips.end() ? it->second : LoadNow(key);
    if (doneCallback) doneCallback(clip);
}

void AudioResourcePool::CreateAsync(const std::string& name, ReadyCallback readyCallback, DoneCallback doneCallback) {
    const std::string key = RESOURCE_PATH + name;
    if (auto it = dictClips.find(key); it != dictClips.end()) {
        if (doneCallback) doneCallback(it->second);
        return;
    }
    // The pool may be gone by the time the clip arrives (a test world torn down): check by id.
    engine::InstanceId self = GetInstanceId();
    Quillon::Library::ResourceTool::LoadAsync<engine::AudioClip>(
        key, std::move(readyCallback), [self, key, doneCallback](Clip clip) {
            engine::World* w = engine::World::CurrentOrNull();
            auto* pool = w ? dynamic_cast<AudioResourcePool*>(w->FindComponent(self)) : nullptr;
            if (pool) pool->dictClips[key] = clip;
            // Runs even when the pool is gone, so whatever the callback captures must outlive the
            // load or be checked inside it.
            if (doneCallback) doneCallback(clip);
        });
}

// True also for a name cached as having no clip.
bool AudioResourcePool::Has(const std::string& name) const { return dictClips.count(RESOURCE_PATH + name) != 0; }

AudioResourcePool::Clip AudioResourcePool::Get(const std::string& name) {
    const std::string key = RESOURCE_PATH + name;
    if (auto it = dictClips.find(key); it != dictClips.end()) return it->second;
    engine::Log::Error("'{0}' key is not exists.", key);
    return LoadNow(key);
}

void AudioResourcePool::Release() {
    // Clips that callers still hold stay alive through their shared pointers. Names cached as
    // missing are forgotten too and will be looked up again.
    dictClips.clear();
    engine::World::ReleaseUnusedAssets();
}

}  // namespace Quillon::Game
