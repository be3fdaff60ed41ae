// The OpenGL side of the renderer: the context, the frame's offscreen target, uploads of meshes,
// textures and programs (released through a graveyard when their assets die) and the draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/detail/GlContext.h"

namespace engine {
class InstanceBuffer;
class Mesh;
class Material;
class Shader;
class Texture;
}  // namespace engine

namespace engine::detail {

struct ExpandSource;

struct GlGraveyard {
    std::vector<unsigned> buffers, arrays, textures, programs;
};

struct CameraParams {
    Matrix4x4 viewProj;
    Vector3 position, right, up;
    int clear;  // 0 colour and depth, 1 depth, 2 nothing
    Color clearColor;
    Color ambient;
    Vector3 lightDir;
    Color lightColor;  // black without a light
    Vector4 seeThrough;  // xyz the point kept in sight, w the cone's radius there (0: off)
    float seeThroughFloor = 0.0f;
    bool silhouettes = false;  // the stencil tracks which pixels marked meshes show (DrawHidden)
};

class GlBackend {
public:
    GlBackend();
    ~GlBackend();

    bool Create(bool headless, int width, int height, const std::string& title, std::string& why,
                const WindowSetup& setup = {});
    const std::string& Description() const { return description_; }
    // Instanced draws of small meshes drawn as one mesh built on the CPU (InstanceExpansion.h):
    // -1 where the GL driver draws every instance apart (SwiftShader), 0 never, 1 always.
    void SetInstanceExpansion(int mode);
    bool ExpandsInstances() const { return expand_; }
    // Instances drawn through expansion since the last call.
    int TakeExpandedInstances() {
        const int n = expandedInstances_;
        expandedInstances_ = 0;
        return n;
    }
    GlContext& Context() { return context_; }
    // True while the context is lost (nothing may be drawn); once it is back, every GL object is
    // forgotten first, and meshes, textures, shaders and buffers are made again as they are drawn.
    bool ContextLost();

    // Binds the frame's target at the drawable's size (resizing it when the window changed).
    void BeginFrame(int& width, int& height);
    void UploadInstances(const Matrix4x4* matrices, int count, const Color* colors, int colorCount);
    // Brings the GPU copy of a lasting buffer up to date; returns the matrices uploaded (0 when
    // nothing changed since the last call).
    int SyncInstances(const InstanceBuffer& buffer);
    void BeginCamera(const CameraParams& camera);
    // One draw of `count` instances from `first` of the frame's matrices, or of `buffer` when
    // given. False when the mesh or shader can't be drawn.
    // `markSeen`: where it passes the depth test the stencil remembers that it shows (DrawHidden).
    bool Draw(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer* buffer, int first,
              int count, int colorFirst, bool billboard, bool markSeen = false);
    // One instance (frame matrix `first`) in a flat colour, only where something nearer was drawn
    // and no marked mesh shows nor an earlier DrawHidden drew since BeginCamera; above `floor`.
    bool DrawHidden(const Mesh& mesh, int subMesh, int first, Color color, float floor);
    // The picture drawn so far kept aside (HoldPicture) and put back in a later frame of the same
    // size (ShowHeldPicture, false when none is kept or the size changed); DropHeldPicture forgets it.
    void HoldPicture();
    bool ShowHeldPicture();
    bool HasHeldPicture() const { return heldValid_ && heldW_ == targetW_ && heldH_ == targetH_; }
    void DropHeldPicture() { heldValid_ = false; }
    // Binds the frame's target for overlays, with the full viewport.
    void BindTarget();
    // Ends the frame: a blit and swap to the window, or a flush offscreen. A fence follows every
    // frame, and before a third frame is queued the oldest one's fence is waited on, so the driver
    // holds at most two frames of work (and their memory) however far ahead the game runs.
    void Present();
    // Frames handed to the driver and not yet known to be finished (at most MAX_FRAMES_IN_FLIGHT).
    int FramesInFlight() const { return static_cast<int>(inFlight_.size()); }
    static constexpr int MAX_FRAMES_IN_FLIGHT = 2;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct GpuMesh;
    struct GpuProgram;
    struct GpuTexture;
    struct GpuInstances;
    GpuMesh* Upload(const Mesh& mesh);
    GpuProgram* ProgramFor(const Shader& shader);
    bool BuildProgram(const Shader& shader, const std::string& fragmentBody, bool seeThrough, GpuProgram& gp);
    unsigned TextureFor(const Texture& texture);
    bool DrawExpanded(GpuMesh& gm, const Mesh& mesh, int subMesh, const ExpandSource& source, GpuProgram& gp,
                      const Material& material);
    unsigned ExpandedIndexBuffer(GpuMesh& gm, const Mesh& mesh, int key, int copies);
    void EnsureTarget(int width, int height);
    void ReleaseDead();
    void ForgetObjects();
    void FenceFrame();

    GlContext context_;
    std::shared_ptr<GlGraveyard> grave_;
    int generation_;
    unsigned epoch_ = 0;  // the context's epoch the objects below were made in
    std::string description_;
    // The frame's target: an offscreen framebuffer, presented by a blit to the window. In the
    // browser the canvas's own buffer is drawn into instead (`direct_`): the page composites it,
    // and a software WebGL pays for every full-screen copy.
    bool direct_ = false;
    unsigned fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    int targetW_ = 0, targetH_ = 0;
    // The held picture (made on first use, at the target's size).
    unsigned heldFbo_ = 0, heldRb_ = 0;
    int heldW_ = 0, heldH_ = 0;
    bool heldValid_ = false;
    unsigned instanceVbo_ = 0, colorVbo_ = 0;
    size_t instanceCap_ = 0, colorCap_ = 0;
    // The frame's matrices and colours (the renderer's, valid until Present) for expanded draws,
    // whose vertices go into one stream buffer, draw after draw.
    const Matrix4x4* frameMatrices_ = nullptr;
    const Color* frameColors_ = nullptr;
    bool expand_ = false;
    int expandedInstances_ = 0;
    unsigned expandVao_ = 0;
    std::vector<unsigned> streamPool_;  // vertex buffers of the frame's expanded draws, in order
    size_t streamNext_ = 0;
    std::vector<float> expandStaging_;
    std::vector<uint32_t> expandIndexStaging_;
    std::vector<float> staging_;
    std::vector<uint8_t> indexStaging_;
    std::unique_ptr<GpuProgram> hiddenProgram_;
    bool hiddenProgramTried_ = false;
    std::vector<void*> inFlight_;  // the fences of the frames in flight, oldest first
    CameraParams camera_{};
    uint64_t cameraStamp_ = 0;
};

}  // namespace engine::detail
