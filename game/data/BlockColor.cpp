/*
 * Gives a piece's mesh renderers their look from the material table in GameStaticData, and shifts
 * the piece vertically by its rendered size. The material overloads funnel into the one that takes
 * a material pointer, with matColor as the table index on the way. The placement methods share
 * HalfRenderHeight and change only the local position.
 */
#include "game/data/BlockColor.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/GameStaticData.h"

void BlockColor::ReplaceMaterial() { ReplaceMaterial(GameStaticData::Instance()->GetMaterial(static_cast<int>(matColor))); }

void BlockColor::ReplaceMaterial(MatColor color) {
    matColor = color;
    ReplaceMaterial();
}

void BlockColor::ReplaceMaterial(const std::shared_ptr<engine::Material>& material) {
    for (engine::MeshRenderer* r : Owner().GetComponentsInChildren<engine::MeshRenderer>(true)) r->SetSharedMaterial(material);
}

void BlockColor::ReplaceMaterialColor(MatColor color) {
    matColor = color;
    auto source = GameStaticData::Instance()->GetMaterial(static_cast<int>(matColor));
    if (!source) return;
    // The colour is written into the material object the renderer shares, so whatever else uses
    // that object changes with it.
    for (engine::MeshRenderer* r : Owner().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->SharedMaterial()) r->SharedMaterial()->SetColor(source->GetColor());
}

void BlockColor::GetComponentThenSetColor(engine::SceneObject* go, MatColor color) {
    if (!go) return;
    if (BlockColor* b = go->GetComponent<BlockColor>()) {
        b->matColor = color;
        b->ReplaceMaterial();
    }
}

// Merges the renderers' world boxes and returns half the total height: boxes spanning y 0 to 2 and
// 1 to 4 merge to 0 to 4 and give 2. A piece with no renderer gives 0.
float BlockColor::HalfRenderHeight() const {
    auto renderers = Owner().GetComponentsInChildren<engine::MeshRenderer>(true);
    if (renderers.empty()) return 0.0f;
    engine::Bounds b = renderers.front()->WorldBounds();
    for (size_t i = 1; i < renderers.size(); ++i) b.Encapsulate(renderers[i]->WorldBounds());
    return b.extents.y;
}

// The ray starts at height 1000 and sees only the "Ground" layer, so colliders on other layers do
// not stop it. With no physics world or no hit the piece stays where it is.
void BlockColor::AlighGround() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::CurrentOrNull();
    if (!physics) return;
    engine::Vector3 local = GetTransform().LocalPosition();
    engine::RaycastHit hit;
    const uint32_t ground = engine::LayerMask::GetMask({"Ground"});
    if (!physics->Raycast({local.x, 1000.0f, local.z}, engine::Vector3::Down(), hit,
                          std::numeric_limits<float>::infinity(), ground))
        return;
    float top = hit.collider->GetTransform().Position().y + HalfRenderHeight();
    GetTransform().SetLocalPosition({local.x, top, local.z});
}

// Adds to the present height, so repeated calls add up: with a half height of 0.5, y goes from 0
// to 0.5 and then to 1.
void BlockColor::ResetYToZero() {
    engine::Vector3 p = GetTransform().LocalPosition();
    p.y += HalfRenderHeight();
    GetTransform().SetLocalPosition(p);
}
