// Instanced draws of small meshes drawn as one mesh built on the CPU (for SwiftShader, which draws
// every instance apart): the vertices land where the shaders would put them, and a frame drawn
// that way is the frame drawn with instancing.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/detail/InstanceExpansion.h"

using namespace engine;
using namespace engine::detail;

namespace {

std::shared_ptr<Material> Colored(const char* shader, Color c) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor(c);
    return m;
}

// Reads three consecutive floats starting at got, so the caller points it at the position or the
// normal inside a packed vertex.
void ExpectNear(const float* got, Vector3 want, const char* what) {
    EXPECT_NEAR(got[0], want.x, 1e-4f) << what;
    EXPECT_NEAR(got[1], want.y, 1e-4f) << what;
    EXPECT_NEAR(got[2], want.z, 1e-4f) << what;
}

}  // namespace

// Expands two differently placed copies and compares each packed vertex with the matrix arithmetic
// done here. A vertex holds position at floats 0 to 2, normal at 3 to 5, texture coordinates at 6
// and 7, and colour from 8 to 11. The second half repeats the position check for camera-facing
// quads.
TEST(InstanceExpansion, VerticesGoWhereTheInstancingShadersPutThem) {
    auto cube = Mesh::CreatePrimitive("Cube");
    const int n = cube->VertexCount();
    // The uneven scale of the first matrix matters: it shows that normals go through the plain
    // upper 3x3 part, with no inverse transpose and no normalising.
    const Matrix4x4 mats[2] = {Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 40, -20), {1, 2, 0.5f}),
                               Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(0, 90, 0), {3, 3, 3})};
    const Color tints[2] = {{1, 0.5f, 0.25f, 0.8f}, {0.2f, 1, 1, 1}};
    ExpandSource src;
    src.matrices = mats;
    src.colors = tints;
    src.count = 2;
    ASSERT_TRUE(CanExpand(*cube, src));
    std::vector<float> v;
    ExpandVertices(*cube, src, v);
    ASSERT_EQ(v.size(), size_t(2 * n * EXPANDED_FLOATS_PER_VERTEX));
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE("copy " + std::to_string(i) + ", vertex " + std::to_string(k));
            // Copies lie one after another, so vertex k of copy i is at i * n + k, and that index
            // times the floats per vertex gives its offset.
            const float* p = &v[size_t(i * n + k) * EXPANDED_FLOATS_PER_VERTEX];
            ExpectNear(p, mats[i].MultiplyPoint3x4(cube->Vertices()[k]), "position: model * (p, 1)");
            ExpectNear(p + 3, mats[i].MultiplyVector(cube->Normals()[k]), "normal: mat3(model) * n");
            EXPECT_FLOAT_EQ(p[6], cube->UV()[k].x);
            EXPECT_FLOAT_EQ(p[7], cube->UV()[k].y);
            EXPECT_FLOAT_EQ(p[8], tints[i].r) << "the cube's own colour is white; the instance's tints it";
            EXPECT_FLOAT_EQ(p[11], tints[i].a);
        }

    // A particle's quad faces the camera at the matrix's position, as big as its first column.
    auto quad = Mesh::CreatePrimitive("Quad");
    // The rotation is there to be ignored: a billboard takes only the position and the length of
    // the first column, here 2, from its matrix.
    const Matrix4x4 particle = Matrix4x4::TRS({5, 1, 0}, Quaternion::Euler(30, 60, 0), {2, 2, 2});
    ExpandSource bb;
    bb.matrices = &particle;
    bb.count = 1;
    bb.billboard = true;
    // With the camera's right along +z, the quad's x spreads along world z. A corner at (0.5, 0.5)
    // lands at (5, 2, 1).
    bb.cameraRight = {0, 0, 1};
    bb.cameraUp = {0, 1, 0};
    // Reuses the vector that still holds the cubes. The expansion has to replace its contents,
    // since the checks read from the start.
    ExpandVertices(*quad, bb, v);
    for (int k = 0; k < quad->VertexCount(); ++k) {
        const Vector3 q = quad->Vertices()[k];
        ExpectNear(&v[size_t(k) * EXPANDED_FLOATS_PER_VERTEX], Vector3(5, 1 + q.y * 2, q.x * 2), "billboard corner");
    }
}

