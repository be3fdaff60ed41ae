// How the level's messages name an object: its path from the level's root, whose name is the
// level asset's ("level_003/Tower/b12"), so a broken block can be found in its file.
#pragma once

#include <string>

#include "engine/scene/SceneObject.h"

inline std::string LevelObjectPath(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().Name() + "/" + path;
    return path;
}
