// A ribbon behind a moving object: the positions of the last `time` seconds (game time), facing
// the main camera, narrowing from startWidth at the object to endWidth at the oldest point and
// fading from startColor to endColor. Clear() forgets the ribbon (after a teleport or reuse).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class TrailRenderer : public RenderComponent {
public:
    static constexpr int MAX_POINTS = 256;

    float time = 0.5f;  // seconds a point stays
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;
    bool emitting = true;
    std::shared_ptr<Material> material;  // the shared particle material when none

    static void Reflect(TypeBuilder<TrailRenderer>& t);

    void Clear();
    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const { return points_[static_cast<size_t>(index)].position; }
    // Ages the points by `dt` and records the object's position (the after-update step does this).
    void Advance(float dt);

    Bounds WorldBounds() const override;
    void SubmitDraws(Renderer& renderer) override;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Point {
        Vector3 position;
        float age;
    };
    std::vector<Point> points_;  // oldest first
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
