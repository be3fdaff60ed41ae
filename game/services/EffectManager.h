// Plays pooled effects by name. Each effect template is a prefab under "Prefab/Effect/"; its asset
// name is the effect name and the name of its pool in the pool manager. Played effects hang under
// the child "effectRoot" until they go back to their pools. A scene singleton that survives scene
// loads; a level load preloads the effect set, a level unload clears it (Clear).
//
//   EffectManager::Instance()->Preload(EffectManager::EFFECT_PATH, "Effect_Cube");
//   SceneObject* fx = EffectManager::Instance()->PlayEffect("Effect_Cube", blockPosition);
#pragma once

#include <array>
#include <string>

#include "engine/core/Vector.h"
#include "engine/scene/Routine.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/services/EasyObjectPool.h"
#include "game/services/PoolObject.h"
#include "game/services/ReturnToPoolAfterTime.h"

namespace Quillon::Game {

class EffectManager : public Library::MonoBehaviorSingleton<EffectManager> {
public:
    // The folder of the effect templates, and the effect set in the order a level preloads it.
    static constexpr const char* EFFECT_PATH = "Prefab/Effect/";
    static constexpr std::array<const char*, 12> EFFECT_NAMES = {
        "Effect_BP_31_R",  "Effect_Circle",   "Effect_Cube",     "Effect_Quad",
        "Effect_FirstCube", "Effect_Finish01", "Effect_Finish02", "Effect_Finish03",
        "Effect_Finish04", "Effect_Fireworks01", "Effect_Fireworks02", "Effect_Fireworks03"};

    engine::SceneObject* effectRoot = nullptr;  // child "effectRoot"; owned by the scene

    // Loads path + name now, makes an inactive template of it and a pool of one growable clone
    // named `name`. The template, or none when there is no such asset. When the name already has a
    // pool with a template, the new template belongs to no pool (it rests, unused, with the pools'
    // templates until they are cleared).
    engine::SceneObject* Preload(const std::string& path, const std::string& name);
    // The same through the background loader; the pool exists when the routine ends (none is made
    // when nothing loaded). Start it on a component or await it in a routine.
    engine::Routine AsyncPreload(std::string path, std::string name);

    // Takes an object from the pool `name`, puts it under "effectRoot" (this is when it becomes live
    // and its activation hooks run) and then moves it to `position`. None when the pool gives none.
    engine::SceneObject* PlayEffect(const std::string& name, engine::Vector3 position);
    // As PlayEffect; a FollowObject on the effect then follows `parent`.
    engine::SceneObject* PlayEffectAndFollowObject(const std::string& name, engine::Vector3 position,
                                                   engine::SceneObject* parent);

    void ReturnObjectToPool(engine::SceneObject* go);
    void ReturnObjectToPool(Library::PoolObject* po);

    // Gives every played effect back, then destroys every pool with its clones and templates.
    void Clear();

    // Whether a template gets the one-second return timer when a level preloads it: it has no
    // ReturnToPoolAfterTime, and no PoolObjectParticleExtension with a forced life time.
    static bool NeedsReturnTimer(const engine::SceneObject& effectTemplate);
    // Adds a ReturnToPoolAfterTime with `time` to the template and to every clone its pool has made
    // so far (the resting ones), so each played instance goes back `time` seconds after it was taken.
    Library::ReturnToPoolAfterTime* AddReturnTimer(engine::SceneObject* effectTemplate, float time);
    // Preload, then the return timer of 1 s when NeedsReturnTimer: one step of a level's effect-set
    // preload. The template, or none.
    engine::SceneObject* PreloadEffect(const std::string& path, const std::string& name);

    static void Reflect(engine::TypeBuilder<EffectManager>&) {}

protected:
    void OnCreate() override;

private:
    engine::SceneObject* MakeTemplate(const std::shared_ptr<engine::Asset>& asset, const std::string& name);
};

// Registers the pool and effect components with the reflection table, so effect prefabs can name
// them. Called when the effect manager is created; safe to call again.
void RegisterEffectComponents();

}  // namespace Quillon::Game
