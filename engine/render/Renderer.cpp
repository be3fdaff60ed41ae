/*
 * Collects a frame's draws in queues and plays them back once per camera. The draw calls append
 * DrawItems that refer to matrices and colours by index; Render lets the enabled components add
 * theirs, and DrawFrame sorts the items, uploads the instances, draws each camera and then runs
 * the overlays. Without a GL backend the same path runs and only counts. Items keep raw pointers
 * to meshes, materials and instance buffers, so these must live until Render has emptied the
 * queues.
 */
#include "engine/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/SceneCover.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/GlBackend.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// The newest renderer is the current one, and each remembers the one before it as a raw pointer,
// so nested renderers must be destroyed in reverse order of creation.
Renderer* g_current = nullptr;

// Whether the box lies wholly outside the view: all eight corners beyond one side of the clip volume.
bool OutsideView(const Matrix4x4& viewProj, const Bounds& b) {
    // One counter per side of the clip volume. Comparing with w instead of dividing by it keeps
    // the test valid for corners behind the camera, where w is negative.
    int outside[6] = {};
    const Vector3 lo = b.Min(), hi = b.Max();
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the corner number choose high or low per axis: corner 5 (binary
        // 101) is hi.x, lo.y, hi.z.
        const Vector4 p = viewProj * Vector4{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1};
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int side : outside)
        if (side == 8) return true;
    return false;
}
}  // namespace

Renderer::Renderer(const RendererOptions& options) : options_(options) {
    previous_ = g_current;
    g_current = this;
    width_ = std::max(options.width, 1);
    height_ = std::max(options.height, 1);
    // A failed Create isn't fatal: gl_ stays null, and the rest of the class takes that as
    // counting without drawing.
    if (options.allowGl) {
        auto gl = std::make_unique<detail::GlBackend>();
        std::string why;
        detail::WindowSetup setup;
        setup.fitToDisplay = options.fitToDisplay;
        setup.minWidth = options.minWidth;
        setup.minHeight = options.minHeight;
        setup.iconPath = options.iconPath;
        setup.fullscreen = options.fullscreen;
        if (gl->Create(options.headless, width_, height_, options.title, why, setup)) {
            backend_ = gl->Context().Kind() == detail::ContextKind::Window ? RenderBackend::Window
                                                                             : RenderBackend::Offscreen;
            // A negative setting leaves the backend's own choice. This comes before
            // ExpandsInstances is asked, so the description tells the final state.
            if (options.expandInstances >= 0) gl->SetInstanceExpansion(options.expandInstances);
            description_ = gl->Description();
            if (gl->ExpandsInstances()) description_ += "; small instanced meshes drawn as one";
            gl_ = std::move(gl);
            // What is drawn is the drawable's size (a fitted or scaled window differs from the request).
            gl_->Context().DrawableSize(width_, height_);
            // Clamped a second time because DrawableSize has just overwritten both values, and a
            // size of 0 must not reach Screen.
            width_ = std::max(width_, 1);
            height_ = std::max(height_, 1);
            fullscreen_ = backend_ == RenderBackend::Window && options.fullscreen;
            Log::Info("Renderer: {0} ({1}, {2}x{3})", description_,
                      backend_ == RenderBackend::Window ? "window" : "offscreen", width_, height_);
        } else {
            Log::Warning("Renderer: no OpenGL context ({0}); nothing is drawn, draws are only counted", why);
        }
    }
    Screen::SetSize(width_, height_);
    // Render clears these vectors without freeing them, so after a few frames they seldom need to
    // grow.
    items_.reserve(256);
    sorted_.reserve(256);
    matrices_.reserve(4096);
    colors_.reserve(1024);
    cameras_.reserve(8);
}

Renderer::~Renderer() {
    gl_.reset();
    if (g_current == this) g_current = previous_;
}

Renderer* Renderer::Current() { return g_current; }

