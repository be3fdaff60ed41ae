/*
 * Holds the colour-indexed tables and hands out entries with range checks. Instance keeps one
 * component cached along with its id, and finds or creates another when that one is gone from the
 * world.
 */
#include "game/data/GameStaticData.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/data/LevelColorProperties.h"

GameStaticData* GameStaticData::Instance() {
    engine::World& world = engine::World::Current();
    // The pointer alone could outlive its component, so it is trusted only while the world still
    // returns the same object for the remembered id.
    if (_instance && world.FindComponent(_instanceId) == _instance) return _instance;
    GameStaticData* found = world.FindFirstActive<GameStaticData>();
    if (!found) found = world.CreateObject("GameStaticData")->AddComponent<GameStaticData>();
    _instance = found;
    _instanceId = found->GetInstanceId();
    world.SurviveSceneLoads(&found->Owner());
    return _instance;
}

void GameStaticData::OnDestroy() {
    // Destroying a second copy must not clear the cache of the one in use.
    if (_instance == this) {
        _instance = nullptr;
        _instanceId = 0;
    }
}

std::shared_ptr<engine::Material> GameStaticData::GetMaterial(int color) const {
    // An empty slot inside the range also returns null, but logs no error.
    if (color < 0 || color >= GetColorCount()) {
        engine::Log::Error("GameStaticData has no material {0} (it holds {1})", color, GetColorCount());
        return nullptr;
    }
    return arrBlockMaterial[color];
}

engine::Color GameStaticData::GetColor(int color) const {
    if (color < 0 || color >= static_cast<int>(arrBlockColor.size())) {
        engine::Log::Error("GameStaticData has no colour {0}", color);
        return engine::Color::White();
    }
    return arrBlockColor[color];
}

engine::SceneObject* GameStaticData::GetBlockGo(int index) const {
    // Unlike the material and colour lookups, an index out of range is not logged.
    if (index < 0 || index >= static_cast<int>(arrBlockGo.size())) return nullptr;
    return arrBlockGo[index];
}

void GameStaticData::SetColors(int colors) {
    // resize takes an unsigned count, so a negative number would turn into a huge one.
    if (colors < 0) colors = 0;
    arrBlockMaterial.resize(colors);
    arrBlockColor.resize(colors, engine::Color::White());
    arrBlockGo.resize(colors, nullptr);
}

void GameStaticData::UpdateColor() {
    // Rebuilt from scratch, so the colours end up as many as the materials and share their
    // indices; colours set by hand are lost.
    arrBlockColor.clear();
    for (auto& m : arrBlockMaterial)
        arrBlockColor.push_back(m ? m->GetColor(Quillon::Library::COLOR_UP) : engine::Color::White());
}
