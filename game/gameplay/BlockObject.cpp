/*
 * Caches the block's mesh, renderer, starting material, action and collider once at creation, with
 * ids of 0 where the mesh or material is absent.
 */
#include "game/gameplay/BlockObject.h"

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LevelObjectPath.h"

int32_t BlockObject::Key() const { return Owner().GetInstanceId(); }

void BlockObject::OnCreate() {
    if (auto* filter = GetComponent<engine::MeshFilter>()) mesh_ = filter->SharedMesh();
    meshID = mesh_ ? mesh_->GetInstanceId() : 0;
    // A GamePlay instance must exist before a block is created.
    modelIndex_ = GamePlay::Instance()->GetModelIndex(mesh_.get());
    meshRenderer_ = GetComponent<engine::MeshRenderer>();
    // Creation carries on after this: the material stays null and SetRendererVisible does nothing.
    if (!meshRenderer_) engine::Log::Error("{0}: a block without a renderer", LevelObjectPath(Owner()));
    materialBackup_ = meshRenderer_ ? meshRenderer_->SharedMaterial() : nullptr;
    materialBackupID = materialBackup_ ? materialBackup_->GetInstanceId() : 0;
    blockAction = GetComponent<BlockAction>();
    mCollider = GetComponent<engine::Collider>();
    if (!mCollider) engine::Log::Error("{0}: a block without a collider (the builder cannot reach it)", LevelObjectPath(Owner()));
}

// Must run after OnCreate; before it meshRenderer_ is still null and the renderer would stay on.
void BlockObject::Init() { SetRendererVisible(false); }

void BlockObject::SetRendererVisible(bool enalbe) {
    if (meshRenderer_) meshRenderer_->SetEnabled(enalbe);
}
