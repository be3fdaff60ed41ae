/*
 * Builds the quads of a UI element and applies the effects attached to it. BuildMesh has the
 * element fill the mesh, then passes that mesh through the enabled modifiers among its owner's
 * components. Shadow and Outline are such modifiers, and both work through AddCopies.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::BuildMesh(UiMesh& out, float pixelsPerUnit) {
    out.Clear();
    PopulateMesh(out, pixelsPerUnit);
    // Modifiers run in component order and each sees the result of the one before: one quad with a
    // Shadow and then an Outline becomes 2, then 10.
    for (auto& c : Owner().Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        if (auto* m = dynamic_cast<MeshModifier*>(c.get())) m->ModifyMesh(out, *this);
    }
}

bool Graphic::HitTest(Vector2 screen) const {
    RectTransform* rt = GetRectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

void Mask::Reflect(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

void Shadow::Reflect(TypeBuilder<Shadow>& t) {
    t.Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

void Shadow::AddCopies(UiMesh& mesh, const Vector2* offsets, int count) const {
    // Copies draw first, under the element; done in place so a steady frame allocates nothing.
    const size_t n = mesh.quads.size();
    mesh.quads.resize(n * (count + 1));
    // The originals move to the end before the copies overwrite the front. With 3 quads and 4
    // copies the mesh grows to 15: originals at 12 to 14, copy k from 3k on.
    for (size_t i = n; i-- > 0;) mesh.quads[n * count + i] = mesh.quads[i];
    for (int k = 0; k < count; ++k)
        for (size_t i = 0; i < n; ++i) {
            UiQuad q = mesh.quads[n * count + i];
            for (auto& v : q.v) {
                v.position += offsets[k];
                // With useGraphicAlpha the shadow fades along with its element: 0.5 times a vertex
                // alpha of 0.5 gives 0.25.
                float a = useGraphicAlpha ? effectColor.a * v.color.a : effectColor.a;
                v.color = {effectColor.r, effectColor.g, effectColor.b, a};
            }
            mesh.quads[k * n + i] = q;
        }
}

void Shadow::ModifyMesh(UiMesh& mesh, const Graphic&) { AddCopies(mesh, &effectDistance, 1); }

void Outline::Reflect(TypeBuilder<Outline>& t) { t.Base<Shadow>(); }

void Outline::ModifyMesh(UiMesh& mesh, const Graphic&) {
    const Vector2 d = effectDistance;
    // Both signs of each axis are used, so the sign of effectDistance does not change the outline.
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, offsets, 4);
}

}  // namespace engine
