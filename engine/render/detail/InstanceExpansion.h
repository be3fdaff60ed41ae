// Instanced draws of small meshes turned into one plain draw, for rasterizers that draw every
// instance as a draw of its own. SwiftShader (what Chromium's WebGL draws with on a machine without
// a GPU) does: 700 instances of a quad in one instanced draw cost it about 20 ms a frame, the same
// quads as one mesh well under 1 ms. A level's blocks, their wireframes and the particles are
// hundreds of instances of a few dozen vertices each.
//
// The CPU puts each copy's vertices where the instancing vertex shaders would (the same products of
// the model matrix, the billboard's camera axes and the instance colour), so the rasterizer gets the
// same triangles in the same order; the shader then runs with an identity model matrix and a white
// instance colour, which leave every value as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"

namespace engine {
class Mesh;
}

namespace engine::detail {

// Per vertex of an expanded draw: position 3, normal 3, uv 2, colour 4 (the tangent is a constant:
// no built-in shader reads it).
constexpr int EXPANDED_FLOATS_PER_VERTEX = 12;
// Larger meshes keep instancing: their instances are few, and each draw's cost is then in its pixels.
constexpr int MAX_EXPANDED_MESH_VERTICES = 128;

struct ExpandSource {
    const Matrix4x4* matrices = nullptr;
    const Color* colors = nullptr;  // one per instance, or none (white)
    int count = 0;
    bool billboard = false;  // particles: the quad faces the camera, sized by the matrix's first column
    Vector3 cameraRight, cameraUp;
};

// Whether a draw may be expanded: a mesh small enough, and model matrices whose bottom row is
// 0 0 0 1 (then the shader's w is 1 and the CPU's products are the shader's).
bool CanExpand(const Mesh& mesh, const ExpandSource& source);

// Writes `source.count` copies of the mesh's vertices, copy after copy, into `out` (resized).
void ExpandVertices(const Mesh& mesh, const ExpandSource& source, std::vector<float>& out);

// Indices of `copies` copies of a mesh of `vertexCount` vertices: copy c's indices are the mesh's
// plus c * vertexCount. `out` is resized.
void ExpandIndices(const std::vector<int>& indices, int vertexCount, int copies, std::vector<uint32_t>& out);
void ExpandIndices(const std::vector<uint32_t>& indices, int vertexCount, int copies, std::vector<uint32_t>& out);

}  // namespace engine::detail
