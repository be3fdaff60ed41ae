// How the level's messages name an object: its path from the level's root, named as the level
// asset is ("level_003/Tower/b12"), so a broken block can be found in its file.
#pragma once

#include <string>

#include "engine/scene/SceneObject.h"
#include "game/gameplay/Level.h"

inline std::string LevelObjectPath(const engine::SceneObject& object) {
    auto nameOf = [](const engine::SceneObject& o) {
        const Level* level = o.GetComponent<Level>();
        return level && !level->AssetName().empty() ? level->AssetName() : o.Name();
    };
    std::string path = nameOf(object);
    for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = nameOf(t->Owner()) + "/" + path;
    return path;
}