// Covers the two decisions around vertex expansion: which mesh and matrix pairs qualify, and how
// indices are repeated for each copy.
TEST(InstanceExpansion, OnlySmallMeshesWithAffineMatricesAndIndicesRepeatPerCopy) {
    auto cube = Mesh::CreatePrimitive("Cube");
    Matrix4x4 projective;
    projective(3, 2) = 0.5f;  // a w that is not 1: the CPU's x, y, z alone would be wrong
    const Matrix4x4 plain[1];
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        const Matrix4x4* matrix;
        bool expands;
    } cases[] = {
        {"cube", cube, plain, true},
        {"projective matrix", cube, &projective, false},
        {"empty mesh", std::make_shared<Mesh>(), plain, false},
        {"large mesh", Mesh::CreatePrimitive("Cylinder"), plain, false},
    };
    // Guards the table itself: if the limit rose above the cylinder's size, the large mesh row
    // would no longer test a refusal.
    ASSERT_GT(cases[3].mesh->VertexCount(), MAX_EXPANDED_MESH_VERTICES);
    for (const Case& c : cases) {
        ExpandSource src;
        src.matrices = c.matrix;
        src.count = 1;
        EXPECT_EQ(CanExpand(*c.mesh, src), c.expands) << c.what;
    }

    std::vector<uint32_t> out;
    // The arguments after the indices are vertices per copy and number of copies. Copy c adds c *
    // 4, so index 3 becomes 3, 7 and 11.
    ExpandIndices(std::vector<int>{0, 1, 2, 2, 3, 0}, 4, 3, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
    // The step is the vertex count, not the highest index used: 5 becomes 5 + 24 = 29 in the
    // second copy. The output again replaces what the previous call left.
    ExpandIndices(std::vector<uint32_t>{0, 5}, 24, 2, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 5, 24, 29}));
}

