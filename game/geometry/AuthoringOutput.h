// Writing what the authoring tools build: meshes as ".mesh.json" documents the asset store reads
// back, and object trees as prefabs whose code-made meshes and materials are saved beside them.
#pragma once

#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneObject.h"

class AuthoringOutput {
public:
    // {"positions": [...], "normals": [...], "uvs": [...], "colors": [...], "submeshes": [[...]]}
    static engine::Json MeshToJson(const engine::Mesh& mesh);
    // {"shader": ..., "color": ..., "colors": {...}}
    static engine::Json MaterialToJson(const engine::Material& material);

    // Writes `root` as "<folder>/<name>.prefab.json". Every mesh and material in the tree made in
    // code (without a store path) is written beside it as "<name>_<k>.mesh.json" / ".mat.json" and
    // given the store path "<storeFolder>/<name>_<k>", so the prefab refers to it. False (with an
    // error) when a file cannot be written.
    static bool WritePrefab(engine::SceneObject& root, const std::string& folder, const std::string& storeFolder,
                            const std::string& name);
};
