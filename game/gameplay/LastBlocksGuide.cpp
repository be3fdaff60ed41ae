/*
 * Every late update decides whether the guide is on. While it is, the shared wireframe material
 * swings between its own colours and the pulse colours, and the block GamePlay has chosen is
 * projected to the screen to place or hide the edge marker. Otherwise Stop puts the colours back
 * and hides the marker. The saved colours and the marker's id carry over between frames.
 */
#include "game/gameplay/LastBlocksGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"

namespace {

constexpr float TWO_PI = 6.28318530718f;

// Blends all four channels, alpha included: k = 0 gives a, k = 1 gives b. k is not clamped.
engine::Color Mix(engine::Color a, engine::Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

}  // namespace

// Looks the marker up by id and never creates it, so asking has no side effect.
bool LastBlocksGuide::MarkerShown() const {
    engine::World* world = engine::World::CurrentOrNull();
    engine::SceneObject* m = world && markerId_ ? world->FindObject(markerId_) : nullptr;
    engine::Transform* marker = m ? m->GetTransform().Find("Marker") : nullptr;
    return marker && marker->Owner().ActiveInHierarchy();
}

// Scales the offset from the middle until it meets the nearer inset edge. With margin 0.07, aspect
// 2 and top 0.24, a point at (1.5, 0.5) in front gives t = 0.465 and lands at (0.965, 0.5); one at
// (0.5, 1.5) gives t = 0.26 and lands at (0.5, 0.76).
engine::Vector2 LastBlocksGuide::EdgePoint(engine::Vector3 v, float margin, float aspect, float top) {
    float dx = v.x - 0.5f, dy = v.y - 0.5f;
    // Behind the camera the projection comes out mirrored through the middle.
    if (v.z < 0) dx = -dx, dy = -dy;
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) dy = -1e-3f;  // straight behind: toward the bottom
    aspect = aspect > 0 ? aspect : 1.0f;
    // Keeps the inset equal on screen: at aspect 2, 0.035 of the width is as long as 0.07 of the
    // height.
    const float mx = margin * std::min(1.0f, 1.0f / aspect), my = margin * std::min(1.0f, aspect);
    // An axis with almost no offset gets a huge factor, so the other axis decides and nothing
    // divides by zero.
    const float tx = std::fabs(dx) > 1e-6f ? (0.5f - mx) / std::fabs(dx) : 1e9f;
    const float ty = std::fabs(dy) > 1e-6f ? (0.5f - (dy > 0 ? std::max(my, top) : my)) / std::fabs(dy) : 1e9f;
    const float t = std::min(tx, ty);
    return {0.5f + dx * t, 0.5f + dy * t};
}

void LastBlocksGuide::OnLateUpdate() {
    GamePlay* gp = GetComponent<GamePlay>();
    Level* level = gp ? gp->level : nullptr;
    if (!level || !gp->isPlaying() || gp->isEndGame || !level->InLastBlocks()) {
        Stop();
        return;
    }
    // Restarting the clock makes each pulse begin at the material's own colours.
    if (!active_) since_ = 0;
    active_ = true;
    since_ += engine::Time::DeltaTime();
    Pulse(since_);
    target_ = gp->weatherVaneBlockData;
    if (target_ && target_->blockObject)
        PlaceMarker(target_->blockObject->GetTransform().Position());
    else if (engine::SceneObject* m = Marker())
        if (engine::Transform* marker = m->GetTransform().Find("Marker")) marker->Owner().SetActive(false);
}

void LastBlocksGuide::Pulse(float seconds) {
    GamePlay* gp = GetComponent<GamePlay>();
    engine::Material* wire = gp ? gp->materialWireframe.get() : nullptr;
    if (!wire) return;
    // Saved once per pulse; saving again later would take a half-pulsed colour for the original.
    // Holding the material keeps it alive until Stop restores it.
    if (!saved_) {
        pulsed_ = gp->materialWireframe;
        edge_ = wire->GetColor();
        face_ = wire->GetColor("_FaceColor", engine::Color::Clear());
        saved_ = true;
    }
    // With a period of 0.9, k is 0 at 0 s, 1 at 0.45 s and 0 again at 0.9 s. A period of zero or
    // less holds the bright end.
    const float k = pulsePeriod > 0 ? 0.5f - 0.5f * std::cos(seconds / pulsePeriod * TWO_PI) : 1.0f;
    wire->SetColor(Mix(edge_, pulseEdge, k));
    wire->SetColor("_FaceColor", Mix(face_, pulseFace, k));
}

