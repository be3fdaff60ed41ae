// One triangle (p0, p2, p1 as drawn).
#pragma once

#include <array>

#include "game/geometry/IMesh.h"

namespace Quillon::Library {

// Supplies three vertices and a fixed index list through the primitive interface, so a mesh
// builder can read it like any other shape. The accessors return references into the stored array,
// so edits show at the next rebuild.
class QnTriangle : public IMesh {
public:
    // Swapping the last two corners reverses the winding relative to the constructor's order.
    static constexpr std::array<int32_t, 3> triangleIndex{0, 2, 1};

    QnTriangle() = default;
    QnTriangle(const Vertex& p0, const Vertex& p1, const Vertex& p2) : verts_{p0, p1, p2} {}

    Vertex& _p0() { return verts_[0]; }
    Vertex& _p1() { return verts_[1]; }
    Vertex& _p2() { return verts_[2]; }

    int32_t vertexCount() const override { return 3; }
    const Vertex* vertices() const override { return verts_.data(); }
    int32_t trianglesCount() const override { return 3; }
    const int32_t* triangles() const override { return triangleIndex.data(); }

private:
    std::array<Vertex, 3> verts_{};
};

}  // namespace Quillon::Library
