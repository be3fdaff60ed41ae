// One block of a level model. Its object also carries a mesh, a renderer with the block's real
// material, a collider, a BlockAction and the tag "BlockObject". While the level's instanced
// renderer draws the block its own renderer is off.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class BlockAction;

class BlockObject : public engine::Component {
public:
    int32_t meshID = 0;
    int32_t materialBackupID = 0;
    BlockAction* blockAction = nullptr;
    engine::Collider* mCollider = nullptr;

    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
    engine::MeshRenderer* meshRenderer() const { return meshRenderer_; }
    // The block's real material (its renderer's when it was created), shown once it is built.
    const std::shared_ptr<engine::Material>& materialBackup() const { return materialBackup_; }
    int modelIndex() const { return modelIndex_; }
    // The key every block map uses: the instance id of the block's scene object.
    int32_t Key() const;

    // Switches the block's own renderer off (the instanced renderer draws it).
    void Init();
    void SetRendererVisible(bool enalbe);

    static void Reflect(engine::TypeBuilder<BlockObject>&) {}

protected:
    void OnCreate() override;

private:
    std::shared_ptr<engine::Mesh> mesh_;
    engine::MeshRenderer* meshRenderer_ = nullptr;
    std::shared_ptr<engine::Material> materialBackup_;
    int modelIndex_ = 0;
};