// Every kind of instanced draw the game makes, drawn both ways on Mesa: blocks from the frame's
// matrices with instance colours, blocks from a lasting buffer, unbuilt blocks' faces and edges,
// camera-facing particles, and a mesh too large to expand.
TEST(InstanceExpansion, AFrameDrawnExpandedIsTheFrameDrawnWithInstancing) {
    // Index 0 holds the run with instancing and index 1 the expanded run, matching the loop
    // variable passed to the scene.
    std::vector<uint8_t> pictures[2];
    RenderStats stats[2];
    for (int expand = 0; expand < 2; ++expand) {
        rendertest::Scene s(true, 240, 320, expand);
        SKIP_WITHOUT_GL(s);
        s.AddCamera({0, 7, -11}, {0, 0.5f, 0});

        auto cube = Mesh::CreatePrimitive("Cube");
        auto solid = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"));
        solid->SetLevelColors({0.9f, 0.8f, 0.3f}, {0.7f, 0.5f, 0.2f}, {0.5f, 0.3f, 0.1f}, {0.3f, 0.2f, 0.1f});
        std::vector<Matrix4x4> row;
        std::vector<Color> tints;
        // Position, turn and tint all change with i, so a copy given another copy's matrix or
        // colour would show up in the picture.
        for (int i = 0; i < 12; ++i) {
            row.push_back(Matrix4x4::TRS({-5.5f + i, 0.5f, -1}, Quaternion::Euler(0, i * 7.0f, 0), {0.8f, 1, 0.8f}));
            tints.push_back({1, 1 - i / 24.0f, 0.5f + i / 24.0f, 1});
        }
        // The buffer has room for 64 matrices but only 8 are set, and the draw call below passes 8
        // so that the rest are left out.
        InstanceBuffer lasting(64);
        for (int i = 0; i < 8; ++i) lasting.Set(i, Matrix4x4::TRS({-3.5f + i, 0.5f, 1.5f}, Quaternion(), {0.9f, 1.5f, 0.9f}));
        std::vector<Matrix4x4> unbuilt;
        for (int i = 0; i < 10; ++i) unbuilt.push_back(Matrix4x4::Translate({-4.5f + i, 1.6f, 0.2f}));
        auto wire = Colored("Wirebuild/Wireframe", {0.2f, 0.25f, 0.3f, 1});
        std::vector<Matrix4x4> sparks;
        std::vector<Color> sparkColors;
        for (int i = 0; i < 20; ++i) {
            sparks.push_back(Matrix4x4::TRS({-4 + i * 0.4f, 3 + std::sin(i * 0.7f), 0}, Quaternion(), {0.3f, 0.3f, 0.3f}));
            sparkColors.push_back({1, 0.4f + i / 40.0f, 0.2f, 0.8f});
        }
        auto spark = Colored("Wirebuild/Particle", {1, 1, 1, 1});
        auto quad = Mesh::CreatePrimitive("Quad");
        auto cylinder = Mesh::CreatePrimitive("Cylinder");
        // The cylinder is over the vertex limit checked in the test above, so these two posts stay
        // instanced in both runs and show the two paths mixed within a frame.
        std::vector<Matrix4x4> posts = {Matrix4x4::Translate({-2, 0.5f, -3}), Matrix4x4::Translate({2, 0.5f, -3})};
        auto lit = Colored("Wirebuild/Lit", {0.4f, 0.6f, 0.9f, 1});

        for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the index buffers
            // The draws are queued again for each frame, in the same order in both runs, so the
            // statistics and pictures can be compared directly.
            s.renderer->DrawMeshInstanced(*cube, 0, *solid, row.data(), static_cast<int>(row.size()), 0, tints.data());
            s.renderer->DrawMeshInstanced(*cube, 0, *solid, lasting, 8);
            s.renderer->DrawMeshInstanced(*cylinder, 0, *lit, posts.data(), 2);
            s.renderer->DrawMeshInstanced(*cube, 0, *wire, unbuilt.data(), static_cast<int>(unbuilt.size()));
            s.renderer->DrawBillboards(*quad, *spark, sparks.data(),
                                       static_cast<int>(sparks.size()), sparkColors.data());
            ASSERT_TRUE(s.Frame());
        }
        pictures[expand] = s.pixels;
        // These figures describe the last frame alone, which is why the expected count below is
        // for one set of draws and not two.
        stats[expand] = s.renderer->LastFrame();
        if (expand) s.renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/render_expanded_instances.png");
    }
    if (pictures[0].empty()) return;  // skipped
    EXPECT_EQ(stats[0].expandedInstances, 0);
    // The sum is 50: tinted blocks, blocks from the lasting buffer, unbuilt blocks and particles.
    // The two cylinders are missing because they are not expanded.
    EXPECT_EQ(stats[1].expandedInstances, 12 + 8 + 10 + 20) << "all but the cylinders";
    // Expansion must not change the bookkeeping: a batch merged into one mesh still counts as the
    // same draws and the same number of instances.
    EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
    EXPECT_EQ(stats[0].instances, stats[1].instances);
    size_t differing = 0;
    // Compares colour bytes, not whole pixels, and lets each differ by up to 2 because positions
    // computed on the CPU and in a shader can round differently.
    for (size_t i = 0; i < pictures[0].size(); ++i)
        if (std::abs(int(pictures[0][i]) - int(pictures[1][i])) > 2) ++differing;
    // Allows fewer than one byte in 500 to be further off, so a picture of 100,000 bytes may have
    // at most 199. That leaves room for edge pixels but not for a misplaced block.
    EXPECT_LT(differing, pictures[0].size() / 500) << "the two ways should draw the same picture";
}