void Renderer::ToggleFullscreen() {
    // fullscreen_ changes only once the window has switched. Without a window there is nothing to
    // switch and the flag simply flips.
    bool want = !fullscreen_;
    if (gl_ && backend_ == RenderBackend::Window && !gl_->Context().SetFullscreen(want)) {
        Log::Warning("Renderer: the window couldn't switch to {0}", want ? "fullscreen" : "a window");
        return;
    }
    fullscreen_ = want;
}

bool Renderer::WindowedSize(int& w, int& h) const {
    if (!gl_ || backend_ != RenderBackend::Window) return false;
    gl_->Context().WindowedSize(w, h);
    // False can also mean that the window gave no usable size, so w and h count only when this
    // returns true.
    return w > 0 && h > 0;
}

bool Renderer::HasInputFocus() const {
    // Without a window there is no focus to lose, so offscreen runs count as focused.
    if (!gl_ || backend_ != RenderBackend::Window) return true;
    return gl_->Context().HasInputFocus();
}

void Renderer::FitWindowToArea(int& w, int& h, int areaW, int areaH) {
    if (w <= 0 || h <= 0 || areaW <= 0 || areaH <= 0) return;
    // The 1.0 keeps a window that fits from being enlarged. A 2000x1000 window in a 1000x800 area
    // gets min(1, 0.5, 0.8) = 0.5 and becomes 1000x500, keeping its shape.
    const double scale = std::min({1.0, static_cast<double>(areaW) / w, static_cast<double>(areaH) / h});
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
}

// ------------------------------------------------------------------ queue

void Renderer::Queue(const Mesh& mesh, int subMesh, const Material& material, const Matrix4x4* matrices, int count,
                     int layer, const Color* colors) {
    if (count <= 0 || !matrices) return;
    const int queue = material.RenderQueue();
    // Larger batches are split into items of at most MAX_INSTANCES_PER_DRAW. Each gets its own
    // place in the order, so the pieces stay in sequence after sorting.
    for (int done = 0; done < count; done += MAX_INSTANCES_PER_DRAW) {
        int n = std::min(MAX_INSTANCES_PER_DRAW, count - done);
        // The item stores the start index and not a pointer, because matrices_ may move its
        // storage as later draws are added. A colour start of -1 means no instance colours.
        DrawItem item{&mesh, &material, subMesh, layer, static_cast<int>(matrices_.size()), n, -1, queue,
                      static_cast<int>(items_.size())};
        matrices_.insert(matrices_.end(), matrices + done, matrices + done + n);
        stats_.copiedInstances += n;
        if (colors) {
            item.colorFirst = static_cast<int>(colors_.size());
            colors_.insert(colors_.end(), colors + done, colors + done + n);
        }
        items_.push_back(item);
    }
}

void Renderer::DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const Matrix4x4* matrices,
                                 int count, int layer, const Color* colors) {
    Queue(mesh, subMesh, material, matrices, count, layer, colors);
}

void Renderer::DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer& buffer,
                                 int count, int layer) {
    // The buffer's draw stays one item that starts at slot 0, so the count is held to what the
    // buffer has and what one draw takes.
    count = std::min({count, buffer.Capacity(), MAX_INSTANCES_PER_DRAW});
    if (count <= 0) return;
    DrawItem item{&mesh, &material, subMesh, layer, 0, count, -1, material.RenderQueue(), static_cast<int>(items_.size())};
    item.buffer = &buffer;
    items_.push_back(item);
}

void Renderer::DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer& buffer,
                                 int count, const Bounds& worldBounds, int layer) {
    const size_t before = items_.size();
    DrawMeshInstanced(mesh, subMesh, material, buffer, count, layer);
    // A count of 0 or less queues nothing, and back() would then put these bounds on somebody
    // else's draw.
    if (items_.size() == before) return;
    items_.back().bounded = true;
    items_.back().bounds = worldBounds;
}

void Renderer::DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int subMesh, int layer) {
    Queue(mesh, subMesh, material, &matrix, 1, layer, nullptr);
}

