// Turns a sequence of procedural primitives into its object's mesh, rebuilt at most once per
// frame, after the frame updates. Its object carries a mesh filter and a mesh renderer (added
// when the component first needs them and they are missing).
//
// The primitives are shared: a caller that keeps them can change them in place and call
// SetGeometyNeedUpdate(). The buffers are kept between rebuilds; entries past the primitives
// become vertices at the origin and degenerate triangles, which draw nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/geometry/IMesh.h"

namespace Quillon::Library {

class QnMesh : public engine::Component {
public:
    engine::MeshFilter* meshFilter = nullptr;
    std::vector<std::shared_ptr<IMesh>> meshs;
    int32_t bufferSize = 1;
    std::vector<engine::Vector3> vertexBuffer;
    std::vector<engine::Vector2> uvBuffer;
    std::vector<engine::Color> colorBuffer;
    std::vector<int32_t> trianglesBuffer;
    bool geometryNeedUpdate = false;

    static void Reflect(engine::TypeBuilder<QnMesh>& t) { t.Field("bufferSize", &QnMesh::bufferSize); }

    // A new empty mesh named like the object.
    void CreateMesh();
    // A new mesh showing one primitive.
    void CreateMesh(std::shared_ptr<IMesh> iMesh);
    // A new mesh showing `count` primitives of one kind, the buffers sized from the first one.
    void CreateMesh(std::vector<std::shared_ptr<IMesh>> iMeshs, int32_t count);
    // The same from primitives held by value (copied).
    template <typename Primitive> void CreateMesh(const std::vector<Primitive>& primitives, int32_t count) {
        std::vector<std::shared_ptr<IMesh>> list;
        list.reserve(primitives.size());
        for (const Primitive& p : primitives) list.push_back(std::make_shared<Primitive>(p));
        CreateMesh(std::move(list), count);
    }
    void SetMaterial(std::shared_ptr<engine::Material> mat);
    void SetGeometyNeedUpdate() { geometryNeedUpdate = true; }
    void UpdateGeometry();

    const std::shared_ptr<engine::Mesh>& GetMesh() const;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::MeshFilter* Filter();
    void NewMesh();
    void AllocateBuffers(size_t vertices, size_t indices);
    void GrowBuffers();
};

}  // namespace Quillon::Library
