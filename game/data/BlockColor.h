// Gives an authored block or model piece one of the shared materials, and settles it on the ground.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class BlockColor : public engine::Component {
public:
    enum class MatColor { BLACK = 0, WHITE = 1 };

    MatColor matColor = MatColor::BLACK;

    // Every mesh renderer of the piece and its descendants gets the shared material of matColor.
    void ReplaceMaterial();
    void ReplaceMaterial(MatColor color);
    void ReplaceMaterial(const std::shared_ptr<engine::Material>& material);
    // Keeps the renderers' materials and copies the main colour of matColor's material into them.
    void ReplaceMaterialColor(MatColor color);
    static void GetComponentThenSetColor(engine::SceneObject* go, MatColor color);

    // Rests the piece on the collider of the "Ground" layer below its local x and z.
    void AlighGround();
    // Lifts the piece by half the height of its renderers' combined bounds.
    void ResetYToZero();

    static void Reflect(engine::TypeBuilder<BlockColor>& t) { t.Field("matColor", &BlockColor::matColor); }

private:
    float HalfRenderHeight() const;
};
