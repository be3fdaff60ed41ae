/*
 * Keeps the list of enabled canvases and sizes root canvases to the screen. FitToScreen asks the
 * CanvasScaler on the same object for a factor, then writes it to the rect, the scale and the
 * position together, so that one canvas unit covers that many pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

bool Canvas::IsRootCanvas() const {
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (p->Owner().GetComponent<Canvas>()) return false;
    return true;
}

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Registry(); }
void Canvas::OnEnable() {
    auto& r = Registry();
    // The search keeps a canvas from being listed twice if it is enabled again without a disable
    // in between.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
// Removing an absent pointer does nothing, so this may run after OnDisable already has.
void Canvas::OnDestroy() { OnDisable(); }

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::FitToScreen(Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return;
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->IsEnabled() ? scaler->ScaleFor(screen) : 1.0f;
    // Written as a negation so that NaN is caught along with zero and negatives; the factor is a
    // divisor below.
    if (!(s > 0) || !std::isfinite(s)) s = 1.0f;
    scaleFactor_ = s;
    RectTransform* rt = GetRectTransform();
    if (!rt) rt = Owner().AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    // A 1080 x 1920 screen at factor 1.5 gives a rect of 720 x 1280 units.
    rt->sizeDelta = {screen.x / s, screen.y / s};
    Transform& t = GetTransform();
    Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3{1, 1, 1};
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
    // Divides out the parent's scale so that the world scale comes to s: with s = 1.5 under a
    // parent scaled by 2, the local scale is 0.75.
    Vector3 want{s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z)};
    if (t.LocalScale() != want) t.SetLocalScale(want);
    Vector3 pos{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (t.Position() != pos) t.SetPosition(pos);
    if (t.Rotation() != Quaternion::Identity()) t.SetRotation(Quaternion::Identity());
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("matchByOrientation", &CanvasScaler::matchByOrientation)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ScaleWithScreen(Vector2 screen, Vector2 ref, float match) {
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    // Blending logarithms makes opposite ratios cancel. With width ratio 2, height ratio 0.5 and
    // match 0.5, the logs 1 and -1 meet at 0 and the scale is 1, where a plain average would give
    // 1.25.
    return std::exp2(logW + (logH - logW) * match);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A square screen counts as portrait here and matches the width.
    float match = matchByOrientation ? (screen.x > screen.y ? 1.0f : 0.0f) : matchWidthOrHeight;
    return ScaleWithScreen(screen, referenceResolution, match);
}

}  // namespace engine
