// Points the player at the level's last blocks (Level::InLastBlocks) so the end of a level never
// becomes a search: the unbuilt blocks pulse (the shared wireframe material's edges and faces
// brighten and fade), the hint pointer at the builder's feet aims at the nearest one at all times
// (GamePlay::UpdateWeatherVane), and when that block is out of the picture a marker at the edge of
// the view shows which way it lies. On the level controller's object; GamePlay adds it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

struct BlockData;

class LastBlocksGuide : public engine::Component {
public:
    static constexpr const char* MARKER_PATH = "Prefab/UI/LastBlockMarker";
    static constexpr const char* CANVAS_NAME = "UICanvas";

    float pulsePeriod = 0.9f;                          // seconds per swing
    engine::Color pulseEdge{1.0f, 0.31f, 0.56f, 1.0f}; // the edges at the bright end (the pointer's pink)
    engine::Color pulseFace{1.0f, 0.85f, 0.92f, 0.55f};
    float edgeMargin = 0.07f;  // the marker's distance from the picture's edge (fraction of the shorter side)
    float topClear = 0.24f;    // the top of the picture kept clear for the play HUD (fraction of its height)

    static void Reflect(engine::TypeBuilder<LastBlocksGuide>& t) {
        t.Field("pulsePeriod", &LastBlocksGuide::pulsePeriod)
            .Field("pulseEdge", &LastBlocksGuide::pulseEdge)
            .Field("pulseFace", &LastBlocksGuide::pulseFace)
            .Field("edgeMargin", &LastBlocksGuide::edgeMargin)
            .Field("topClear", &LastBlocksGuide::topClear);
    }

    // Whether the guide is on (the last blocks remain and the level plays).
    bool Active() const { return active_; }
    // Whether the edge marker shows, and where (viewport fractions, 0..1 from the bottom left).
    bool MarkerShown() const;
    engine::Vector2 MarkerViewport() const { return markerAt_; }
    // The block the guide points at, or none.
    BlockData* Target() const { return target_; }
    // Takes the pulse and the marker down (the level ends or goes).
    void Stop();

    // Where the marker goes for a point at viewport `v` (z < 0: behind the camera): on the edge of
    // the picture, `margin` in (at the top at least `top` of the height), along the way from the
    // middle. `aspect` is width over height.
    static engine::Vector2 EdgePoint(engine::Vector3 v, float margin, float aspect, float top = 0);
    // Whether a viewport point is in the picture (in front, within the edges).
    static bool InPicture(engine::Vector3 v) { return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    void Pulse(float seconds);
    void PlaceMarker(engine::Vector3 target);
    engine::SceneObject* Marker();

    bool active_ = false;
    float since_ = 0;
    BlockData* target_ = nullptr;
    engine::Vector2 markerAt_{};
    // The wireframe's own colours, put back when the pulse stops.
    bool saved_ = false;
    std::shared_ptr<engine::Material> pulsed_;
    engine::Color edge_{}, face_{};
    bool markerFailed_ = false;
    engine::InstanceId markerId_ = 0;
};
