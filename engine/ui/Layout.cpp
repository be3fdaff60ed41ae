/*
 * Sizes a rectangle to its content and lays children out in a grid. Both components write only
 * RectTransform fields; RectTransform::ApplyToTransform later turns those into Transform
 * positions. A grid is also a layout source, so a fitter on the same object can size it, and the
 * height it then reports follows from the width just set. No counts or columns are cached, so each
 * call reflects the current children and size.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// A negative preferred size leaves that axis untouched, under MinSize too.
void ContentSizeFitter::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    LayoutSource* src = nullptr;
    for (auto& c : Owner().Components()) {
        if (c->IsDestroyed() || !c->IsEnabled()) continue;
        // LayoutSource is a base beside Component, as in GridLayoutGroup, hence the dynamic cast
        // across. A failed cast leaves src null, so a loop without a match ends in the return
        // below.
        if ((src = dynamic_cast<LayoutSource*>(c.get()))) break;
    }
    if (!src) return;
    // Width first: a wrapped text's preferred height depends on it.
    if (horizontalFit != FitMode::Unconstrained) {
        float w = src->PreferredWidth();
        if (w >= 0) rt->SetSizeWithCurrentAnchors(0, horizontalFit == FitMode::MinSize ? 0.0f : w);
    }
    if (verticalFit != FitMode::Unconstrained) {
        float h = src->PreferredHeight();
        if (h >= 0) rt->SetSizeWithCurrentAnchors(1, verticalFit == FitMode::MinSize ? 0.0f : h);
    }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("childAlignment", &GridLayoutGroup::childAlignment);
}

// Must use the same filter as the loop in Arrange, or the centring and the row count would not
// match the cells placed.
int GridLayoutGroup::ActiveChildCount() const {
    int n = 0;
    for (Transform* c : GetTransform().Children())
        if (c->Owner().ActiveSelf() && c->Owner().GetComponent<RectTransform>()) ++n;
    return n;
}

int GridLayoutGroup::Columns() const {
    const int n = std::max(ActiveChildCount(), 1);
    if (constraint == GridConstraint::FixedColumnCount) return std::max(constraintCount, 1);
    if (constraint == GridConstraint::FixedRowCount) {
        int rows = std::max(constraintCount, 1);
        // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        return (n + rows - 1) / rows;
    }
    auto* rt = GetComponent<RectTransform>();
    float width = rt ? rt->Size().x - padding.x - padding.y : cellSize.x;
    // n cells need only n - 1 gaps, so one spacing is added to the width first: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small addend keeps an exact fit from
    // rounding down to one column fewer.
    int cols = cellSize.x + spacing.x > 0 ? static_cast<int>(std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x))) : 1;
    return std::clamp(cols, 1, n);
}

void GridLayoutGroup::Arrange() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const int cols = Columns();
    const int n = ActiveChildCount();
    // A fixed column count can exceed the children; centring then uses only the columns filled. A
    // shorter last row still starts at the same x as the others.
    const int usedCols = std::min(cols, std::max(n, 1));
    const float rowWidth = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    const float inner = rt->Size().x - padding.x - padding.y;
    const float startX = padding.x + (childAlignment == GridAlignment::UpperCenter ? (inner - rowWidth) * 0.5f : 0.0f);
    int i = 0;
    for (Transform* c : GetTransform().Children()) {
        SceneObject& o = c->Owner();
        auto* child = o.GetComponent<RectTransform>();
        if (!o.ActiveSelf() || !child) continue;
        const int col = i % cols, row = i / cols;
        ++i;
        // Both anchors sit on the parent's top-left corner, so the span is zero and sizeDelta is
        // the whole size. With y up, rows go to negative y.
        child->anchorMin = child->anchorMax = {0, 1};
        child->sizeDelta = cellSize;
        const float x = startX + col * (cellSize.x + spacing.x);
        const float y = padding.z + row * (cellSize.y + spacing.y);
        // Moves from the cell's top-left corner to the child's pivot: in the first 100 x 100 cell
        // without padding, a centred pivot lands at (50, -50).
        child->anchoredPosition = {x + child->pivot.x * cellSize.x, -y - (1 - child->pivot.y) * cellSize.y};
    }
}

float GridLayoutGroup::PreferredWidth() {
    // A flexible grid asks for all children in one row, because Columns() would derive the answer
    // from the very width being asked for.
    const int cols = constraint == GridConstraint::Flexible ? std::max(ActiveChildCount(), 1) : Columns();
    return padding.x + padding.y + cols * cellSize.x + (cols - 1) * spacing.x;
}

float GridLayoutGroup::PreferredHeight() {
    const int n = ActiveChildCount();
    const int cols = Columns();
    // Without children only the padding is left; the max below keeps zero rows from subtracting a
    // spacing.
    const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    return padding.z + padding.w + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
}

}  // namespace engine
