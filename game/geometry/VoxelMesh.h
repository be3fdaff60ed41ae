// One mesh of cubes from a list of voxels: six square faces of edge `unit` per solid voxel, in
// list order; faces between neighbours are kept. The tangent stream carries each vertex's voxel
// centre (x, y, z, 0) so shaders can tell the cubes apart.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "game/geometry/Voxel_t.h"

namespace VoxelSystem {

class VoxelMesh {
public:
    // `useUV`: every vertex takes its voxel's uv; otherwise each face maps the whole texture.
    static std::shared_ptr<engine::Mesh> Build(const std::vector<Voxel_t>& voxels, float unit, bool useUV);

private:
    struct Streams;
    static void CalculatePlane(Streams& s, const Voxel_t& voxel, bool useUV, engine::Vector3 offset,
                               engine::Vector3 right, engine::Vector3 up, engine::Vector3 normal);
};

}  // namespace VoxelSystem