void Renderer::DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int subMesh, int layer,
                        const HiddenSilhouette& hidden) {
    const size_t before = items_.size();
    Queue(mesh, subMesh, material, &matrix, 1, layer, nullptr);
    if (!hidden.Any() || items_.size() == before) return;
    // The outline's matrix: each axis of the mesh's frame lengthened by twice the width, so a part
    // centred on its origin grows by the width on every side.
    Matrix4x4 grown = matrix;
    for (int c = 0; c < 3; ++c) {
        const float len = std::sqrt(grown(0, c) * grown(0, c) + grown(1, c) * grown(1, c) + grown(2, c) * grown(2, c));
        // An axis flattened to nothing has no direction to grow in, and dividing by its length
        // would blow up.
        if (len <= 1e-6f) continue;
        // With an axis length of 2 and a width of 0.05 the factor is 2.1 / 2 = 1.05, which adds
        // 0.05 at each end.
        const float k = (len + 2.0f * hidden.outlineWidth) / len;
        for (int r = 0; r < 3; ++r) grown(r, c) *= k;
    }
    items_.back().silhouette = static_cast<int>(silhouettes_.size());
    // The grown matrix goes in after the item's own and outside its range, so the normal draw
    // doesn't use it, yet it is uploaded with the rest. Its index is noted before the push.
    silhouettes_.push_back({hidden, static_cast<int>(matrices_.size())});
    matrices_.push_back(grown);
}

void Renderer::DrawBillboards(const Mesh& mesh, const Material& material, const Matrix4x4* matrices, int count,
                              const Color* colors, int layer) {
    size_t before = items_.size();
    Queue(mesh, 0, material, matrices, count, layer, colors);
    // Queue may have split the batch, so every item it added is marked, not just the last.
    for (size_t i = before; i < items_.size(); ++i) items_[i].billboard = true;
}

// ------------------------------------------------------------------ overlays and pictures

int Renderer::AddOverlay(Overlay overlay) {
    // Overlays run in the order they were added. DrawFrame walks this vector while calling them,
    // so an overlay must not add or remove overlays from inside its own call.
    overlays_.emplace_back(nextOverlay_, std::move(overlay));
    return nextOverlay_++;
}

void Renderer::RemoveOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](auto& o) { return o.first == id; }),
                    overlays_.end());
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return gl_ && frames_ > 0 && gl_->ReadPixels(rgba, width, height);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) {
        // Warns once per renderer; later failures return false quietly, so periodic screenshots
        // don't flood the log.
        if (!warnedNoShot_) Log::Warning("Screenshot {0} not written: nothing is rendered without OpenGL", path);
        warnedNoShot_ = true;
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A failure to make the folder isn't reported here; it shows when the PNG can't be written.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("Screenshot {0} couldn't be written", path);
        return false;
    }
    return true;
}

std::string Renderer::NumberedPath(const std::string& path, int64_t frame) {
    std::filesystem::path p(path);
    char num[32];
    // Frame 60 of "shots/run.png" gives "shots/run_000060.png"; the zeros keep the files in frame
    // order when sorted by name.
    std::snprintf(num, sizeof(num), "_%06lld", static_cast<long long>(frame));
    std::string ext = p.has_extension() ? p.extension().string() : std::string(".png");
    return (p.parent_path() / (p.stem().string() + num + ext)).string();
}

// ------------------------------------------------------------------ the frame

