/*
 * Builds quads and gathers primitives of any kind into one engine mesh. The CreateMesh overloads
 * install an empty mesh, store the primitives and raise a flag; the late update then has
 * UpdateGeometry copy everything into the flat buffers and on into the mesh. The geometry
 * therefore appears only after that update, unless UpdateGeometry is called directly. Buffers are
 * sized in advance where the count is known and grow during the copy where it is not.
 */
#include "game/geometry/QnMesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/geometry/QnQuad.h"

namespace Quillon::Library {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// ------------------------------------------------------------------ QnQuad

QnQuad::QnQuad(Vector3 c, Vector3 s, Color color)
    : verts_{Vertex({c.x - s.x / 2, c.y, c.z + s.y / 2}, {0, 0}, color),
             Vertex({c.x + s.x / 2, c.y, c.z + s.y / 2}, {0, 0}, color),
             Vertex({c.x - s.x / 2, c.y, c.z - s.y / 2}, {0, 0}, color),
             Vertex({c.x + s.x / 2, c.y, c.z - s.y / 2}, {0, 0}, color)} {}

// Relies on the corner order of the centre-and-size constructor: p0 at low x and high z gets (0,
// 1), p3 at high x and low z gets (1, 0).
void QnQuad::SetDefaultUV() {
    for (size_t i = 0; i < 4; ++i) verts_[i].uv = uv[i];
}

engine::SceneObject* QnQuad::Create(const std::string& name, Vector2 size, std::shared_ptr<engine::Material> material) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->GetTransform().SetLocalPosition({0, 0, 0});
    o->GetTransform().SetLocalScale({1, 1, 1});
    o->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    o->AddComponent<engine::MeshFilter>();
    o->AddComponent<engine::MeshRenderer>();
    QnMesh* qm = o->AddComponent<QnMesh>();
    auto quad = std::make_shared<QnQuad>(Vector3{0, 0, 0}, Vector3{size.x, size.y, 0}, Color::White());
    quad->SetDefaultUV();
    qm->CreateMesh(quad);
    qm->SetMaterial(std::move(material));
    return o;
}

// ------------------------------------------------------------------ QnMesh

void QnMesh::OnCreate() {
    meshFilter = GetComponent<engine::MeshFilter>();
    // The size is a reflected field and can arrive as zero or less. At least one vertex and six
    // indices are kept, so doubling has something to start from.
    bufferSize = std::max(bufferSize, 1);
    AllocateBuffers(static_cast<size_t>(bufferSize), static_cast<size_t>(bufferSize) * 6);
}

engine::MeshFilter* QnMesh::Filter() {
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
    if (!meshFilter) meshFilter = Owner().AddComponent<engine::MeshFilter>();
    if (!GetComponent<engine::MeshRenderer>()) Owner().AddComponent<engine::MeshRenderer>();
    return meshFilter;
}

// Returns a reference, so a missing filter needs a lasting null pointer to refer to.
const std::shared_ptr<engine::Mesh>& QnMesh::GetMesh() const {
    static const std::shared_ptr<engine::Mesh> none;
    return meshFilter ? meshFilter->mesh : none;
}

void QnMesh::NewMesh() { Filter()->mesh = std::make_shared<engine::Mesh>(Owner().Name()); }

// Overwrites whatever the buffers held, unlike GrowBuffers, which keeps the entries already
// written.
void QnMesh::AllocateBuffers(size_t vertices, size_t indices) {
    vertexBuffer.assign(vertices, Vector3::Zero());
    uvBuffer.assign(vertices, Vector2::Zero());
    colorBuffer.assign(vertices, Color::White());
    trianglesBuffer.assign(indices, 0);
}

void QnMesh::CreateMesh() { NewMesh(); }

void QnMesh::CreateMesh(std::shared_ptr<IMesh> iMesh) {
    NewMesh();
    // A null primitive leaves the new mesh empty and requests no rebuild.
    if (!iMesh) {
        meshs.clear();
        return;
    }
    size_t v = static_cast<size_t>(std::max(iMesh->vertexCount(), 0));
    size_t t = static_cast<size_t>(std::max(iMesh->trianglesCount(), 0));
    meshs = {std::move(iMesh)};
    AllocateBuffers(v, t);
    geometryNeedUpdate = true;
}

void QnMesh::CreateMesh(std::vector<std::shared_ptr<IMesh>> iMeshs, int32_t count) {
    NewMesh();
    meshs = std::move(iMeshs);
    meshs.erase(std::remove(meshs.begin(), meshs.end(), nullptr), meshs.end());
    if (meshs.empty()) return;
    // The count only sizes the buffers and does not limit what is drawn. Ten quads reserve 40
    // vertices and 60 indices; if the list holds more, or larger primitives, UpdateGeometry grows
    // the buffers.
    size_t n = static_cast<size_t>(std::max(count, 0));
    AllocateBuffers(n * static_cast<size_t>(std::max(meshs[0]->vertexCount(), 0)),
                    n * static_cast<size_t>(std::max(meshs[0]->trianglesCount(), 0)));
    geometryNeedUpdate = true;
}

