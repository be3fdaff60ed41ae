// Automatic sizes and arrangements, applied by the canvas layout pass (top down, before children):
// a content-size fitter sizes its rectangle to what its element prefers; a grid layout places the
// active children in cells, row by row from the top-left corner.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    static void Reflect(TypeBuilder<ContentSizeFitter>& t);
    // Sizes the object's RectTransform from the first layout source on the object.
    void Apply();
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
enum class GridAlignment { UpperLeft = 0, UpperCenter = 1 };

class GridLayoutGroup : public Component, public LayoutSource {
public:
    Vector4 padding;                 // left, right, top, bottom
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    GridAlignment childAlignment = GridAlignment::UpperLeft;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

    // Columns for the current width (or the constraint).
    int Columns() const;
    int ActiveChildCount() const;
    // Places every active child with a RectTransform.
    void Arrange();
    float PreferredWidth() override;
    float PreferredHeight() override;
};

}  // namespace engine
