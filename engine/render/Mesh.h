// Triangle meshes: vertex streams (positions, normals, UVs, colours, tangents), 16- or 32-bit
// indices split into sub-meshes, with normals, tangents and bounds computed from the triangles.
//
// A mesh is an asset (shared by every filter and renderer that uses it). The renderer uploads it
// lazily and again whenever Version() changes, so any setter may be called at any time.
//
// Factories the asset store can call:
//   Mesh::CreatePrimitive("Cube")  built-in shapes: Cube, Quad, Plane, Slope, HalfBlock, Cylinder
//   Mesh::FromJson(json, name)     {"positions": [x,y,z,...], "normals": [...], "uvs": [u,v,...],
//                                    "colors": [r,g,b,a,...], "submeshes": [[i,i,i,...], ...]}
//                                   (or "indices": [...] for one sub-mesh); normals are computed
//                                   when missing. Bad documents log one error and give none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class IndexFormat { UInt16, UInt32 };

class Mesh : public Asset {
public:
    Mesh() = default;
    explicit Mesh(std::string name) { SetName(std::move(name)); }

    // Empties every stream and sub-mesh (keeps the name and the index format).
    void Clear();

    int VertexCount() const { return static_cast<int>(positions_.size()); }
    const std::vector<Vector3>& Vertices() const { return positions_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UV() const { return uvs_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<Vector4>& Tangents() const { return tangents_; }

    // Setting the positions with a different count drops the other streams whose size no longer
    // matches (they are then treated as absent).
    void SetVertices(std::vector<Vector3> v);
    void SetVertices(const Vector3* v, int count);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetUVs(const Vector2* uv, int count);
    void SetColors(std::vector<Color> c);
    void SetColors(const Color* c, int count);
    void SetTangents(std::vector<Vector4> t);

    // In-place editing for meshes rebuilt every frame (trails, procedural strips): change the
    // streams (keeping their sizes equal) and call MarkChanged(). Reuses the streams' storage.
    std::vector<Vector3>& EditVertices() { return positions_; }
    std::vector<Vector3>& EditNormals() { return normals_; }
    std::vector<Vector2>& EditUVs() { return uvs_; }
    std::vector<Color>& EditColors() { return colors_; }
    std::vector<int>& EditTriangles(int subMesh = 0);
    void MarkChanged() { ++version_; }

    // 32-bit indices need UInt32; with UInt16 an index above 65535 is an error at upload.
    IndexFormat GetIndexFormat() const { return indexFormat_; }
    void SetIndexFormat(IndexFormat f) { indexFormat_ = f; ++version_; }

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangles of one sub-mesh (three indices each). Setting sub-mesh i grows the count to i + 1.
    void SetTriangles(std::vector<int> indices, int subMesh = 0);
    void SetTriangles(const int* indices, int count, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh = 0) const;
    // Every sub-mesh's indices in order.
    std::vector<int> Triangles() const;

    // Face normals averaged over the triangles that share each vertex (as stored: a cube with
    // separate vertices per face keeps flat faces).
    void RecalculateNormals();
    // Tangents from the UVs; (1, 0, 0, 1) where the UVs give none.
    void RecalculateTangents();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Grows with every change; the renderer re-uploads when it differs from what it holds.
    uint64_t Version() const { return version_; }

    // Checks that every index of every sub-mesh names a vertex (and fits the index format).
    // Returns the first problem as text, empty when the mesh is sound.
    std::string Validate() const;

    // Unique edges where the surface folds (faces meeting at more than `creaseDegrees`) or ends:
    // what a wireframe of the mesh shows. Pairs of vertex indices, cached per Version().
    const std::vector<uint32_t>& FeatureEdges(float creaseDegrees = 30.0f) const;

    static std::shared_ptr<Mesh> CreatePrimitive(const std::string& shape);
    static std::shared_ptr<Mesh> FromJson(const Json& doc, const std::string& name);

    // The renderer's uploaded copy; released with the mesh.
    mutable std::shared_ptr<void> gpuData;

private:
    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<Vector4> tangents_;
    std::vector<std::vector<int>> subMeshes_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable std::vector<uint32_t> edges_;
    mutable uint64_t edgesVersion_ = 0;
    mutable float edgesCrease_ = -1;
};

}  // namespace engine