void Renderer::Render() {
    World* world = World::CurrentOrNull();
    // Everything enabled in the running world queues its draws.
    for (RenderComponent* rc : RenderComponent::AllEnabled())
        if (!world || &rc->Owner().GetWorld() == world)
            if (rc->IsActiveAndEnabled()) rc->SubmitDraws(*this);
    // While the browser has taken the drawing context away, nothing is drawn (the game goes on).
    const bool lost = gl_ && gl_->ContextLost();
    if (!lost) DrawFrame();
    // Counted before the screenshot, since ReadPixels refuses while frames_ is 0. With
    // screenshotEvery at 60 the pictures are those of frames 60, 120 and so on.
    ++frames_;
    if (!options_.screenshot.empty() && options_.screenshotEvery > 0 && frames_ % options_.screenshotEvery == 0)
        SaveScreenshot(NumberedPath(options_.screenshot, frames_));
    if (gl_ && !lost) gl_->Present();
    // Emptied even when the context is lost, or undrawn frames would pile up and their pointers
    // could outlive the meshes.
    items_.clear();
    matrices_.clear();
    colors_.clear();
    silhouettes_.clear();
}

void Renderer::DrawFrame() {
    const int copied = stats_.copiedInstances;  // counted while the frame's draws were queued
    stats_ = RenderStats{};
    stats_.copiedInstances = copied;
    World* world = World::CurrentOrNull();
    if (gl_) {
        gl_->BeginFrame(width_, height_);
        if (world) {
            int want = world->GetClock().vSyncCount > 0 ? 1 : 0;
            // The swap interval is set only when the clock's vSync choice changes, not every
            // frame.
            if (want != swapInterval_) gl_->Context().SetSwapInterval(want);
            swapInterval_ = want;
        }
    }
    Screen::SetSize(width_, height_);

    // By render queue (opaque below 2500 before transparent), then in the order queued.
    sorted_.resize(items_.size());
    // Indices are sorted instead of the items. Queues 2000, 3000, 2000 give the order 0, 2, 1.
    for (size_t i = 0; i < items_.size(); ++i) sorted_[i] = static_cast<int>(i);
    // (std::sort with the queue order as the last key: stable without stable_sort's buffer.) A
    // frame of opaque draws only is in order already and needs no sort.
    auto before = [this](int a, int b) {
        const DrawItem &x = items_[static_cast<size_t>(a)], &y = items_[static_cast<size_t>(b)];
        if (x.queue != y.queue) return x.queue < y.queue;
        return x.order < y.order;
    };
    if (!std::is_sorted(sorted_.begin(), sorted_.end(), before)) std::sort(sorted_.begin(), sorted_.end(), before);

    cameras_.clear();
    for (Camera* c : Camera::AllCameras())
        if ((!world || &c->Owner().GetWorld() == world) && c->IsActiveAndEnabled()) cameras_.push_back(c);
    std::sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) {
        // Cameras with a lower depth draw first; equal depths go by instance id, so their order
        // doesn't change between frames.
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceId() < b->GetInstanceId();
    });
    // Under a screen that hides the scene no camera draws: an opaque one leaves the picture to the
    // overlays; one the scene shows through gets the scene's picture of the frame it came up in.
    const SceneCover::State cover = SceneCover::Current(world);
    // In the first frame under a holding cover sceneHeld_ is false, so the cameras draw and the
    // result is kept; later frames show that picture instead. If the backend no longer has it,
    // hold turns true again and the scene is drawn and kept anew.
    const bool showHeld = cover == SceneCover::State::Holding && sceneHeld_ && (!gl_ || gl_->HasHeldPicture());
    const bool hold = cover == SceneCover::State::Holding && !showHeld;
    if (cover == SceneCover::State::Opaque || showHeld) cameras_.clear();
    stats_.sceneCovered = cover != SceneCover::State::None;

    if (gl_) {
        // All instance data goes up once, before the camera loop, and every camera then draws from
        // it by index.
        gl_->UploadInstances(matrices_.data(), static_cast<int>(matrices_.size()), colors_.data(),
                             static_cast<int>(colors_.size()));
        stats_.uploadedInstances += static_cast<int>(matrices_.size());
        for (const DrawItem& it : items_)
            if (it.buffer) stats_.uploadedInstances += gl_->SyncInstances(*it.buffer);
        // With no camera to draw, the backend still begins one pass with black as its clear
        // colour, and a held picture is shown on top of it.
        if (cameras_.empty()) {
            detail::CameraParams none{};
            none.clearColor = Color::Black();
            gl_->BeginCamera(none);
            if (showHeld) gl_->ShowHeldPicture();
        }
    }
    Light* sun = Light::Sun();
    for (Camera* cam : cameras_) {
        // Worked out without GL too, because the culling below needs it and its counts should
        // match a drawn frame.
        const Matrix4x4 viewProj = cam->ViewProjectionMatrix();
        if (gl_) {
            detail::CameraParams p;
            p.viewProj = viewProj;
            const Transform& t = cam->GetTransform();
            p.position = t.Position();
            p.right = t.Right();
            p.up = t.Up();
            p.clear = static_cast<int>(cam->clearFlags);
            p.clearColor = cam->backgroundColor;
            p.ambient = RenderSettings::AmbientLight();
            // Without a sun the light is black and points down.
            p.lightDir = sun ? sun->GetTransform().Forward() : Vector3::Down();
            p.lightColor = sun ? sun->color * sun->intensity : Color::Black();
            p.seeThrough = {cam->seeThroughPoint.x, cam->seeThroughPoint.y, cam->seeThroughPoint.z,
                            std::max(cam->seeThroughRadius, 0.0f)};
            p.seeThroughFloor = cam->seeThroughFloor;
            p.silhouettes = !silhouettes_.empty();
            gl_->BeginCamera(p);
        }
        cameraSilhouettes_.clear();
        for (int i : sorted_) {
            const DrawItem& it = items_[static_cast<size_t>(i)];
            // Masking with 31 keeps the shift within the 32 bits, so layer 33 tests the same bit
            // as layer 1.
            if (!(cam->cullingMask & (1 << (it.layer & 31)))) continue;
            if (it.bounded && OutsideView(viewProj, it.bounds)) {
                ++stats_.culled;
                continue;
            }
            // A draw the backend turns down counts as skipped and gets no silhouette either.
            if (gl_ && !gl_->Draw(*it.mesh, it.subMesh, *it.material, it.buffer, it.first, it.count, it.colorFirst,
                                  it.billboard, it.silhouette >= 0)) {
                ++stats_.skipped;
                continue;
            }
            if (it.silhouette >= 0) cameraSilhouettes_.push_back(i);
            ++stats_.drawCalls;
            stats_.instances += it.count;
        }
        // Silhouettes after everything the camera drew, where it covers them: all fills first (a
        // pixel once), then the outlines around what the fills left.
        for (int pass = 0; pass < 2 && gl_; ++pass)
            for (int i : cameraSilhouettes_) {
                const DrawItem& it = items_[static_cast<size_t>(i)];
                const SilhouetteItem& s = silhouettes_[static_cast<size_t>(it.silhouette)];
                const Color c = pass == 0 ? s.look.fill : s.look.outline;
                // Fill and outline are separate choices: an alpha of 0 leaves out just that pass.
                if (c.a <= 0.0f) continue;
                // The fill uses the mesh's own matrix and the outline the enlarged one.
                if (gl_->DrawHidden(*it.mesh, it.subMesh, pass == 0 ? it.first : s.grown, c, s.look.floor)) ++stats_.drawCalls;
            }
    }
    if (gl_ && hold) gl_->HoldPicture();
    if (gl_ && cover != SceneCover::State::Holding) gl_->DropHeldPicture();
    // Stays true for as long as the cover holds and turns false when it ends, so the next holding
    // cover takes a new picture.
    sceneHeld_ = hold || showHeld;
    if (gl_) {
        stats_.expandedInstances = gl_->TakeExpandedInstances();
        gl_->BindTarget();
    }
    for (auto& [id, overlay] : overlays_) overlay(*this);
    // The finished counts are published and the running ones zeroed, because draws queued from
    // here on belong to the next frame.
    last_ = stats_;
    stats_ = RenderStats{};
}

}  // namespace engine
