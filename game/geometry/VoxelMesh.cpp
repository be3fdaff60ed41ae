/*
 * Expands each solid voxel into six separate quads, gathered in parallel streams that are moved
 * into one mesh at the end. Every vertex appends one entry to each vertex stream, which keeps
 * positions, normals, uvs and centres aligned by index.
 */
#include "game/geometry/VoxelMesh.h"

namespace VoxelSystem {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

struct VoxelMesh::Streams {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<Vector4> centres;
    std::vector<int> triangles;
};

void VoxelMesh::CalculatePlane(Streams& s, const Voxel_t& voxel, bool useUV, Vector3 offset, Vector3 right, Vector3 up,
                               Vector3 normal) {
    const int base = static_cast<int>(s.vertices.size());
    const Vector3 c = voxel.position + offset;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const float t = static_cast<float>(i), v = static_cast<float>(j);
            s.vertices.push_back(c + right * (t - 0.5f) + up * (v - 0.5f));
            s.normals.push_back(normal);
            s.centres.push_back({voxel.position.x, voxel.position.y, voxel.position.z, 0});
            s.uvs.push_back(useUV ? voxel.uv : Vector2{t, v});
        }
    // The corners run low-low, high-low, low-high, high-high in right and up, so these triangles
    // wind clockwise when right points right and up points up.
    const int tri[6] = {base, base + 2, base + 1, base + 1, base + 2, base + 3};
    s.triangles.insert(s.triangles.end(), tri, tri + 6);
}

std::shared_ptr<engine::Mesh> VoxelMesh::Build(const std::vector<Voxel_t>& voxels, float unit, bool useUV) {
    const Vector3 U{0, unit, 0}, R{unit, 0, 0}, F{0, 0, unit};
    Streams s;
    size_t solid = 0;
    for (const Voxel_t& v : voxels) solid += v.fill != 0 ? 1 : 0;
    // Six faces of four vertices make 24, and six faces of two triangles make 36 indices.
    s.vertices.reserve(solid * 24);
    s.normals.reserve(solid * 24);
    s.uvs.reserve(solid * 24);
    s.centres.reserve(solid * 24);
    s.triangles.reserve(solid * 36);
    for (const Voxel_t& v : voxels) {
        if (v.fill == 0) continue;
        // In each call up x right equals the normal, which keeps the winding facing outwards. A
        // changed axis sign must preserve this.
        CalculatePlane(s, v, useUV, F * -0.5f, R, U, {0, 0, -1});   // back
        CalculatePlane(s, v, useUV, R * 0.5f, F, U, {1, 0, 0});     // right
        CalculatePlane(s, v, useUV, F * 0.5f, R * -1.0f, U, {0, 0, 1});  // front
        CalculatePlane(s, v, useUV, R * -0.5f, F * -1.0f, U, {-1, 0, 0});  // left
        CalculatePlane(s, v, useUV, U * 0.5f, R, F, {0, 1, 0});     // top
        CalculatePlane(s, v, useUV, U * -0.5f, R, F * -1.0f, {0, -1, 0});  // bottom
    }
    auto mesh = std::make_shared<engine::Mesh>("VoxelMesh");
    // 16-bit indices would run out early: 2731 cubes already need 65544 vertices.
    mesh->SetIndexFormat(engine::IndexFormat::UInt32);
    mesh->SetVertices(std::move(s.vertices));
    mesh->SetUVs(std::move(s.uvs));
    mesh->SetNormals(std::move(s.normals));
    // Recalculating tangents after this would destroy the voxel centres.
    mesh->SetTangents(std::move(s.centres));
    mesh->SetTriangles(std::move(s.triangles), 0);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace VoxelSystem
