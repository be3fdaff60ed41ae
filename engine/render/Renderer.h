// The render service: owns the window or the offscreen context and draws every frame.
//
// Each frame, game code queues draws (DrawMeshInstanced / DrawMesh) during its after-update step;
// Render() (the frame loop's render hook) then adds every enabled render component's draws and
// draws them for every enabled camera in order of depth: opaque materials first, then transparent
// ones in queue order. Instances that stay from frame to frame live in an InstanceBuffer: such a
// draw is queued by reference, and only the buffer's changed slots reach the GPU. Overlays (the UI) draw after the scene into the same picture; screenshots
// read that picture.
//
// Without any OpenGL context the renderer still runs the same path and counts what it would have
// drawn ("none" backend); every draw call is then only counted.
//
// The per-frame path allocates nothing once the queues have grown to the frame's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
class GlBackend;
}

struct RendererOptions {
    bool headless = false;   // offscreen, no window
    bool allowGl = true;     // false: the counting renderer, no context at all
    int width = 720;
    int height = 1280;
    std::string title = "Wirebuild";
    std::string screenshot;  // written at exit (and, with screenshotEvery, every N frames)
    int screenshotEvery = 0;
    // A real window only:
    bool fitToDisplay = false;  // shrink width x height, keeping the shape, to fit the display
    int minWidth = 0, minHeight = 0;
    std::string iconPath;       // PNG of the window's icon
    bool fullscreen = false;    // start fullscreen
    // Instanced draws of small meshes drawn as one mesh built on the CPU: -1 where the driver draws
    // every instance apart (SwiftShader: Chromium's WebGL without a GPU), 0 never, 1 always.
    int expandInstances = -1;
};

// What one frame drew. A draw call is one mesh draw with one material and up to 1022 instances, for
// one camera.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int skipped = 0;  // draws left out because their mesh or shader is broken
    int copiedInstances = 0;    // matrices copied into the frame's queue (draws not from a buffer)
    int uploadedInstances = 0;  // matrices sent to the GPU (none without OpenGL)
    int expandedInstances = 0;  // instances whose vertices the CPU placed (expandInstances)
    int culled = 0;             // draws left out for a camera that cannot see their box
    bool sceneCovered = false;  // a SceneCover was up: no camera drew (or only to hold the picture)
};

enum class RenderBackend { None, Window, Offscreen };

// How a mesh shows where something drawn before it covers it (a character that must never be lost
// behind the scenery): its covered pixels in `fill`, and a ring `outlineWidth` world units wide
// around its covered shape in `outline` (each part grown by that much on every side). Where the
// mesh itself is seen, nothing is added. Transparent colours blend; both alphas 0 is none.
struct HiddenSilhouette {
    Color fill{0, 0, 0, 0};
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0.05f;
    // Nothing of it is drawn below this height (the ground it stands on would count as cover).
    float floor = -1e30f;
    bool Any() const { return fill.a > 0.0f || outline.a > 0.0f; }
};

class Renderer : public System {
public:
    static constexpr int MAX_INSTANCES_PER_DRAW = 1022;

    explicit Renderer(const RendererOptions& options);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer created last and still alive; none in programs without one.
    static Renderer* Current();

    RenderBackend Backend() const { return backend_; }
    bool HasGl() const { return backend_ != RenderBackend::None; }
    // "OpenGL 4.5 (Core Profile) Mesa ..." or "none".
    const std::string& Description() const { return description_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void ToggleFullscreen();
    bool IsFullscreen() const { return fullscreen_; }
    // The window's size in points while not fullscreen; false without a real window.
    bool WindowedSize(int& w, int& h) const;
    // Whether the window has the keyboard focus; always true without a real window.
    bool HasInputFocus() const;
    // Shrinks w x h, keeping its shape, until it fits in areaW x areaH; never grows it.
    static void FitWindowToArea(int& w, int& h, int areaW, int areaH);

    // ------------------------------------------------------------ queueing draws (this frame)
    // Draws sub-mesh `subMesh` of the mesh once per matrix (split into draws of at most 1022).
    // The matrices and colours are copied; mesh and material must live until this frame's Render.
    // `colors` (optional, one per matrix) tint each instance.
    void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const Matrix4x4* matrices,
                           int count, int layer = 0, const Color* colors = nullptr);
    // The first `count` (at most 1022) matrices of a buffer that lives on: queued without a copy.
    void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer& buffer,
                           int count, int layer = 0);
    // The same with a world box around everything those instances draw: a camera whose view the
    // box lies wholly outside leaves the draw out (counted in RenderStats::culled).
    void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer& buffer,
                           int count, const Bounds& worldBounds, int layer = 0);
    void DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int subMesh = 0,
                  int layer = 0);
    // The same, and where something drawn by the same camera covers it, its silhouette.
    void DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int subMesh, int layer,
                  const HiddenSilhouette& hidden);
    // Camera-facing quads (particles): each matrix gives the centre and, in its first column's
    // length, the size; the mesh's x and y span the quad.
    void DrawBillboards(const Mesh& mesh, const Material& material, const Matrix4x4* matrices, int count,
                        const Color* colors, int layer = 0);

    // ------------------------------------------------------------ the frame
    void Render() override;
    const RenderStats& LastFrame() const { return last_; }
    int64_t FramesRendered() const { return frames_; }

    // Drawn after the scene, before screenshots and presenting; returns an id for RemoveOverlay.
    using Overlay = std::function<void(Renderer&)>;
    int AddOverlay(Overlay overlay);
    void RemoveOverlay(int id);

    // The last rendered picture, RGBA8, top row first. False without OpenGL.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool SaveScreenshot(const std::string& path);
    // The screenshot file every N frames: "shot.png" -> "shot_000120.png".
    static std::string NumberedPath(const std::string& path, int64_t frame);

private:
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        int subMesh;
        int layer;
        int first;   // into matrices_
        int count;
        int colorFirst;  // into colors_, -1 for none
        int queue;
        int order;
        bool billboard = false;
        const InstanceBuffer* buffer = nullptr;  // first/count index it instead of matrices_
        int silhouette = -1;                     // into silhouettes_
        bool bounded = false;                    // `bounds` holds everything the draw covers
        Bounds bounds{};
    };
    struct SilhouetteItem {
        HiddenSilhouette look;
        int grown;  // into matrices_: the outline's matrix, each axis grown by the width
    };
    void Queue(const Mesh& mesh, int subMesh, const Material& material, const Matrix4x4* matrices, int count,
               int layer, const Color* colors);
    void DrawFrame();

    RendererOptions options_;
    RenderBackend backend_ = RenderBackend::None;
    std::string description_ = "none";
    std::unique_ptr<detail::GlBackend> gl_;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    int swapInterval_ = -1;
    bool sceneHeld_ = false;  // the scene's picture is held for the cover that is up

    std::vector<DrawItem> items_;
    std::vector<int> sorted_;
    std::vector<Matrix4x4> matrices_;
    std::vector<Color> colors_;
    std::vector<SilhouetteItem> silhouettes_;
    std::vector<int> cameraSilhouettes_;  // this camera's items with a silhouette, in draw order
    std::vector<class Camera*> cameras_;
    RenderStats stats_, last_;
    int64_t frames_ = 0;
    std::vector<std::pair<int, Overlay>> overlays_;
    int nextOverlay_ = 1;
    bool warnedNoShot_ = false;
    Renderer* previous_ = nullptr;
};

}  // namespace engine
