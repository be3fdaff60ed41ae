/*
 * Checks mesh geometry on the CPU, without a world or a renderer. Primitives are judged by
 * properties (counts, bounds, winding, normals) instead of lists of vertices, with
 * ExpectOutwardWinding as the common test of which way triangles face. Other tests build small
 * meshes by hand or from JSON, and use Validate or the error log to see that bad indices are
 * found. The convention throughout is that a triangle is clockwise seen from its front, where
 * Cross(b - a, c - a) points toward the viewer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

using namespace engine;

namespace {

// Every triangle's face normal (as RecalculateNormals computes it) points away from the centre.
void ExpectOutwardWinding(const Mesh& m, Vector3 centre) {
    const auto& p = m.Vertices();
    auto idx = m.Triangles();
    // Guards the reads of idx[t + 1] and idx[t + 2] below. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(idx.size() % 3, 0u);
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vector3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        Vector3 mid = (a + b + c) / 3.0f;
        // Works for convex shapes with the centre strictly inside. A centre lying on a face would
        // give 0 there and fail.
        EXPECT_GT(Vector3::Dot(n, mid - centre), 0.0f) << m.Name() << " triangle " << t / 3;
    }
}

}  // namespace

TEST(Mesh, PrimitivesWindClockwiseOutwardWithMatchingNormalsAndBounds) {
    // The centre is a point inside the shape for the winding check. It is moved off the origin for
    // HalfBlock, whose top face lies at y = 0. A cube has 24 vertices instead of 8 because each of
    // its 6 faces has 4 of its own, and 6 * 2 * 3 = 36 indices.
    struct Case {
        const char* shape;
        int vertices, indices;
        Vector3 centre, min, max;
    };
    const Case cases[] = {
        {"Cube", 24, 36, {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"HalfBlock", 24, 36, {0, -0.25f, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0.5f}},
        {"Slope", 18, 24, {0, -0.2f, 0.2f}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Cylinder", 16 * 10, 16 * 12, {0, 0, 0}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Adds the shape's name to failures, including those reported from inside
        // ExpectOutwardWinding.
        SCOPED_TRACE(c.shape);
        auto m = Mesh::CreatePrimitive(c.shape);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->VertexCount(), c.vertices);
        EXPECT_EQ(m->Triangles().size(), size_t(c.indices));
        EXPECT_TRUE(m->Validate().empty());
        ExpectOutwardWinding(*m, c.centre);
        Vector3 lo = m->GetBounds().Min(), hi = m->GetBounds().Max();
        EXPECT_LT(Vector3::Distance(lo, c.min), 1e-5f);
        EXPECT_LT(Vector3::Distance(hi, c.max), 1e-5f);
        // The stored normals agree with the winding: recomputing keeps each within a few degrees.
        auto stored = m->Normals();
        // Overwrites the mesh's normals, so the stored ones were copied first. For unit vectors, a
        // dot product above 0.9 means less than about 26 degrees between them.
        m->RecalculateNormals();
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_GT(Vector3::Dot(stored[i], m->Normals()[i]), 0.9f) << "vertex " << i;
    }
}

TEST(Mesh, QuadFacesACameraLookingAlongPlusZ) {
    auto q = Mesh::CreatePrimitive("Quad");
    ASSERT_TRUE(q);
    for (auto n : q->Normals()) EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    // A flat quad has no inside, so the centre is put behind it at z = 1; "outward" then means
    // toward -z, where the camera stands.
    ExpectOutwardWinding(*q, {0, 0, 1});
}

TEST(Mesh, NormalsTangentsAndBoundsFromTriangles) {
    // A horizontal quad wound clockwise seen from above: normals up, tangents along +u (= +x).
    Mesh m("ground");
    m.SetVertices({{-2, 0, 1}, {2, 0, 1}, {-2, 0, -1}, {2, 0, -1}});
    // u runs from 0 to 1 as x runs from -2 to 2, which makes +x the tangent direction.
    m.SetUVs({{0, 1}, {1, 1}, {0, 0}, {1, 0}});
    // First triangle: b - a is (4, 0, 0) and c - a is (0, 0, -2), so the cross product is (0, 8,
    // 0), straight up.
    m.SetTriangles({0, 1, 2, 2, 1, 3});
    m.RecalculateNormals();
    m.RecalculateTangents();
    m.RecalculateBounds();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.Normals()[i].y, 1.0f, 1e-6f);
        EXPECT_NEAR(m.Tangents()[i].x, 1.0f, 1e-5f);
        // w carries a sign, and either one is accepted here.
        EXPECT_NEAR(std::fabs(m.Tangents()[i].w), 1.0f, 1e-6f);
    }
    EXPECT_EQ(m.GetBounds().Min(), Vector3(-2, 0, -1));
    EXPECT_EQ(m.GetBounds().Max(), Vector3(2, 0, 1));
    // Changing the vertex count drops streams that no longer match.
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // Three vertices are left, while the normals and UVs still had four entries.
    EXPECT_TRUE(m.Normals().empty());
    EXPECT_TRUE(m.UV().empty());
}

TEST(Mesh, SubMeshesAndIndexFormats) {
    Mesh m("two");
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // Filling submesh 1 first brings an empty submesh 0 into being, so the count is 2.
    m.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(m.SubMeshCount(), 2);
    EXPECT_TRUE(m.GetTriangles(0).empty());
    m.SetTriangles({2, 1, 3}, 0);
    // Triangles joins the submeshes by their number, not in the order they were set.
    EXPECT_EQ(m.Triangles(), (std::vector<int>{2, 1, 3, 0, 1, 2}));
    // Asking for a submesh that does not exist gives an empty list, not an error.
    EXPECT_TRUE(m.GetTriangles(7).empty());

    // Each mesh has 4 + extraVertices vertices. Index 4 is thus one past the end of the plain
    // ones, while 70000 is in range among 70004 and fails only because 16 bits stop at 65535.
    struct Case {
        std::vector<int> indices;
        IndexFormat format;
        int extraVertices;
        const char* problem;  // substring, or "" for sound
    } cases[] = {
        {{0, 1, 2}, IndexFormat::UInt16, 0, ""},
        {{0, 1, 4}, IndexFormat::UInt16, 0, "out of range"},
        {{0, 1, -1}, IndexFormat::UInt32, 0, "out of range"},
        {{0, 1}, IndexFormat::UInt16, 0, "whole number"},
        {{0, 1, 70000}, IndexFormat::UInt16, 70000, "32-bit"},
        {{0, 1, 70000}, IndexFormat::UInt32, 70000, ""},
    };
    for (auto& c : cases) {
        Mesh k("k");
        std::vector<Vector3> v(4 + size_t(c.extraVertices));
        k.SetVertices(v);
        k.SetIndexFormat(c.format);
        k.SetTriangles(c.indices);
        std::string p = k.Validate();
        // An empty problem string starts with its terminating zero, so this tests whether trouble
        // is expected.
        if (*c.problem) EXPECT_NE(p.find(c.problem), std::string::npos) << p;
        else EXPECT_TRUE(p.empty()) << p;
    }
}

TEST(Mesh, FeatureEdgesAreTheFoldsAWireframeShows) {
    // FeatureEdges lists two vertex indices per edge, hence the division by 2. A cube edge counts
    // once although the two faces that meet there have separate vertices, and the diagonal inside
    // a flat face is left out: a quad is two triangles but shows 4 edges.
    struct Case {
        const char* shape;
        size_t edges;
    } cases[] = {{"Cube", 12}, {"Slope", 9}, {"Cylinder", 32}, {"Quad", 4}};
    for (auto& c : cases) {
        auto m = Mesh::CreatePrimitive(c.shape);
        EXPECT_EQ(m->FeatureEdges().size() / 2, c.edges) << c.shape;
    }
    // A cube's edges are all axis-aligned unit segments (no face diagonals).
    auto cube = Mesh::CreatePrimitive("Cube");
    // A face diagonal would measure about 1.414 and fail the length check.
    const auto& e = cube->FeatureEdges();
    for (size_t i = 0; i < e.size(); i += 2)
        EXPECT_NEAR(Vector3::Distance(cube->Vertices()[e[i]], cube->Vertices()[e[i + 1]]), 1.0f, 1e-5f);
}

TEST(Mesh, FromJsonReadsStreamsAndRejectsBadDocuments) {
    Json good = Json::parse(R"({"positions": [0,0,0, 1,0,0, 0,0,-1], "uvs": [0,0, 1,0, 0,1],
                               "submeshes": [[0, 1, 2]]})");
    auto m = Mesh::FromJson(good, "Mesh/Tri");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->VertexCount(), 3);
    EXPECT_EQ(m->Name(), "Mesh/Tri");
    // The document gives no normals, so FromJson must have worked them out.
    EXPECT_NEAR(m->Normals()[0].y, 1.0f, 1e-6f);  // computed: wound clockwise from above

    // One fault per document: not an object, no positions, positions that are not whole triples,
    // too few uvs, an index past the last vertex, indices that are not an array, and text among
    // the numbers. Unlike a material, a mesh with a bad field is refused altogether.
    const char* bad[] = {
        R"([1, 2, 3])",
        R"({"indices": [0, 1, 2]})",
        R"({"positions": [0, 0]})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0, 0]})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1, 9]})",
        R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": "0 1 2"})",
        R"({"positions": [0,0,0, "x",0,0, 0,1,0]})",
    };
    for (const char* text : bad) {
        ScopedLogCapture log;
        EXPECT_FALSE(Mesh::FromJson(Json::parse(text), "Mesh/Bad")) << text;
        EXPECT_EQ(log->Count(LogLevel::Error), 1) << text;
        EXPECT_TRUE(log->ContainsSubstring("Mesh/Bad")) << text;
    }
}

TEST(Mesh, TransformedBoundsHoldExactlyTheBoxsEightCorners) {
    // The box around a box carried through a matrix: rotated, stretched, mirrored, and a box given
    // with a negative size, against the box around its eight corners carried one by one.
    const Matrix4x4 cases[] = {
        Matrix4x4::Identity(),
        Matrix4x4::TRS({3, -2, 7}, Quaternion::Identity(), {1, 1, 1}),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 45, 0), {2, 1, 0.5f}),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(30, 60, 10), {-1, 3, 1}),
    };
    // The second box has a negative x size, so its minimum and maximum corners are swapped along x
    // before the matrix is applied.
    const Bounds locals[] = {Bounds({0.5f, 0, -1}, {1, 2, 3}), Bounds({0, 0, 0}, {-2, 1, 1})};
    for (const Matrix4x4& m : cases)
        for (const Bounds& local : locals) {
            // Starts inside out, so that the first corner replaces both ends.
            Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (int i = 0; i < 8; ++i) {
                const Vector3 e = local.extents;
                // The three low bits of i choose the sign per axis: i = 5 (binary 101) is +x, -y,
                // +z.
                Vector3 corner = local.center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
                Vector3 w = m.MultiplyPoint3x4(corner);
                lo = Vector3::Min(lo, w);
                hi = Vector3::Max(hi, w);
            }
            const Bounds got = TransformBounds(local, m);
            for (int a = 0; a < 3; ++a) {
                // Compared from both sides, so a box that is too loose fails as well as one that
                // is too tight.
                EXPECT_NEAR(got.Min()[a], lo[a], 1e-4f);
                EXPECT_NEAR(got.Max()[a], hi[a], 1e-4f);
            }
        }
}
