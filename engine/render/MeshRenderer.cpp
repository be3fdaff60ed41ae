#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/RegistryList.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
detail::RegistryList<RenderComponent>& Enabled() {
    static detail::RegistryList<RenderComponent> list;
    return list;
}
}  // namespace

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 lo = local.Min(), hi = local.Max();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector3 w = m.MultiplyPoint3x4(c);
        if (first) {
            out = Bounds(w, Vector3::Zero());
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

Bounds RenderComponent::WorldBounds() const { return Bounds(GetTransform().Position(), Vector3::Zero()); }

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<RenderComponent>()
        .Field("material", &MeshRenderer::sharedMaterial)
        .Field("subMeshMaterials", &MeshRenderer::subMeshMaterials);
}

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
    if (sharedMaterial && sharedMaterial.get() != ownCopy_) {
        sharedMaterial = sharedMaterial->Clone();
        ownCopy_ = sharedMaterial.get();
    }
    return sharedMaterial;
}

const std::shared_ptr<Material>& MeshRenderer::MaterialFor(int subMesh) const {
    if (subMesh >= 0 && static_cast<size_t>(subMesh) < subMeshMaterials.size() && subMeshMaterials[subMesh])
        return subMeshMaterials[static_cast<size_t>(subMesh)];
    return sharedMaterial;
}

const std::vector<RenderComponent*>& RenderComponent::AllEnabled() { return Enabled().Items(); }

void RenderComponent::OnEnable() { Enabled().Add(this, registrySlot_); }
void RenderComponent::OnDisable() { Enabled().Remove(registrySlot_); }
void RenderComponent::OnDestroy() { Enabled().Remove(registrySlot_); }

Bounds MeshRenderer::WorldBounds() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh) return RenderComponent::WorldBounds();
    return TransformBounds(f->mesh->GetBounds(), GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::SubmitDraws(Renderer& renderer) {
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh) return;
    const Mesh& mesh = *f->mesh;
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    const int subs = std::max(mesh.SubMeshCount(), 1);
    for (int s = 0; s < subs; ++s)
        if (const auto& mat = MaterialFor(s)) renderer.DrawMesh(mesh, m, *mat, s, Owner().Layer());
}

}  // namespace engine
