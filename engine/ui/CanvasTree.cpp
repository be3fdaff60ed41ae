/*
 * Walks the canvas trees for layout, drawing and hit testing, all starting from the sorted list of
 * root canvases. Layout settles a parent before its children; Collect then flattens the trees into
 * a back-to-front list, and Raycast reads that same list from its end. Neither Collect nor Raycast
 * lays anything out, so both work with the transforms the last layout left.
 */
#include "engine/ui/CanvasTree.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Sibling indices from the root down: hierarchy order between canvases.
void PathOf(const Transform& t, std::vector<int>& out) {
    out.clear();
    // A parentless transform contributes -1. Two parentless canvases therefore both have the path
    // {-1}, and the stable sort leaves them in the order of Canvas::All.
    for (const Transform* c = &t; c; c = c->Parent()) out.push_back(c->Parent() ? c->GetSiblingIndex() : -1);
    std::reverse(out.begin(), out.end());
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rects that do not overlap give a size of zero, never a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

template <typename T> T* FirstEnabled(const SceneObject& o) {
    for (auto& c : o.Components())
        if (!c->IsDestroyed() && c->IsEnabled())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

struct WalkState {
    Rect clip;
    bool clipped = false;
};

// The state is passed by value: a mask narrows the clip for its own descendants, and its siblings
// keep the clip of their parent.
void CollectNode(SceneObject& o, WalkState state, float ppu, std::vector<UiDrawItem>& out) {
    if (!o.ActiveInHierarchy()) return;
    Mask* mask = FirstEnabled<Mask>(o);
    // Added before the mask's rect joins the clip, so a mask's own graphic is clipped only by the
    // masks above it.
    if (Graphic* g = FirstEnabled<Graphic>(o); g && (!mask || mask->showMaskGraphic))
        out.push_back({g, state.clip, state.clipped, ppu});
    if (mask)
        if (auto* rt = o.GetComponent<RectTransform>()) {
            Rect r = rt->WorldRect();
            state.clip = state.clipped ? Intersect(state.clip, r) : r;
            state.clipped = true;
        }
    for (Transform* c : o.GetTransform().Children()) CollectNode(c->Owner(), state, ppu, out);
}

}  // namespace

const std::vector<Canvas*>& CanvasTree::RootCanvases() {
    static std::vector<Canvas*> roots;
    static std::vector<std::vector<int>> paths;
    roots.clear();
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && !c->IsDestroyed() && c->IsRootCanvas()) roots.push_back(c);
    if (roots.size() > 1) {
        // Sized before any address is taken, because the pairs below point into this vector and a
        // later resize could move its elements.
        paths.resize(roots.size());
        std::vector<std::pair<Canvas*, std::vector<int>*>> keyed;
        keyed.reserve(roots.size());
        for (size_t i = 0; i < roots.size(); ++i) {
            PathOf(roots[i]->GetTransform(), paths[i]);
            keyed.emplace_back(roots[i], &paths[i]);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
            // Vectors compare element by element, so {-1, 0, 2} comes before {-1, 1}, and a
            // parent's path before those of its descendants.
            return *a.second < *b.second;
        });
        for (size_t i = 0; i < roots.size(); ++i) roots[i] = keyed[i].first;
    }
    return roots;
}

void CanvasTree::LayoutSubtree(SceneObject& o) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        // The order matters: the fitter runs before the rect is applied to the transform, and the
        // grid runs before the recursion below reaches the children.
        if (auto* fit = FirstEnabled<ContentSizeFitter>(o)) fit->Apply();
        rt->ApplyToTransform();
        if (auto* grid = FirstEnabled<GridLayoutGroup>(o)) grid->Arrange();
    }
    for (Transform* c : o.GetTransform().Children()) LayoutSubtree(c->Owner());
}

void CanvasTree::Layout(Canvas& canvas, Vector2 screen) {
    if (canvas.IsRootCanvas()) canvas.FitToScreen(screen);
    for (Transform* c : canvas.GetTransform().Children()) LayoutSubtree(c->Owner());
}

void CanvasTree::LayoutAll(Vector2 screen) {
    for (Canvas* c : RootCanvases()) Layout(*c, screen);
}

void CanvasTree::Collect(std::vector<UiDrawItem>& out) {
    out.clear();
    // A nested canvas is reached through its root and takes the root's factor; starting from it as
    // well would list its elements twice.
    for (Canvas* c : RootCanvases()) CollectNode(c->Owner(), {}, c->ScaleFactor(), out);
}

SceneObject* CanvasTree::Raycast(Vector2 screen) {
    static std::vector<UiDrawItem> items;
    Collect(items);
    // The test comes before the decrement, so the unsigned index stops after item 0 and an empty
    // list ends at once.
    for (size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& it = items[i];
        if (!it.graphic->raycastTarget) continue;
        if (it.clipped && !it.clip.Contains(screen)) continue;
        if (it.graphic->HitTest(screen)) return &it.graphic->Owner();
    }
    return nullptr;
}

}  // namespace engine

