// One quad of four vertices p0, p1, p2, p3 drawn as the triangles (p0, p1, p2) and (p2, p1, p3).
// The horizontal quad from a centre and a size lies in the plane y = centre.y, size.x along x
// and size.y along z, wound clockwise seen from above.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "game/geometry/IMesh.h"

namespace Quillon::Library {

class QnQuad : public IMesh {
public:
    static constexpr std::array<int32_t, 6> triangleIndex{0, 1, 2, 2, 1, 3};
    static constexpr std::array<engine::Vector2, 4> uv{engine::Vector2{0, 1}, engine::Vector2{1, 1},
                                                       engine::Vector2{0, 0}, engine::Vector2{1, 0}};

    QnQuad() = default;
    QnQuad(const Vertex& p0, const Vertex& p1, const Vertex& p2, const Vertex& p3) : verts_{p0, p1, p2, p3} {}
    // A horizontal quad; every UV (0, 0). The size's third component isn't used.
    QnQuad(engine::Vector3 center, engine::Vector3 size, engine::Color color);

    void SetDefaultUV();

    Vertex& _p0() { return verts_[0]; }
    Vertex& _p1() { return verts_[1]; }
    Vertex& _p2() { return verts_[2]; }
    Vertex& _p3() { return verts_[3]; }

    int32_t vertexCount() const override { return 4; }
    const Vertex* vertices() const override { return verts_.data(); }
    int32_t trianglesCount() const override { return 6; }
    const int32_t* triangles() const override { return triangleIndex.data(); }

    // A new scene object showing one white quad of `size` (x along x, y along z) with the material.
    static engine::SceneObject* Create(const std::string& name, engine::Vector2 size,
                                       std::shared_ptr<engine::Material> material);

private:
    std::array<Vertex, 4> verts_{};
};

}  // namespace Quillon::Library
