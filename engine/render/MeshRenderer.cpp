/*
 * Draws an object's MeshFilter mesh through the renderer, one DrawMesh per sub-mesh, and keeps the
 * list of enabled render components that the renderer walks each frame. OnEnable puts a component
 * on that list, and OnDisable and OnDestroy take it off. SubmitDraws and WorldBounds look the
 * MeshFilter up on each call, so a swapped mesh counts at once.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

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

// With half-sizes (1, 2, 3) and a quarter turn about z, row 0 is (0, -1, 0), so the new x
// half-size is 2.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The box around the eight corners, without visiting them: the centre goes through the matrix
    // and each half-size is the sum of the local half-sizes along the matrix's absolute row.
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    const Vector3 e{std::fabs(local.extents.x), std::fabs(local.extents.y), std::fabs(local.extents.z)};
    for (int row = 0; row < 3; ++row)
        out.extents[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    return out;
}

Bounds RenderComponent::WorldBounds() const { return Bounds(GetTransform().Position(), Vector3::Zero()); }

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Base<RenderComponent>()
        .Field("material", &MeshRenderer::sharedMaterial)
        .Field("subMeshMaterials", &MeshRenderer::subMeshMaterials);
}

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
    // A null material stays null, and a newly assigned shared material no longer matches ownCopy_,
    // so it gets cloned afresh.
    if (sharedMaterial && sharedMaterial.get() != ownCopy_) {
        sharedMaterial = sharedMaterial->Clone();
        ownCopy_ = sharedMaterial.get();
    }
    return sharedMaterial;
}

// An index out of range or an empty entry falls back to sharedMaterial, which may itself be null.
const std::shared_ptr<Material>& MeshRenderer::MaterialFor(int subMesh) const {
    if (subMesh >= 0 && static_cast<size_t>(subMesh) < subMeshMaterials.size() && subMeshMaterials[subMesh])
        return subMeshMaterials[static_cast<size_t>(subMesh)];
    return sharedMaterial;
}

const std::vector<RenderComponent*>& RenderComponent::AllEnabled() { return Enabled().Items(); }

void RenderComponent::OnEnable() { Enabled().Add(this, registrySlot_); }
void RenderComponent::OnDisable() { Enabled().Remove(registrySlot_); }
// The list holds raw pointers, so a destroyed component left on it would dangle.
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
    // A mesh without sub-meshes is still submitted once, as sub-mesh 0.
    const int subs = std::max(mesh.SubMeshCount(), 1);
    HiddenSilhouette hidden{hiddenFill, hiddenOutline, hiddenOutlineWidth, hiddenFloor};
    for (int s = 0; s < subs; ++s)
        if (const auto& mat = MaterialFor(s)) {
            if (hidden.Any()) renderer.DrawMesh(mesh, m, *mat, s, Owner().Layer(), hidden);
            else renderer.DrawMesh(mesh, m, *mat, s, Owner().Layer());
        }
}

}  // namespace engine
