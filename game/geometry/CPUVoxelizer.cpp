/*
 * Scales the vertices, fits a grid of cubes over their bounds, and for each triangle tests just
 * the cells its own box covers. The overlap test is a separating-axis test that ends in the plane
 * test. A touched cell goes into an ordered map on its first hit, and the map is finally unrolled
 * into two parallel lists, voxels and source triangles. The public overloads all lead to the
 * private one at the end, and nothing is kept between calls.
 */
#include "game/geometry/CPUVoxelizer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace VoxelSystem {

using engine::Bounds;
using engine::Vector2;
using engine::Vector3;

// The normal follows the winding through cross(b - a, c - a). With dir (0, 0, 1), the triangle
// (0,0,0), (0,1,0), (1,0,0) has normal (0, 0, -1) and is front facing. Edge-on and zero-area
// triangles give a dot product of 0 and count as front facing too.
CPUVoxelizer::Triangle::Triangle(Vector3 a_, Vector3 b_, Vector3 c_, Vector3 dir) : a(a_), b(b_), c(c_) {
    bounds.SetMinMax(Vector3::Min(a, Vector3::Min(b, c)), Vector3::Max(a, Vector3::Max(b, c)));
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    frontFacing = Vector3::Dot(normal, dir) <= 0.0f;
}

void CPUVoxelizer::Triangle::Barycentric(Vector3 p, float& u, float& v, float& w) const {
    const Vector3 v0 = b - a, v1 = c - a, v2 = p - a;
    const float d00 = Vector3::Dot(v0, v0), d01 = Vector3::Dot(v0, v1), d11 = Vector3::Dot(v1, v1);
    const float d20 = Vector3::Dot(v2, v0), d21 = Vector3::Dot(v2, v1);
    // This is the squared length of the edges' cross product, so it nears 0 as the triangle
    // collapses to a line or point. The limit below is absolute, in scaled mesh units, and keeps
    // the divisions finite.
    const float denom = d00 * d11 - d01 * d01;
    if (std::fabs(denom) < 1e-12f) {  // degenerate: all weight on a
        u = 1;
        v = w = 0;
        return;
    }
    v = (d11 * d20 - d01 * d21) / denom;
    w = (d00 * d21 - d01 * d20) / denom;
    u = 1.0f - v - w;
}

Vector2 CPUVoxelizer::Triangle::GetUV(Vector3 p, Vector2 uva, Vector2 uvb, Vector2 uvc) const {
    float u, v, w;
    Barycentric(p, u, v, w);
    // A point outside the triangle has negative weights. Zeroing them and dividing by the new sum
    // keeps the result a blend of the three corners: (-0.5, 0.5, 1) becomes (0, 1/3, 2/3).
    u = std::max(u, 0.0f);
    v = std::max(v, 0.0f);
    w = std::max(w, 0.0f);
    const float sum = u + v + w;
    if (sum <= 0.0f) return uva;
    return uva * (u / sum) + uvb * (v / sum) + uvc * (w / sum);
}

bool CPUVoxelizer::Intersects(const Plane& pl, const Bounds& aabb) {
    const Vector3 e = aabb.extents;
    // r is the box's half-width measured along the normal. Both r and s grow with the normal's
    // length, so it need not be a unit vector, as long as distance was computed with the same
    // normal. Mere touching counts as a hit.
    const float r = e.x * std::fabs(pl.normal.x) + e.y * std::fabs(pl.normal.y) + e.z * std::fabs(pl.normal.z);
    const float s = Vector3::Dot(pl.normal, aabb.center) - pl.distance;
    return std::fabs(s) <= r;
}

bool CPUVoxelizer::Intersects(const Triangle& tri, const Bounds& aabb) {
    // Separating axes: the box's three axes, the triangle's normal and the nine edge cross products.
    const Vector3 c = aabb.center, e = aabb.extents;
    // With the box centre moved to the origin, the box covers -r to r on every axis, so one
    // comparison on each side is enough.
    const Vector3 v0 = tri.a - c, v1 = tri.b - c, v2 = tri.c - c;
    const Vector3 f[3] = {v1 - v0, v2 - v1, v0 - v2};
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto separated = [&](Vector3 axis) {
        const float p0 = Vector3::Dot(v0, axis), p1 = Vector3::Dot(v1, axis), p2 = Vector3::Dot(v2, axis);
        const float r = e.x * std::fabs(axis.x) + e.y * std::fabs(axis.y) + e.z * std::fabs(axis.z);
        return std::max({p0, p1, p2}) < -r || std::min({p0, p1, p2}) > r;
    };
    for (const Vector3& u : axes)
        for (const Vector3& fe : f) {
            const Vector3 axis = Vector3::Cross(u, fe);
            // An edge parallel to a box axis gives a cross product near zero, which separates
            // nothing and is skipped.
            if (axis.SqrMagnitude() > 1e-12f && separated(axis)) return false;
        }
    for (const Vector3& u : axes)
        if (separated(u)) return false;
    const Vector3 normal = Vector3::Cross(f[0], f[1]);
    if (normal.SqrMagnitude() <= 1e-20f) return true;  // degenerate: the box tests above decide
    return Intersects(Plane{normal, Vector3::Dot(normal, tri.a)}, aabb);
}

void CPUVoxelizer::Voxelize(const engine::Mesh& mesh, float resolution, std::vector<Voxel_t>& voxels, float& unit) {
    Voxelize(mesh, resolution, {1, 1, 1}, voxels, unit);
}

void CPUVoxelizer::Voxelize(const engine::Mesh& mesh, float resolution, Vector3 localScale,
                            std::vector<Voxel_t>& voxels, float& unit) {
    // The private overload writes through its pointer without a null check, so it gets a real list
    // even though the result is dropped here.
    std::vector<int> triangles;
    Vector3 corner;
    Voxelize(mesh, resolution, localScale, voxels, unit, &triangles, corner);
}

