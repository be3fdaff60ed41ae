// A canvas: the root of a tree of UI elements, drawn over the 3D scene. A root canvas maps its
// units to screen pixels (its Transform sits at the screen's centre with the scaler's factor as
// scale), so everything under it lives in pixel space and hit tests compare pixels directly.
#pragma once

#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera a ScreenSpaceCamera canvas belongs to (drawing is the same overlay either way).
    Camera* worldCamera = nullptr;
    // Root canvases draw in increasing order; equal orders in hierarchy order.
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<Canvas>& t);

    // Pixels per canvas unit, as the last layout set it.
    float ScaleFactor() const { return scaleFactor_; }
    // Whether no canvas sits above it.
    bool IsRootCanvas() const;
    // Sizes the root canvas for a screen of `screenPixels`: scale from its CanvasScaler (1 without
    // one), rect of screen / scale, centred on the screen.
    void FitToScreen(Vector2 screenPixels);
    RectTransform* GetRectTransform() const;
    // Enabled canvases on active objects.
    static const std::vector<Canvas*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float scaleFactor_ = 1.0f;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Scales a root canvas so that its reference resolution fills the screen: matching the width
// (match 0), the height (match 1) or a blend (geometric, as logarithms). With matchByOrientation
// set, a portrait screen matches the width and a landscape screen the height.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0.0f;
    bool matchByOrientation = true;
    float scaleFactor = 1.0f;  // ConstantPixelSize

    static void Reflect(TypeBuilder<CanvasScaler>& t);

    float ScaleFor(Vector2 screenPixels) const;
    static float ScaleWithScreen(Vector2 screenPixels, Vector2 reference, float match);
};

}  // namespace engine