void LastBlocksGuide::PlaceMarker(engine::Vector3 target) {
    engine::SceneObject* root = Marker();
    engine::Transform* marker = root ? root->GetTransform().Find("Marker") : nullptr;
    engine::Camera* cam = engine::Camera::Main();
    if (!marker) return;
    // A picture without height would make the aspect below divide by zero.
    if (!cam || cam->PixelWidth() <= 0 || cam->PixelHeight() <= 0) {
        marker->Owner().SetActive(false);
        return;
    }
    const engine::Vector3 v = cam->WorldToViewportPoint(target);
    if (InPicture(v)) {
        marker->Owner().SetActive(false);
        return;
    }
    const float aspect = static_cast<float>(cam->PixelWidth()) / static_cast<float>(cam->PixelHeight());
    markerAt_ = EdgePoint(v, edgeMargin, aspect, topClear);
    marker->Owner().SetActive(true);
    if (auto* rect = marker->Owner().GetComponent<engine::RectTransform>()) {
        rect->anchorMin = rect->anchorMax = markerAt_;
        rect->anchoredPosition = {0, 0};
    }
    // The arrow inside points from the middle of the picture toward the block.
    if (engine::Transform* arrow = marker->Find("Pointer")) {
        // Scaling by the aspect puts both offsets in units of the height, so the angle is true on
        // screen: 0 degrees at the right edge's middle, 90 at the top, -90 at the bottom.
        const float dx = (markerAt_.x - 0.5f) * aspect, dy = markerAt_.y - 0.5f;
        arrow->SetLocalEulerAngles({0, 0, std::atan2(dy, dx) * 360.0f / TWO_PI});
    }
}

engine::SceneObject* LastBlocksGuide::Marker() {
    engine::World& world = Owner().GetWorld();
    // An id outlives the object safely, where a kept pointer would dangle. If the object is gone,
    // a new one is made below.
    if (markerId_)
        if (engine::SceneObject* o = world.FindObject(markerId_)) return o;
    markerId_ = 0;
    if (markerFailed_) return nullptr;
    engine::SceneObject* canvas = world.Find(CANVAS_NAME);
    engine::AssetStore* store = engine::AssetStore::Current();
    std::shared_ptr<engine::Prefab> prefab = store && canvas ? store->Load<engine::Prefab>(MARKER_PATH) : nullptr;
    engine::SceneObject* o = prefab ? prefab->Instantiate(world, &canvas->GetTransform(), false) : nullptr;
    if (!o) {
        // The pulse and the pointer still guide the player.
        markerFailed_ = true;
        engine::Log::Warning("[LastBlocksGuide] the edge marker {0} could not be placed; the level plays without it", MARKER_PATH);
        return nullptr;
    }
    o->SetActive(true);
    o->GetTransform().SetAsLastSibling();
    markerId_ = o->GetInstanceId();
    return o;
}

// Runs every frame while the guide is off and again on disable and destroy, so repeating it must
// be harmless: saved_ guards the colours. It avoids Marker(), which could create the prefab during
// teardown.
void LastBlocksGuide::Stop() {
    active_ = false;
    target_ = nullptr;
    if (saved_ && pulsed_) {
        pulsed_->SetColor(edge_);
        pulsed_->SetColor("_FaceColor", face_);
    }
    saved_ = false;
    pulsed_.reset();
    engine::World* world = engine::World::CurrentOrNull();
    engine::SceneObject* m = world && markerId_ ? world->FindObject(markerId_) : nullptr;
    if (engine::Transform* marker = m ? m->GetTransform().Find("Marker") : nullptr) marker->Owner().SetActive(false);
}
