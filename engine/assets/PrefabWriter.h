// Writes scene-object trees as prefab or scene documents (the format PrefabReader.h describes), so
// tools can make prefabs and level archives from code. What the reader reads, the writer writes back
// the same: reading, cloning and writing agree.
//
// Values equal to the component's default (a fresh component of its type) are left out, and so are
// a default name, tag, layer, active flag and placement. References to objects and components
// outside the written tree are written as null. Assets are written as their store path; an asset
// made in code without a path is written as null.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class PrefabWriter {
public:
    // {"format": "wirebuild-prefab", "version": 1, "root": {...}}
    static Json WritePrefab(const SceneObject& root);
    // {"format": "wirebuild-scene", "version": 1, "roots": [...]}
    static Json WriteScene(const std::vector<const SceneObject*>& roots);
    // Indented text with short lists and small objects on one line, so documents read well and diff
    // line by line. Ends with a newline.
    static std::string ToText(const Json& doc);
};

}  // namespace engine
