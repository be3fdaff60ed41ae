// Sound clips by name ("Sound/win" -> the asset "Audios/Sound/win"), cached for the rest of the run.
// A name with no clip behind it is cached as none, so it is not looked up again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "game/core/MonoBehaviorSingleton.h"

namespace Quillon::Game {

class AudioResourcePool : public Quillon::Library::MonoBehaviorSingleton<AudioResourcePool> {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using ReadyCallback = std::function<void()>;
    using DoneCallback = std::function<void(Clip)>;

    std::string RESOURCE_PATH = "Audios/";
    // Full key (RESOURCE_PATH + name) -> clip (none for a name with no clip).
    std::unordered_map<std::string, Clip> dictClips;

    // Cached: `doneCallback` now. Otherwise loads now, caches, then `doneCallback`. `readyCallback`
    // is not used. Either callback may be empty.
    void Create(const std::string& name, ReadyCallback readyCallback = nullptr, DoneCallback doneCallback = nullptr);
    // Cached: `doneCallback` now. Otherwise through the background load queue, which calls
    // `readyCallback` when the load starts; the clip arriving replaces whatever was cached meanwhile.
    void CreateAsync(const std::string& name, ReadyCallback readyCallback = nullptr,
                     DoneCallback doneCallback = nullptr);
    bool Has(const std::string& name) const;
    // The cached clip; a miss logs "'<key>' key is not exists.", loads now and caches.
    Clip Get(const std::string& name);
    // Empties the cache and asks the asset system to free what nothing uses any more.
    void Release();

    static void Reflect(engine::TypeBuilder<AudioResourcePool>& t) {
        t.Field("RESOURCE_PATH", &AudioResourcePool::RESOURCE_PATH);
    }

private:
    Clip LoadNow(const std::string& key);
};

}  // namespace Quillon::Game
