// The camera component: perspective (or orthographic) view from its object, looking along the
// object's forward axis (+z), drawn in order of `depth`. The main camera is the first enabled
// camera whose object is tagged "MainCamera".
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;
    int cullingMask = -1;  // layers drawn (bit per layer)
    // A point kept in sight through whatever stands between it and the camera: six-colour and
    // wireframe surfaces of materials with "_SeeThrough" set, inside the cone from the camera to it
    // (seeThroughRadius wide at the point, so the same circle on the screen at every depth), in
    // front of it and above seeThroughFloor, are thinned out by an ordered dither. Off while the
    // radius is 0. Set by the game each frame, not saved.
    Vector3 seeThroughPoint;
    float seeThroughRadius = 0.0f;
    float seeThroughFloor = 0.0f;

    static void Reflect(TypeBuilder<Camera>& t);

    // The first enabled camera tagged "MainCamera" in the running world; none when there is none.
    static Camera* Main();
    // Enabled cameras, in no particular order.
    static const std::vector<Camera*>& AllCameras();

    // Pixel size of what the camera draws into (the screen).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    // Pixels from the bottom-left corner; z = distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Viewport coordinates are 0..1 across the screen.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // A ray from the near plane through the pixel: origin and unit direction.
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int registrySlot_ = -1;
};

}  // namespace engine
