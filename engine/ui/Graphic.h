// Base of every drawn UI element: a colour, whether it catches pointer input, and the quads it
// draws in its rectangle. Mesh modifiers on the same object (outline, shadow) change the quads
// after the element made them.
#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class RectTransform;
class Texture;
class Graphic;

class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh, const Graphic& graphic) = 0;
};

// Preferred sizes an element reports to content-size fitters (canvas units; negative: none).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual float PreferredWidth() { return -1; }
    virtual float PreferredHeight() { return -1; }
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour when drawn: the state look of a selectable (not saved).
    Color tint = Color::White();

    static void Reflect(TypeBuilder<Graphic>& t);

    RectTransform* GetRectTransform() const;
    // The element's quads in local space with the modifiers applied. `pixelsPerUnit` lets text pick
    // the pixel size of its glyphs.
    void BuildMesh(UiMesh& out, float pixelsPerUnit);
    // The texture its Texture-fill quads sample; none samples the glyph atlas (whose first texel is
    // white, so untextured shapes batch with text).
    virtual const Texture* MainTexture() const { return nullptr; }
    // Whether a screen point hits it (its rectangle by default).
    virtual bool HitTest(Vector2 screen) const;

protected:
    virtual void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) = 0;
};

// Clips the elements under it to its rectangle (and its own graphic unless showMaskGraphic).
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void Reflect(TypeBuilder<Mask>& t);
};

// Draws a copy of the element's quads offset by effectDistance in effectColor, under the element.
class Shadow : public Component, public MeshModifier {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    static void Reflect(TypeBuilder<Shadow>& t);
    void ModifyMesh(UiMesh& mesh, const Graphic& graphic) override;

protected:
    void AddCopies(UiMesh& mesh, const Vector2* offsets, int count) const;
};

// Four shadows, one toward each corner: an outline around text and shapes.
class Outline : public Shadow {
public:
    static void Reflect(TypeBuilder<Outline>& t);
    void ModifyMesh(UiMesh& mesh, const Graphic& graphic) override;
};

}  // namespace engine
