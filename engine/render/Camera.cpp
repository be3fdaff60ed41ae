/*
 * Keeps a process-wide list of enabled cameras, picks the main one from it, and converts points
 * between world, viewport and screen pixels. World points pass through the view and projection
 * matrices to viewport coordinates, then scale by the screen size. The way back skips the matrices
 * and rebuilds the point from the field of view or orthographic size. Both ways carry z as
 * distance along the forward axis.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/render/Screen.h"
#include "engine/render/detail/RegistryList.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
detail::RegistryList<Camera>& Cameras() {
    static detail::RegistryList<Camera> list;
    return list;
}
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

void Camera::OnEnable() { Cameras().Add(this, registrySlot_); }
void Camera::OnDisable() { Cameras().Remove(registrySlot_); }
void Camera::OnDestroy() { Cameras().Remove(registrySlot_); }

const std::vector<Camera*>& Camera::AllCameras() { return Cameras().Items(); }

Camera* Camera::Main() {
    Camera* best = nullptr;
    World* world = World::CurrentOrNull();
    // The lowest instance id wins, so the choice doesn't depend on the list's order. With no
    // current world, tagged cameras of any world qualify.
    for (Camera* c : Cameras().Items())
        if (c->Owner().CompareTag("MainCamera") && c->IsActiveAndEnabled() && (!world || &c->Owner().GetWorld() == world))
            if (!best || c->GetInstanceId() < best->GetInstanceId()) best = c;
    return best;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
float Camera::Aspect() const {
    return PixelHeight() > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()) : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, so the depth range can't
    // collapse: near 0 and far 0 become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        return Matrix4x4::Orthographic(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), n, f);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Scale is fixed at one so that a scaled object doesn't distort distances in the view.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = ProjectionMatrix() * Vector4{view.x, view.y, view.z, 1.0f};
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, vp.z};
    } else {
        // Half the view's height at distance 1. At 60 degrees it is about 0.577, so the top edge
        // at z = 10 lies 5.77 above the centre.
        float t = std::tan(fieldOfView * DEG2RAD * 0.5f);
        view = {nx * vp.z * t * Aspect(), ny * vp.z * t, vp.z};
    }
    const Transform& tr = GetTransform();
    return tr.Position() + tr.Rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    float w = static_cast<float>(std::max(PixelWidth(), 1)), h = static_cast<float>(std::max(PixelHeight(), 1));
    return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

void Camera::ScreenPointToRay(Vector2 s, Vector3& origin, Vector3& direction) const {
    Vector3 nearP = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    // A second point one unit deeper through the same pixel. The difference is the forward axis
    // for an orthographic camera and fans out from the eye for a perspective one.
    Vector3 farP = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1.0f});
    origin = nearP;
    direction = (farP - nearP).Normalized();
}

}  // namespace engine
