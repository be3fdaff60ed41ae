// Draws its object's MeshFilter mesh: sub-mesh i with subMeshMaterials[i] when that is set, else
// with sharedMaterial. One draw call per sub-mesh.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
public:
    std::shared_ptr<Material> sharedMaterial;
    std::vector<std::shared_ptr<Material>> subMeshMaterials;
    // Where something the camera drew covers this mesh, its silhouette (Renderer.h,
    // HiddenSilhouette): set by code each run, not saved. Both alphas 0 (the default) is none.
    Color hiddenFill{0, 0, 0, 0};
    Color hiddenOutline{0, 0, 0, 0};
    float hiddenOutlineWidth = 0.05f;
    float hiddenFloor = -1e30f;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial = std::move(m); }
    // This renderer's own copy: cloned from the shared material on first use and kept as the
    // shared material from then on, so changing it changes only this renderer.
    const std::shared_ptr<Material>& GetMaterial();
    const std::shared_ptr<Material>& MaterialFor(int subMesh) const;

    Bounds WorldBounds() const override;
    void SubmitDraws(Renderer& renderer) override;

private:
    Material* ownCopy_ = nullptr;  // the copy GetMaterial made, while it is still the shared one
};

}  // namespace engine
