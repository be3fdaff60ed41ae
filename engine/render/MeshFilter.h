// Holds the mesh its object's mesh renderer draws (shared: meshes are assets).
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;

    static void Reflect(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh); }

    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace engine