void CPUVoxelizer::Voxelize(const engine::Mesh& mesh, float resolution, std::vector<Voxel_t>& voxels, float& unit,
                            std::vector<int>& triangles, Vector3& gridCorner) {
    Voxelize(mesh, resolution, {1, 1, 1}, voxels, unit, &triangles, gridCorner);
}

void CPUVoxelizer::Voxelize(const engine::Mesh& mesh, float resolution, Vector3 localScale, std::vector<Voxel_t>& voxels,
                            float& unit, std::vector<int>* triangles, Vector3& gridCorner) {
    // Clearing first means every early return leaves both lists empty. gridCorner is written only
    // once the bounds are known, so the earlier returns leave it as passed.
    voxels.clear();
    triangles->clear();
    unit = resolution;
    const auto& source = mesh.Vertices();
    if (source.empty()) return;
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(resolution > 0.0f) || !std::isfinite(resolution) || !localScale.IsFinite()) {
        engine::Log::Error("[CPUVoxelizer] cannot voxelize {0} at a resolution of {1}", mesh.Name(), resolution);
        return;
    }
    std::vector<Vector3> points(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        points[i] = {source[i].x * localScale.x, source[i].y * localScale.y, source[i].z * localScale.z};
    // The bounds are taken afresh from the (scaled) vertices.
    Bounds bounds(points[0], Vector3::Zero());
    for (const Vector3& p : points) bounds.Encapsulate(p);
    const Vector3 lo = bounds.Min(), size = bounds.Size();
    gridCorner = lo;
    int dims[3];
    const float sizes[3] = {size.x, size.y, size.z};
    for (int k = 0; k < 3; ++k) {
        const float cells = std::ceil(sizes[k] / unit);
        // Checked before the cast to int, since converting NaN or a huge float would be undefined.
        if (!(cells <= static_cast<float>(MAX_CELLS_PER_AXIS))) {
            engine::Log::Error("[CPUVoxelizer] {0} at a resolution of {1} needs more than {2} cells along an axis",
                               mesh.Name(), resolution, MAX_CELLS_PER_AXIS);
            return;
        }
        // A flat mesh has size 0 on one axis and still needs one layer of cells. A size of 2.5 at
        // unit 1 gives 3 cells, so the grid may reach past the bounds.
        dims[k] = std::max(1, static_cast<int>(cells));
    }
    auto cellBox = [&](int x, int y, int z) {
        const Vector3 centre = Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * unit +
                               lo + Vector3{unit, unit, unit} * 0.5f;
        return Bounds(centre, {unit, unit, unit});
    };
    auto cellOf = [&](float v, float base, int dim) {
        // The clamp matters on the far side: with size 2 and unit 1, a vertex at 2 falls in cell 2
        // and is pulled back to cell 1, the last one.
        return std::clamp(static_cast<int>(std::floor((v - base) / unit)), 0, dim - 1);
    };

    const auto& uvs = mesh.UV();
    const bool hasUV = uvs.size() == points.size();
    std::map<int64_t, std::pair<Voxel_t, int>> cells;  // ordered by z, then y, then x
    const Vector3 view{0, 0, 1};
    int triangleNumber = -1;
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
        const auto& idx = mesh.GetTriangles(sub);
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            // Counted before the index check, so a skipped triangle still uses up its number and
            // later numbers keep matching the mesh's order.
            ++triangleNumber;
            const int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
            const int n = static_cast<int>(points.size());
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
            const Triangle tri(points[size_t(i0)], points[size_t(i1)], points[size_t(i2)], view);
            const Vector3 tlo = tri.bounds.Min(), thi = tri.bounds.Max();
            const int x0 = cellOf(tlo.x, lo.x, dims[0]), x1 = cellOf(thi.x, lo.x, dims[0]);
            const int y0 = cellOf(tlo.y, lo.y, dims[1]), y1 = cellOf(thi.y, lo.y, dims[1]);
            const int z0 = cellOf(tlo.z, lo.z, dims[2]), z1 = cellOf(thi.z, lo.z, dims[2]);
            for (int z = z0; z <= z1; ++z)
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        // Packs the cell into one number: in a grid 4 wide and 3 high, cell (1, 2,
                        // 1) gets (1 * 3 + 2) * 4 + 1 = 21.
                        const int64_t key = (static_cast<int64_t>(z) * dims[1] + y) * dims[0] + x;
                        // The first triangle to touch a cell settles its texture coordinate,
                        // facing and triangle number, so sub-mesh and index order affect the
                        // result.
                        if (cells.count(key)) continue;
                        const Bounds box = cellBox(x, y, z);
                        // A hair larger for the test: a face lying on a cell's side (a box's
                        // faces on the grid's edge) must not be lost to rounding.
                        if (!Intersects(tri, Bounds(box.center, box.Size() * 1.0001f))) continue;
                        Voxel_t v;
                        v.position = box.center;
                        v.uv = hasUV ? tri.GetUV(box.center, uvs[size_t(i0)], uvs[size_t(i1)], uvs[size_t(i2)])
                                     : Vector2::Zero();
                        v.fill = 1;
                        v.front = tri.frontFacing ? 1 : 0;
                        cells.emplace(key, std::make_pair(v, triangleNumber));
                    }
        }
    }
    voxels.reserve(cells.size());
    triangles->reserve(cells.size());
    // Both lists are filled in the same pass, so entry i of one belongs to entry i of the other.
    for (const auto& [key, v] : cells) {
        voxels.push_back(v.first);
        triangles->push_back(v.second);
    }
}

}  // namespace VoxelSystem