void QnMesh::SetMaterial(std::shared_ptr<engine::Material> mat) {
    // Called for its side effect: it adds the renderer when the object has none, so the material
    // has somewhere to go.
    Filter();
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->sharedMaterial = std::move(mat);
}

void QnMesh::GrowBuffers() {
    // Doubling from bufferSize alone could undercut buffers sized from a primitive count.
    const int32_t limit = 1 << 26;
    bufferSize = std::max(bufferSize, 1);
    // Doubles until both buffers would get longer. With bufferSize 1, 40 vertices and 60 indices
    // it passes 2, 4, 8, 16 and 32 and stops at 64, giving 64 vertices and 384 indices.
    do {
        bufferSize = std::min(bufferSize * 2, limit);
    } while (bufferSize < limit && (static_cast<size_t>(bufferSize) <= vertexBuffer.size() ||
                                    static_cast<size_t>(bufferSize) * 6 <= trianglesBuffer.size()));
    // The larger value wins, so growing never cuts off entries already filled in.
    size_t v = std::max(static_cast<size_t>(bufferSize), vertexBuffer.size());
    size_t t = std::max(static_cast<size_t>(bufferSize) * 6, trianglesBuffer.size());
    vertexBuffer.resize(v, Vector3::Zero());
    uvBuffer.resize(v, Vector2::Zero());
    colorBuffer.resize(v, Color::White());
    trianglesBuffer.resize(t, 0);
}

void QnMesh::UpdateGeometry() {
    engine::Mesh* mesh = Filter()->mesh.get();
    if (!mesh) {
        NewMesh();
        mesh = meshFilter->mesh.get();
    }
    mesh->Clear();
    size_t v = 0, t = 0;
    for (const auto& prim : meshs) {
        if (!prim) continue;
        // Primitives number their vertices from zero, so indices are shifted by the vertices
        // already written. A second quad's 0, 1, 2, 2, 1, 3 become 4, 5, 6, 6, 5, 7. The base is
        // taken before this primitive's own vertices advance v.
        const int32_t base = static_cast<int32_t>(v);
        const int32_t* idx = prim->triangles();
        for (int32_t i = 0; i < prim->trianglesCount(); ++i) {
            if (t >= trianglesBuffer.size()) GrowBuffers();
            trianglesBuffer[t++] = idx[i] + base;
        }
        const Vertex* vs = prim->vertices();
        for (int32_t i = 0; i < prim->vertexCount(); ++i) {
            if (v >= vertexBuffer.size()) GrowBuffers();
            vertexBuffer[v] = vs[i].position;
            uvBuffer[v] = vs[i].uv;
            colorBuffer[v] = vs[i].color;
            ++v;
        }
    }
    // Wipes what a longer earlier rebuild left behind; otherwise removed primitives would still be
    // drawn, since the whole buffers go to the mesh.
    std::fill(vertexBuffer.begin() + static_cast<std::ptrdiff_t>(v), vertexBuffer.end(), Vector3::Zero());
    std::fill(uvBuffer.begin() + static_cast<std::ptrdiff_t>(v), uvBuffer.end(), Vector2::Zero());
    std::fill(colorBuffer.begin() + static_cast<std::ptrdiff_t>(v), colorBuffer.end(), Color::White());
    std::fill(trianglesBuffer.begin() + static_cast<std::ptrdiff_t>(t), trianglesBuffer.end(), 0);

    // Chosen by the full buffer length, not by v, because the unused tail is uploaded too.
    mesh->SetIndexFormat(vertexBuffer.size() > 65535 ? engine::IndexFormat::UInt32 : engine::IndexFormat::UInt16);
    mesh->EditVertices().assign(vertexBuffer.begin(), vertexBuffer.end());
    mesh->EditUVs().assign(uvBuffer.begin(), uvBuffer.end());
    mesh->EditTriangles(0).assign(trianglesBuffer.begin(), trianglesBuffer.end());
    mesh->EditColors().assign(colorBuffer.begin(), colorBuffer.end());
    mesh->MarkChanged();
    // Normals come before tangents, which are computed relative to them.
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
}

void QnMesh::OnLateUpdate() {
    if (!geometryNeedUpdate) return;
    UpdateGeometry();
    geometryNeedUpdate = false;
}

}  // namespace Quillon::Library
