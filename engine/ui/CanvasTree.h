// Walks of the canvas trees: the layout pass, the list of elements to draw (in draw order: root
// canvases by sorting order then hierarchy; inside a canvas depth first, later siblings on top) with
// the clipping of masks above them, and hit testing (the last element drawn under the point that
// catches input wins).
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"

namespace engine {

class Canvas;
class Graphic;
class SceneObject;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    Rect clip;             // pixels
    bool clipped = false;
    float pixelsPerUnit = 1;
};

class CanvasTree {
public:
    // Root canvases in draw order (the list is reused; valid until the next call).
    static const std::vector<Canvas*>& RootCanvases();
    // Sizes every root canvas for the screen and lays out its elements.
    static void LayoutAll(Vector2 screenPixels);
    static void Layout(Canvas& canvas, Vector2 screenPixels);
    // Lays out one subtree under an already placed parent.
    static void LayoutSubtree(SceneObject& object);
    static void Collect(std::vector<UiDrawItem>& out);
    static SceneObject* Raycast(Vector2 screen);
};

}  // namespace engine
