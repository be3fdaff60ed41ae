// Turns a triangle mesh into surface voxels: every cell of a regular grid over the mesh's bounds
// that a triangle touches becomes one solid voxel, with the texture coordinate of the surface at
// the cell's centre and whether that triangle faces the viewer looking along +z.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"
#include "game/geometry/Voxel_t.h"

namespace VoxelSystem {

class CPUVoxelizer {
public:
    // Grids with more cells along an axis than this are refused.
    static constexpr int MAX_CELLS_PER_AXIS = 1024;

    struct Triangle {
        engine::Vector3 a, b, c;
        engine::Bounds bounds;
        bool frontFacing = false;

        // `dir`: the viewing direction; the triangle is front facing when its normal points against it.
        Triangle(engine::Vector3 a_, engine::Vector3 b_, engine::Vector3 c_, engine::Vector3 dir);
        // The texture coordinate at p (projected onto the triangle, clamped to it).
        engine::Vector2 GetUV(engine::Vector3 p, engine::Vector2 uva, engine::Vector2 uvb, engine::Vector2 uvc) const;
        // Barycentric weights of p's projection onto the triangle's plane (u for a, v for b, w for c).
        void Barycentric(engine::Vector3 p, float& u, float& v, float& w) const;
    };

    struct Plane {
        engine::Vector3 normal;
        float distance = 0;  // points p on the plane: dot(normal, p) = distance
    };

    // `resolution` is the voxel edge length; `unit` gets it back. Solid voxels only, ordered by
    // cell (x fastest, then y, then z). A mesh without triangles, or a resolution that is not a
    // positive number or makes too fine a grid, gives no voxels (with an error for the latter).
    static void Voxelize(const engine::Mesh& mesh, float resolution, std::vector<Voxel_t>& voxels, float& unit);
    // The same for the mesh scaled by `localScale` first.
    static void Voxelize(const engine::Mesh& mesh, float resolution, engine::Vector3 localScale,
                         std::vector<Voxel_t>& voxels, float& unit);

    // The same, also giving for each voxel the triangle that made it (counted over the sub-meshes
    // in order) and the grid's corner, so a caller can colour the voxels from their surface.
    static void Voxelize(const engine::Mesh& mesh, float resolution, std::vector<Voxel_t>& voxels, float& unit,
                         std::vector<int>& triangles, engine::Vector3& gridCorner);

    static bool Intersects(const Triangle& tri, const engine::Bounds& aabb);
    static bool Intersects(const Plane& pl, const engine::Bounds& aabb);

private:
    static void Voxelize(const engine::Mesh& mesh, float resolution, engine::Vector3 localScale,
                         std::vector<Voxel_t>& voxels, float& unit, std::vector<int>* triangles,
                         engine::Vector3& gridCorner);
};

}  // namespace VoxelSystem
