// A collider from authored geometry (ground strips, terrain pieces): `vertices` in the object's frame
// and `triangles` (three vertex indices each). With `convex` the hull of the vertices is used, which
// is what a dynamic body needs; otherwise the exact triangles, for static ground and kinematic bodies.
// Without any vertices it has no mesh yet and quietly stays out of physics until SetMesh.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<int>& Triangles() const { return triangles; }
    bool Convex() const { return convex; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    void SetConvex(bool convex);

    ColliderShape LocalShape() const override;

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Base<Collider>()
            .Field("vertices", &MeshCollider::vertices)
            .Field("triangles", &MeshCollider::triangles)
            .Field("convex", &MeshCollider::convex);
    }

private:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool convex = false;
};

}  // namespace engine
