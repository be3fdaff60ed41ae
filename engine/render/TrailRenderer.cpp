/*
 * Records where an object has been and turns those points into a ribbon mesh for each submitted
 * draw. Advance runs after the update: it ages the points, drops the expired ones and may add the
 * current position. SubmitDraws then rebuilds the one reused mesh from the points that remain,
 * with the side vectors computed from the main camera's position.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/Particle"), "Default-Trail");
        mat->SetPath("Material/Default-Trail");
        return mat;
    }();
    return m;
}
}  // namespace

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Base<RenderComponent>()
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("material", &TrailRenderer::material);
}

void TrailRenderer::OnCreate() {
    points_.reserve(MAX_POINTS);
    mesh_ = std::make_shared<Mesh>("Trail");
    // Room for the longest ribbon: 256 recorded points plus the object's own position make 257
    // pairs, or 514 vertices, and 256 segments of 6 indices.
    mesh_->EditVertices().reserve(MAX_POINTS * 2 + 2);
    mesh_->EditColors().reserve(MAX_POINTS * 2 + 2);
    mesh_->EditUVs().reserve(MAX_POINTS * 2 + 2);
    mesh_->EditTriangles(0).reserve(MAX_POINTS * 6);
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::OnLateUpdate() { Advance(engine::Time::DeltaTime()); }

void TrailRenderer::Advance(float dt) {
    for (Point& p : points_) p.age += std::max(dt, 0.0f);
    // Points are stored oldest first and age together, so the expired ones form a prefix and the
    // search can stop at the first live point. This also runs while emitting is off, which lets
    // the ribbon die out.
    auto dead = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age <= time; });
    points_.erase(points_.begin(), dead);
    if (!emitting) return;
    Vector3 here = GetTransform().Position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance) {
        // At the cap the oldest point gives way, so the ribbon gets shorter in time rather than
        // growing past the reserved size.
        if (points_.size() >= MAX_POINTS) points_.erase(points_.begin());
        points_.push_back({here, 0.0f});
    }
}

Bounds TrailRenderer::WorldBounds() const {
    if (points_.empty()) return RenderComponent::WorldBounds();
    Bounds b(points_[0].position, Vector3::Zero());
    for (const Point& p : points_) b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::SubmitDraws(Renderer& renderer) {
    if (!mesh_ || points_.empty()) return;
    // The newest point follows the object, so the ribbon reaches it between recorded points.
    Vector3 head = GetTransform().Position();
    const size_t n = points_.size() + (Vector3::Distance(points_.back().position, head) > 1e-5f ? 1 : 0);
    // A single point has no direction, and the division by n - 1 below needs at least two.
    if (n < 2) return;
    Camera* cam = Camera::Main();
    Vector3 eye = cam ? cam->GetTransform().Position() : head + Vector3(0, 0, -10);
    auto& v = mesh_->EditVertices();
    auto& c = mesh_->EditColors();
    auto& uv = mesh_->EditUVs();
    auto& tri = mesh_->EditTriangles(0);
    v.clear();
    c.clear();
    uv.clear();
    tri.clear();
    mesh_->EditNormals().clear();
    auto pointAt = [&](size_t i) { return i < points_.size() ? points_[i].position : head; };
    auto ageAt = [&](size_t i) { return i < points_.size() ? points_[i].age : 0.0f; };
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = pointAt(i);
        Vector3 along = pointAt(std::min(i + 1, n - 1)) - pointAt(i > 0 ? i - 1 : 0);
        // The cross product is at right angles to both the path and the view line, which turns the
        // ribbon's flat side to the eye. It vanishes when the two are parallel or the neighbours
        // coincide, hence the fallback axis.
        Vector3 side = Vector3::Cross(along, eye - p);
        float len = side.Magnitude();
        side = len > 1e-6f ? side / len : Vector3::Right();
        // 0 at the object, 1 at the oldest point.
        float t = time > 0.0f ? std::clamp(ageAt(i) / time, 0.0f, 1.0f) : 1.0f;
        float w = startWidth + (endWidth - startWidth) * t;
        Color col = Color::Lerp(startColor, endColor, t);
        v.push_back(p - side * (w * 0.5f));
        v.push_back(p + side * (w * 0.5f));
        c.push_back(col);
        c.push_back(col);
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        uv.push_back({u, 0});
        uv.push_back({u, 1});
        if (i + 1 < n) {
            int b = static_cast<int>(i * 2);
            // Two triangles join this pair of vertices to the next: for i = 1 the base is 2,
            // giving 2, 3, 4 and 4, 3, 5.
            for (int k : {0, 1, 2, 2, 1, 3}) tri.push_back(b + k);
        }
    }
    mesh_->MarkChanged();
    // The vertices are already in world space, so the object's own transform must not be applied
    // again.
    static const Matrix4x4 identity;
    renderer.DrawMesh(*mesh_, identity, material ? *material : *DefaultTrailMaterial(), 0, Owner().Layer());
}

}  // namespace engine
