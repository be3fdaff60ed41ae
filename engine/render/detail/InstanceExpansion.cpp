/*
 * Builds the vertex and index data for many copies of a small mesh, so that one plain draw covers
 * them. CanExpand has to pass first, because ExpandVertices reads the matrices unchecked. The
 * vertices and indices are made separately and agree only through their shared layout, in which
 * each copy fills one block of the mesh's vertex count.
 */
#include "engine/render/detail/InstanceExpansion.h"

#include <cmath>

#include "engine/render/Mesh.h"

namespace engine::detail {

bool CanExpand(const Mesh& mesh, const ExpandSource& source) {
    // A count of 0 passes and gives empty output.
    if (mesh.VertexCount() == 0 || mesh.VertexCount() > MAX_EXPANDED_MESH_VERTICES || !source.matrices) return false;
    for (int i = 0; i < source.count; ++i) {
        const auto& m = source.matrices[i].m;
        // The matrices are column-major, so these four entries are the bottom row. ExpandVertices
        // drops w, so any other row would lose its effect on the position.
        if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
    }
    return true;
}

void ExpandVertices(const Mesh& mesh, const ExpandSource& source, std::vector<float>& out) {
    const int n = mesh.VertexCount();
    const auto& P = mesh.Vertices();
    const auto& N = mesh.Normals();
    const auto& U = mesh.UV();
    const auto& C = mesh.Colors();
    // Absent streams read as the upload gives them to the shader: normal up, uv 0, colour white.
    const bool hasN = N.size() == P.size(), hasU = U.size() == P.size(), hasC = C.size() == P.size();
    // Every float is overwritten below, so a reused buffer needs no clearing. A quad drawn 700
    // times takes 4 * 700 * 12 = 33600 floats.
    out.resize(static_cast<size_t>(n) * static_cast<size_t>(source.count) * EXPANDED_FLOATS_PER_VERTEX);
    float* v = out.data();
    for (int i = 0; i < source.count; ++i) {
        const auto& m = source.matrices[i].m;
        const Color tint = source.colors ? source.colors[i] : Color::White();
        // The particle shader's billboard: the quad in the camera's plane at the matrix's position,
        // scaled by the length of its first column.
        const float size = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        for (int k = 0; k < n; ++k, v += EXPANDED_FLOATS_PER_VERTEX) {
            const Vector3 p = P[k];
            // The matrix's rotation and p.z play no part in a billboard's position.
            if (source.billboard) {
                const Vector3& r = source.cameraRight;
                const Vector3& u = source.cameraUp;
                v[0] = m[12] + (r.x * p.x + u.x * p.y) * size;
                v[1] = m[13] + (r.y * p.x + u.y * p.y) * size;
                v[2] = m[14] + (r.z * p.x + u.z * p.y) * size;
            } else {
                v[0] = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
                v[1] = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
                v[2] = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
            }
            const Vector3 q = hasN ? N[k] : Vector3(0, 1, 0);
            // Normals take no translation and are not normalised, for billboards too, as in the
            // vertex shaders.
            v[3] = m[0] * q.x + m[4] * q.y + m[8] * q.z;
            v[4] = m[1] * q.x + m[5] * q.y + m[9] * q.z;
            v[5] = m[2] * q.x + m[6] * q.y + m[10] * q.z;
            v[6] = hasU ? U[k].x : 0.0f;
            v[7] = hasU ? U[k].y : 0.0f;
            const Color c = hasC ? C[k] : Color::White();
            v[8] = c.r * tint.r;
            v[9] = c.g * tint.g;
            v[10] = c.b * tint.b;
            v[11] = c.a * tint.a;
        }
    }
}

namespace {
template <typename T>
void Repeat(const std::vector<T>& indices, int vertexCount, int copies, std::vector<uint32_t>& out) {
    out.resize(indices.size() * static_cast<size_t>(copies));
    uint32_t* o = out.data();
    for (int c = 0; c < copies; ++c) {
        // With 4 vertices, copy 2 starts at 8, so a quad's 0 1 2 0 2 3 becomes 8 9 10 8 10 11. The
        // vertex count must be that of the mesh given to ExpandVertices.
        const uint32_t base = static_cast<uint32_t>(c) * static_cast<uint32_t>(vertexCount);
        for (T i : indices) *o++ = base + static_cast<uint32_t>(i);
    }
}
}  // namespace

void ExpandIndices(const std::vector<int>& indices, int vertexCount, int copies, std::vector<uint32_t>& out) {
    Repeat(indices, vertexCount, copies, out);
}

void ExpandIndices(const std::vector<uint32_t>& indices, int vertexCount, int copies, std::vector<uint32_t>& out) {
    Repeat(indices, vertexCount, copies, out);
}

}  // namespace engine::detail
