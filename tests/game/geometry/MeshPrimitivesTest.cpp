/*
 * Checks how quads and triangles become one engine mesh, and how vertices are counted over an
 * object tree. Primitives go to a QnMesh as a shared list. A rebuild writes their vertices,
 * colours, UVs and indices into its buffers and then into the mesh, either when the world steps
 * after a request or at once through UpdateGeometry. A mesh read between the request and the step
 * therefore still shows the old content. The two helpers supply evenly spaced quads and a QnMesh
 * whose buffer size is already in force.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/geometry/QnMesh.h"
#include "game/geometry/QnQuad.h"
#include "game/geometry/QnTriangle.h"
#include "game/geometry/VertexTool.h"

using namespace engine;
using namespace Quillon::Library;

namespace {

// Quad i is centred at x = 2i with sides of 1, so neighbours leave a gap of 1 and a corner's x
// tells which quad it belongs to.
std::vector<std::shared_ptr<IMesh>> Quads(int n) {
    std::vector<std::shared_ptr<IMesh>> list;
    for (int i = 0; i < n; ++i) {
        auto q = std::make_shared<QnQuad>(Vector3{float(i) * 2, 0, 0}, Vector3{1, 1, 0}, Color::White());
        q->SetDefaultUV();
        list.push_back(q);
    }
    return list;
}

// The inner scope closes the batch before the return, so the caller gets a component whose buffers
// already have the requested size.
QnMesh* NewQnMesh(World& w, int bufferSize = 1) {
    auto* o = w.CreateObject("strip");
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>();
    // Fields are set before creation hooks when read from a prefab; a batch gives the same order.
    QnMesh* m;
    {
        World::Batch batch(w);
        m = o->AddComponent<QnMesh>();
        m->bufferSize = bufferSize;
    }
    return m;
}

}  // namespace

TEST(MeshPrimitives, CreatedGroundQuadIsBuiltAfterTheFrameUpdates) {
    World w;
    auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    SceneObject* o = QnQuad::Create("ground", {4, 2}, mat);
    EXPECT_EQ(o->Name(), "ground");
    auto* qm = o->GetComponent<QnMesh>();
    ASSERT_TRUE(qm);
    EXPECT_EQ(o->GetComponent<MeshRenderer>()->sharedMaterial, mat);
    const auto& mesh = qm->GetMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Name(), "ground");
    EXPECT_EQ(mesh->VertexCount(), 0) << "rebuilt only after the frame's updates";
    w.Step(0.02);
    ASSERT_EQ(mesh->VertexCount(), 4);
    // A 4 by 2 quad around the origin reaches 2 to either side in x and 1 in z. The far row comes
    // first, each row from left to right.
    const Vector3 pos[] = {{-2, 0, 1}, {2, 0, 1}, {-2, 0, -1}, {2, 0, -1}};
    const Vector2 uv[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->Vertices()[i], pos[i]);
        EXPECT_EQ(mesh->UV()[i], uv[i]);
        EXPECT_NEAR(mesh->Normals()[i].y, 1.0f, 1e-6f);
    }
    // The two triangles share the edge 1-2. Corners 0, 1, 2 turn clockwise seen from above, which
    // agrees with the upward normals.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_FALSE(qm->geometryNeedUpdate);
}

TEST(MeshPrimitives, SequencesFillSizedBuffersAndPadWithDegenerateGeometry) {
    struct Case {
        int quads, count;
        size_t vertices, indices;
    } cases[] = {{3, 3, 12, 18}, {3, 4, 16, 24}, {0, 4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quads) + " quads, count " + std::to_string(c.count));
        World w;
        QnMesh* qm = NewQnMesh(w);
        qm->CreateMesh(Quads(c.quads), c.count);
        w.Step(0.02);  // an empty sequence asks for no rebuild: the mesh stays empty
        const Mesh& m = *qm->GetMesh();
        ASSERT_EQ(size_t(m.VertexCount()), c.vertices);
        ASSERT_EQ(m.GetTriangles(0).size(), c.indices);
        if (c.quads >= 2) {
            // The first quad's pattern 0, 1, 2, 2, 1, 3 moved up by the four vertices before it.
            std::vector<int> second(m.GetTriangles(0).begin() + 6, m.GetTriangles(0).begin() + 12);
            EXPECT_EQ(second, (std::vector<int>{4, 5, 6, 6, 5, 7}));
        }
        for (size_t v = size_t(c.quads) * 4; v < c.vertices; ++v) {
            EXPECT_EQ(m.Vertices()[v], Vector3::Zero());
            EXPECT_EQ(m.Colors()[v], Color::White());
        }
        // Padding indices all name vertex 0, so the spare triangles have no area and draw nothing.
        for (size_t i = size_t(c.quads) * 6; i < c.indices; ++i) EXPECT_EQ(m.GetTriangles(0)[i], 0);
    }
}

TEST(MeshPrimitives, TrianglesContributeTheirVerticesInOrderAndReversedIndices) {
    World w;
    QnMesh* qm = NewQnMesh(w);
    Vertex a = Vertex::New(0, 0, 0, 0, 0, Color::Red()), b = Vertex::New(1, 0, 0, 1, 0, Color::Green()),
           c = Vertex::New(0, 0, 1, 0, 1, Color::Blue());
    auto quad = Quads(1)[0];
    // The quad takes vertices 0 to 3, so a, b, c land on 4, 5, 6. Only the indices swap the last
    // two corners, to 4, 6, 5; the vertex data keeps its order.
    std::vector<std::shared_ptr<IMesh>> list{quad, std::make_shared<QnTriangle>(a, b, c)};
    qm->CreateMesh(list, 2);  // sized for two quads: room to spare
    qm->UpdateGeometry();
    const Mesh& m = *qm->GetMesh();
    std::vector<int> tri(m.GetTriangles(0).begin() + 6, m.GetTriangles(0).begin() + 9);
    EXPECT_EQ(tri, (std::vector<int>{4, 6, 5}));
    EXPECT_EQ(m.Vertices()[5], Vector3(1, 0, 0));
    EXPECT_EQ(m.Colors()[6], Color::Blue());
    EXPECT_EQ(m.UV()[6], Vector2(0, 1));
}

TEST(MeshPrimitives, BuffersGrowWithoutLosingWhatTheyHold) {
    struct Case {
        int bufferSize, quads, sizedFor;  // sizedFor < 0: the primitives are set without CreateMesh sizing
    } cases[] = {{1, 5, -1}, {1, 9, 2}, {4, 3, -1}};
    for (const Case& c : cases) {
        World w;
        QnMesh* qm = NewQnMesh(w, c.bufferSize);
        EXPECT_EQ(qm->vertexBuffer.size(), size_t(c.bufferSize));
        EXPECT_EQ(qm->trianglesBuffer.size(), size_t(c.bufferSize) * 6);
        if (c.sizedFor >= 0) {
            qm->CreateMesh(Quads(c.quads), c.sizedFor);
        } else {
            qm->CreateMesh();
            // Setting the list directly skips the sizing, so the growth has to happen inside
            // UpdateGeometry.
            qm->meshs = Quads(c.quads);
        }
        qm->UpdateGeometry();
        const Mesh& m = *qm->GetMesh();
        ASSERT_GE(m.VertexCount(), c.quads * 4);
        // One vertex index reads all three buffers, so they must grow together.
        EXPECT_EQ(qm->vertexBuffer.size(), qm->uvBuffer.size());
        EXPECT_EQ(qm->vertexBuffer.size(), qm->colorBuffer.size());
        for (int q = 0; q < c.quads; ++q) {
            // For quad 8 this expects the corner at x = 15.5 and a last index of 35; a growth step
            // that dropped earlier data would break the lower quads.
            EXPECT_EQ(m.Vertices()[q * 4], Vector3(q * 2 - 0.5f, 0, 0.5f)) << "quad " << q;
            EXPECT_EQ(m.GetTriangles(0)[q * 6 + 5], q * 4 + 3);
        }
    }
}

TEST(MeshPrimitives, ManyChangesInAFrameCostOneRebuild) {
    World w;
    QnMesh* qm = NewQnMesh(w);
    auto list = Quads(2);
    qm->CreateMesh(list, 2);
    w.Step(0.02);
    const Mesh& m = *qm->GetMesh();
    uint64_t v0 = m.Version();
    qm->SetGeometyNeedUpdate();
    w.Step(0.02);
    // One rebuild may raise the version by more than one, so its cost is measured here and
    // compared later.
    uint64_t oneRebuild = m.Version() - v0;
    EXPECT_GT(oneRebuild, 0u);
    // The shared primitives can be changed in place.
    static_cast<QnQuad&>(*list[1])._p0().position = {7, 7, 7};
    v0 = m.Version();
    for (int i = 0; i < 5; ++i) qm->SetGeometyNeedUpdate();
    w.Step(0.02);
    EXPECT_EQ(m.Version() - v0, oneRebuild);
    // Vertex 4 is the first corner of the second quad, the one changed through the shared pointer.
    EXPECT_EQ(m.Vertices()[4], Vector3(7, 7, 7));
    v0 = m.Version();
    w.Step(0.02);
    EXPECT_EQ(m.Version(), v0) << "no request, no rebuild";
}

TEST(MeshPrimitives, VertexToolCountsTheWholeHierarchyInactiveIncluded) {
    World w;
    auto* root = w.CreateObject("model");
    auto* a = w.CreateObject("a", &root->GetTransform());
    auto* b = w.CreateObject("b", &a->GetTransform());
    root->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Cube");   // 24
    a->AddComponent<MeshFilter>();                                            // no mesh
    b->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Slope");     // 18
    b->SetActive(false);
    // 24 from the cube and 18 from the inactive slope two levels down; the filter without a mesh
    // adds nothing.
    EXPECT_EQ(VertexTool::GetVertex(root), 42);
    EXPECT_EQ(VertexTool::GetVertex(b), 18);
    EXPECT_EQ(VertexTool::GetVertex(nullptr), 0);
}
