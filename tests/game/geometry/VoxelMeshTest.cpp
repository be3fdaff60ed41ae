/*
 * Checks both halves of the voxel path: turning a mesh's surface into voxels, and turning voxels
 * into a mesh of cubes. Voxelize fills a list and the cell size, while Build takes such a list and
 * an edge length and gives four vertices to each cube face. The overlap tests for triangles,
 * planes and boxes, along with the barycentric weights, are also checked on their own with small
 * hand-made shapes.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/geometry/CPUVoxelizer.h"
#include "game/geometry/VoxelMesh.h"

using namespace engine;
using namespace VoxelSystem;

TEST(VoxelMesh, OneVoxelIsACubeOfSixOutwardFaces) {
    Voxel_t v;
    v.position = {1, 2, 3};
    v.uv = {0.25f, 0.75f};
    v.fill = 1;
    for (bool useUV : {false, true}) {
        SCOPED_TRACE(useUV);
        auto mesh = VoxelMesh::Build({v}, 0.5f, useUV);
        // Six faces with four vertices each: corners aren't shared between faces, so each face can
        // have its own flat normal.
        ASSERT_EQ(mesh->VertexCount(), 24);
        ASSERT_EQ(mesh->GetTriangles(0).size(), 36u);
        EXPECT_EQ(mesh->GetIndexFormat(), IndexFormat::UInt32);
        EXPECT_TRUE(mesh->Validate().empty()) << mesh->Validate();
        std::set<std::tuple<float, float, float>> normals;
        for (int f = 0; f < 6; ++f) {
            const Vector3 n = mesh->Normals()[size_t(4 * f)];
            normals.insert({n.x, n.y, n.z});
            for (int k = 0; k < 4; ++k) {
                // Every vertex of the face lies on the face's side of the cube, half an edge out.
                const Vector3 d = mesh->Vertices()[size_t(4 * f + k)] - v.position;
                // Half of the 0.5 edge. The offset is taken from the voxel's centre, so the dot
                // product is the face's distance along its normal.
                EXPECT_FLOAT_EQ(Vector3::Dot(d, n), 0.25f);
                // The tangent slot carries the voxel's centre, the same for all its vertices, with
                // w at 0.
                EXPECT_EQ(mesh->Tangents()[size_t(4 * f + k)], (Vector4{1, 2, 3, 0}));
            }
            // Both triangles wind so that their face normal (clockwise in front) points outward.
            for (int t = 0; t < 2; ++t) {
                // Face f owns indices 6f to 6f + 5, and its triangle t starts at 6f + 3t.
                const auto& idx = mesh->GetTriangles(0);
                const Vector3 a = mesh->Vertices()[size_t(idx[size_t(6 * f + 3 * t)])];
                const Vector3 b = mesh->Vertices()[size_t(idx[size_t(6 * f + 3 * t + 1)])];
                const Vector3 c = mesh->Vertices()[size_t(idx[size_t(6 * f + 3 * t + 2)])];
                EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), n), 0.0f) << "face " << f;
            }
        }
        // A set drops repeats, so six entries mean that no two faces point the same way.
        EXPECT_EQ(normals.size(), 6u);
        // With useUV the vertex takes the voxel's own UV; without it, the fourth corner of the
        // face has (1, 1).
        EXPECT_EQ(mesh->UV()[3], useUV ? v.uv : Vector2(1, 1));
        EXPECT_EQ(mesh->GetBounds().Min(), (Vector3{0.75f, 1.75f, 2.75f}));
        EXPECT_EQ(mesh->GetBounds().Max(), (Vector3{1.25f, 2.25f, 3.25f}));
    }
}

TEST(VoxelMesh, EmptyVoxelsAddNothingAndNeighboursKeepTheirFaces) {
    Voxel_t empty;
    empty.position = {0, 0, 0};
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(VoxelMesh::Build({empty}, 1, false)->VertexCount(), 0);
    Voxel_t a, b;
    a.fill = b.fill = 1;
    b.position = {1, 0, 0};
    auto mesh = VoxelMesh::Build({a, empty, b}, 1, false);
    // The two solid voxels touch at x = 0.5, yet both keep all 24 vertices: the shared side isn't
    // removed.
    EXPECT_EQ(mesh->VertexCount(), 48);
    EXPECT_EQ(mesh->Tangents()[24], (Vector4{1, 0, 0, 0})) << "the second solid voxel follows the first";
}

TEST(CPUVoxelizer, CubeSurfaceBecomesAShellOfVoxels) {
    auto cube = Mesh::CreatePrimitive("Cube");
    // The count is the full grid less its inner cells: 0.25 gives 4^3 - 2^3 = 56 and 0.2 gives 5^3
    // - 3^3 = 98. At 1 and 0.5 there are no inner cells.
    const struct {
        float resolution;
        size_t voxels;
    } cases[] = {{1.0f, 1}, {0.5f, 8}, {0.25f, 56}, {0.2f, 98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        std::vector<Voxel_t> voxels;
        float unit = 0;
        CPUVoxelizer::Voxelize(*cube, c.resolution, voxels, unit);
        EXPECT_EQ(unit, c.resolution);
        ASSERT_EQ(voxels.size(), c.voxels);
        for (const Voxel_t& v : voxels) {
            EXPECT_EQ(v.fill, 1u);
            // On the shell: some coordinate within one voxel of a face.
            const float m = std::max({std::fabs(v.position.x), std::fabs(v.position.y), std::fabs(v.position.z)});
            // At 0.25 the outer cell centres are at 0.375, beyond the limit of 0.25, while an
            // inner cell at 0.125 would fail.
            EXPECT_GT(m, 0.5f - c.resolution);
        }
        // The list starts at the cube's lowest corner, half a cell in: -0.375 on each axis at
        // 0.25.
        EXPECT_EQ(voxels.front().position, (Vector3{-0.5f + c.resolution / 2, -0.5f + c.resolution / 2,
                                                    -0.5f + c.resolution / 2}));
    }
    // Scaled first: a 2 x 1 x 1 box at 0.5 is 4 x 2 x 2 cells, all on the shell.
    std::vector<Voxel_t> voxels;
    float unit = 0;
    CPUVoxelizer::Voxelize(*cube, 0.5f, {2, 1, 1}, voxels, unit);
    EXPECT_EQ(voxels.size(), 16u);
}

TEST(CPUVoxelizer, UnsoundResolutionsGiveNoVoxels) {
    auto cube = Mesh::CreatePrimitive("Cube");
    // A cell size of 1e-6 would ask for a million cells along each edge of the cube, so it is
    // refused like zero, negative and NaN.
    for (float r : {0.0f, -1.0f, NAN, 1e-6f}) {
        SCOPED_TRACE(r);
        ScopedLogCapture log;
        // Starts with three entries to show that a refused call also empties the caller's list.
        std::vector<Voxel_t> voxels(3);
        float unit = 0;
        CPUVoxelizer::Voxelize(*cube, r, voxels, unit);
        EXPECT_TRUE(voxels.empty());
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
    }
    std::vector<Voxel_t> voxels;
    float unit = 0;
    CPUVoxelizer::Voxelize(Mesh("nothing"), 1, voxels, unit);
    EXPECT_TRUE(voxels.empty());
}

TEST(CPUVoxelizer, TriangleAndPlaneOverlapTests) {
    // Centre and size, so the box reaches from -0.5 to 0.5 on each axis.
    const Bounds box({0, 0, 0}, {1, 1, 1});
    // In the corner case the slanted edge runs along x + y = 0.9 and the box corner has 1.0, so
    // the corner is inside the triangle. In the last case that edge is at 1.6, out of the box's
    // reach.
    const struct {
        Vector3 a, b, c;
        bool hit;
    } cases[] = {
        {{-2, 0, -2}, {0, 0, 2}, {2, 0, -2}, true},     // slices through the middle
        {{-2, 0.6f, -2}, {0, 0.6f, 2}, {2, 0.6f, -2}, false},  // above the box
        {{0.6f, 0.6f, 0}, {2, 0.6f, 0}, {0.6f, 2, 0}, false},  // beside a corner, not through it
        {{0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.1f}, true},  // wholly inside
        {{0.3f, 0.6f, 0}, {0.6f, 0.3f, 0}, {0.6f, 0.6f, 0}, true},  // covers the corner
        {{0.6f, 1.0f, 0}, {1.0f, 0.6f, 0}, {1.0f, 1.0f, 0}, false},  // past the edge diagonal
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        CPUVoxelizer::Triangle tri(c.a, c.b, c.c, {0, 0, 1});
        EXPECT_EQ(CPUVoxelizer::Intersects(tri, box), c.hit);
    }
    // A plane at 0.5 just touches the top face, and touching counts as an overlap; 0.51 misses.
    EXPECT_TRUE(CPUVoxelizer::Intersects(CPUVoxelizer::Plane{{0, 1, 0}, 0.5f}, box));
    EXPECT_FALSE(CPUVoxelizer::Intersects(CPUVoxelizer::Plane{{0, 1, 0}, 0.51f}, box));

    CPUVoxelizer::Triangle tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    float u, v, w;
    // The point's z of 3 is off the triangle's plane and doesn't change the weights. They are 0.25
    // for a, 0.25 for b and 0.5 for c, and add up to 1.
    tri.Barycentric({0.25f, 0.5f, 3}, u, v, w);
    EXPECT_NEAR(u, 0.25f, 1e-6f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_NEAR(w, 0.5f, 1e-6f);
    // The corner UVs equal the corners' x and y, so the result must repeat the point's own x and
    // y.
    const Vector2 uv = tri.GetUV({0.25f, 0.5f, 0}, {0, 0}, {1, 0}, {0, 1});
    EXPECT_NEAR(uv.x, 0.25f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-6f);
    // Wound (a, c, b) the same triangle turns the other way.
    EXPECT_NE(tri.frontFacing, CPUVoxelizer::Triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}).frontFacing);
}
