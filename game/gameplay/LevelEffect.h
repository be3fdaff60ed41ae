// Plays an effect of the level's effect set for a level object. A name the set does not hold gives
// one error naming the effect and the object it was for (the asset to mend), and none.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "game/gameplay/LevelObjectPath.h"
#include "game/services/EasyObjectPool.h"
#include "game/services/EffectManager.h"

inline engine::SceneObject* PlayLevelEffect(const std::string& effect, engine::Vector3 position,
                                            const engine::SceneObject& forObject, const char* what) {
    if (!Quillon::Library::EasyObjectPool::Instance()->HasPools(effect)) {
        engine::Log::Error("{0}: there is no effect {1} for its {2}", LevelObjectPath(forObject), effect, what);
        return nullptr;
    }
    return Quillon::Game::EffectManager::Instance()->PlayEffect(effect, position);
}
