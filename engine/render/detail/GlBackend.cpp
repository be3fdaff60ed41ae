/*
 * Draws the engine's meshes, textures and shaders through OpenGL into an offscreen target, or
 * straight into the canvas on the web, and then presents the picture. A frame runs BeginFrame, the
 * instance uploads, BeginCamera and its draws for each camera, then Present. Draw works lazily: it
 * fetches the shader's program, the mesh's buffers and the texture from GPU records kept on the
 * assets, and rebuilds a record when its generation is out of date. Mesh and texture records also
 * carry a version, so changed contents are uploaded again. Deleted GL names collect in a shared
 * graveyard that is emptied while the context is current.
 */
#include "engine/render/detail/GlBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/GlObjects.h"
#include "engine/render/detail/InstanceExpansion.h"
#include "engine/render/detail/ShaderSources.h"

namespace engine::detail {

namespace {
// Shared by all backends in the process: each backend, and each restored context, takes its own
// number. GPU records left on an asset by another context therefore never match and are rebuilt.
std::atomic<int> g_generation{1};
constexpr int FLOATS_PER_VERTEX = 16;  // position 3, normal 3, uv 2, colour 4, tangent 4
}  // namespace

// ------------------------------------------------------------------ context and target

GlBackend::GlBackend() : grave_(std::make_shared<GlGraveyard>()), generation_(g_generation.fetch_add(1)) {}

// Nothing was created without a context, so no GL call may be made then. Otherwise the context
// must be current before the deletes and is destroyed last, because the names belong to it. GL
// ignores the name 0 in the buffer and renderbuffer lists, so those need no test.
GlBackend::~GlBackend() {
    if (context_.Kind() == ContextKind::None) return;
    context_.MakeCurrent();
    ReleaseDead();
    for (void* f : inFlight_) glDeleteSync(static_cast<GLsync>(f));
    inFlight_.clear();
    GLuint bufs[] = {instanceVbo_, colorVbo_};
    glDeleteBuffers(2, bufs);
    if (!streamPool_.empty()) glDeleteBuffers(static_cast<GLsizei>(streamPool_.size()), streamPool_.data());
    if (expandVao_) glDeleteVertexArrays(1, &expandVao_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (heldFbo_) glDeleteFramebuffers(1, &heldFbo_);
    GLuint rbs[] = {colorRb_, depthRb_, heldRb_};
    glDeleteRenderbuffers(3, rbs);
    grave_.reset();  // objects still held by assets are forgotten with the context
    context_.Destroy();
}

// Returns false with the reason added to `why` when there is no context or it is too old; in the
// second case the context is destroyed again, which leaves the destructor nothing to delete. The
// GL buffers can be made only once the version has passed.
bool GlBackend::Create(bool headless, int width, int height, const std::string& title, std::string& why,
                       const WindowSetup& setup) {
    if (!context_.Create(headless, width, height, title, why, setup)) return false;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    int major = GlVersion();
    if (!version || major < 30) {
        why += "OpenGL 3.0 or newer is needed";
        context_.Destroy();
        return false;
    }
    // The context's own renderer name is preferred, then GL_RENDERER, then a question mark, since
    // glGetString may return null.
    const std::string driver = context_.RendererName();
    description_ = std::string(context_.IsEs() ? "OpenGL ES " : "OpenGL ") + version + " on " +
                   (!driver.empty() ? driver : renderer ? renderer : "?");
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &colorVbo_);
#ifdef __EMSCRIPTEN__
    // A web window draws straight to the canvas: EnsureTarget then makes no framebuffer, fbo_
    // stays 0, and binding it selects the default framebuffer.
    direct_ = context_.Kind() == ContextKind::Window;
#endif
    // The automatic choice reads the renderer's name, so it has to follow the context's creation.
    SetInstanceExpansion(-1);
    return true;
}

// A negative mode chooses by driver, 0 turns expansion off and a positive one turns it on. Draw
// still keeps instancing for single instances, custom shaders and whatever CanExpand refuses.
void GlBackend::SetInstanceExpansion(int mode) {
    // SwiftShader draws each instance of an instanced draw as a draw of its own; Mesa's llvmpipe
    // and GPUs do not.
    if (mode < 0) expand_ = context_.RendererName().find("SwiftShader") != std::string::npos;
    else expand_ = mode > 0;
}

// Needs the current context, so BeginFrame and the destructor call it right after MakeCurrent. The
// lists are cleared at once: GL may hand out a deleted name again, and a second delete would then
// hit a live object.
void GlBackend::ReleaseDead() {
    GlGraveyard& g = *grave_;
    if (!g.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g.buffers.size()), g.buffers.data());
    if (!g.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g.arrays.size()), g.arrays.data());
    if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    for (GLuint p : g.programs) glDeleteProgram(p);
    g.buffers.clear();
    g.arrays.clear();
    g.textures.clear();
    g.programs.clear();
}

// Answers true while the context is gone, and the caller must not draw then. On the first call
// after it came back the epoch differs, so the dead names are forgotten, new buffers are made and
// the answer is false.
bool GlBackend::ContextLost() {
    if (context_.PollLost()) return true;
    if (epoch_ != GlContextEpoch()) {
        epoch_ = GlContextEpoch();
        ForgetObjects();
    }
    return false;
}

// After the context came back: the old names died with it and none is deleted (the new context
// may hand out the same ones). A new generation makes every asset upload its objects again.
void GlBackend::ForgetObjects() {
    grave_ = std::make_shared<GlGraveyard>();  // the old objects' graves expire with the old one
    generation_ = g_generation.fetch_add(1);
    // Dropped after the graveyard was replaced, so the old program's name can't land in the new
    // list. Clearing the tried flag lets DrawHidden build it again.
    hiddenProgram_.reset();
    hiddenProgramTried_ = false;
    // Zero handles and sizes make the next EnsureTarget create the target from scratch instead of
    // taking it for one of the right size.
    fbo_ = colorRb_ = depthRb_ = 0;
    targetW_ = targetH_ = 0;
    expandVao_ = 0;
    streamPool_.clear();
    streamNext_ = 0;
    // The new buffers have no storage yet, so their capacities start again from nothing.
    instanceCap_ = colorCap_ = 0;
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &colorVbo_);
}

// Makes the offscreen target match w x h. The GL names are created once; a later change of size
// only gives the same renderbuffers new storage, and an unchanged size costs nothing.
void GlBackend::EnsureTarget(int w, int h) {
    if (direct_) {  // the canvas's buffer follows the canvas
        targetW_ = w;
        targetH_ = h;
        return;
    }
    if (fbo_ && w == targetW_ && h == targetH_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colorRb_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    // Depth and stencil share one renderbuffer; the stencil half carries the silhouette marks that
    // Draw writes and DrawHidden tests.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    // An incomplete target is logged but its size is still recorded, so the message isn't repeated
    // each frame while the size stays the same.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The render target of {0}x{1} pixels is incomplete", w, h);
    targetW_ = w;
    targetH_ = h;
}

// Must open each frame, before any upload or draw. Names dropped since the last frame are deleted
// here, and the size actually drawn goes back to the caller.
void GlBackend::BeginFrame(int& width, int& height) {
    context_.MakeCurrent();
    ReleaseDead();
    int w = 0, h = 0;
    context_.DrawableSize(w, h);
    // A window without area, such as a minimised one, still gets a 1x1 target, so no storage of
    // size zero is asked for and an aspect ratio can be computed.
    width = std::max(w, 1);
    height = std::max(h, 1);
    EnsureTarget(width, height);
    BindTarget();
    // Restarts the walk through the pooled stream buffers, so that a new frame reuses them instead
    // of adding more.
    streamNext_ = 0;
}

// Copies the colour of the current target into a second framebuffer that ShowHeldPicture can bring
// back later. Its storage is remade only when the target's size changed. Depth and stencil are not
// kept.
void GlBackend::HoldPicture() {
    if (!heldFbo_ || heldW_ != targetW_ || heldH_ != targetH_) {
        if (!heldFbo_) glGenFramebuffers(1, &heldFbo_);
        if (!heldRb_) glGenRenderbuffers(1, &heldRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, heldRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetW_, targetH_);
        glBindFramebuffer(GL_FRAMEBUFFER, heldFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, heldRb_);
        heldW_ = targetW_;
        heldH_ = targetH_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, heldFbo_);
    // Source and destination have the same size, so this is a plain pixel-for-pixel copy.
    glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets both the read and the draw binding; without it, later draws would land
    // in the held picture.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    heldValid_ = true;
}

// Answers false and leaves the target alone when there is no held picture to show. Otherwise the
// held colours overwrite the target, while its depth and stencil stay as they were.
bool GlBackend::ShowHeldPicture() {
    if (!HasHeldPicture()) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, heldFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, targetW_, targetH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void GlBackend::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, targetW_, targetH_);
    // The stencil test is off by default; BeginCamera turns it on again only for a camera with
    // silhouettes.
    glDisable(GL_STENCIL_TEST);
}

// Sends the matrices and colours that this frame's draws share. The two counts are independent:
// Draw finds its matrices by `first` and its colours by `colorFirst`.
void GlBackend::UploadInstances(const Matrix4x4* matrices, int count, const Color* colors, int colorCount) {
    auto upload = [](GLuint vbo, size_t& cap, const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (bytes > cap) {
            // Grows to at least double, so slowly rising counts don't each raise the capacity:
            // from 1000 bytes a need of 1200 gives 2000, while a need of 5000 gives exactly 5000.
            cap = std::max(bytes, cap * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, GL_STREAM_DRAW);
        } else {
            // Asking for fresh storage of the same size lets the driver keep the old one for draws
            // still reading it, instead of waiting for them before the write.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap), nullptr, GL_STREAM_DRAW);  // orphan
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    };
    upload(instanceVbo_, instanceCap_, matrices, sizeof(Matrix4x4) * static_cast<size_t>(count));
    upload(colorVbo_, colorCap_, colors, sizeof(Color) * static_cast<size_t>(colorCount));
    // The pointers are kept, not the data. Draw reads them again when it expands instances, so the
    // caller's arrays must stay alive and unmoved until the frame's draws are done.
    frameMatrices_ = matrices;
    frameColors_ = colors;
}

// Brings a lasting instance buffer's GPU copy up to date and returns how many matrices were sent.
// It has to run before Draw uses the buffer, because Draw takes the vertex buffer from the record
// made here.
int GlBackend::SyncInstances(const InstanceBuffer& buffer) {
    auto* gi = static_cast<GpuInstances*>(buffer.gpuData.get());
    const GLsizeiptr stride = sizeof(Matrix4x4);
    if (!gi || gi->generation != generation_) {
        // First sight (or a new context): the whole buffer goes up once.
        auto fresh = std::make_shared<GpuInstances>();
        fresh->grave = grave_;
        fresh->generation = generation_;
        glGenBuffers(1, &fresh->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBufferData(GL_ARRAY_BUFFER, stride * buffer.Capacity(), buffer.Data(), GL_DYNAMIC_DRAW);
        buffer.gpuData = fresh;
        // The whole buffer has just gone up, so the pending range is dropped; otherwise the next
        // call would send it a second time.
        buffer.TakeChanges();
        return buffer.Capacity();
    }
    // The changes form one half-open range. With begin 3 and end 5, matrices 3 and 4 are written
    // at byte 3 * stride and 2 is returned; an empty range sends nothing.
    const int begin = buffer.ChangedBegin(), end = buffer.ChangedEnd();
    if (begin >= end) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, gi->vbo);
    glBufferSubData(GL_ARRAY_BUFFER, stride * begin, stride * (end - begin), buffer.Data() + begin);
    buffer.TakeChanges();
    return end - begin;
}

// Sets the state that the camera's draws rely on and clears what the camera asks for. The camera
// is copied, since Draw and DrawHidden read it later.
void GlBackend::BeginCamera(const CameraParams& c) {
    camera_ = c;
    // A new stamp makes each program take the camera's uniforms again at its next draw.
    ++cameraStamp_;
    BindTarget();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, and a transparent draw leaves it off; without this line the
    // depth clear could do nothing.
    glDepthMask(GL_TRUE);
    // The stencil says, per pixel, what the last surface drawn with depth there was: 2 a mesh
    // with a silhouette (it shows), 0 anything else, 1 a silhouette's fill (DrawHidden).
    const GLbitfield stencil = c.silhouettes ? GL_STENCIL_BUFFER_BIT : 0;
    if (c.silhouettes) {
        // The stencil clear obeys its write mask too, so all eight bits are opened first.
        glStencilMask(0xFF);
        glClearStencil(0);
    }
    // 0 clears colour and depth, 1 clears depth only, and other values keep both so that the
    // camera draws over the picture. The stencil is cleared in all three cases when silhouettes
    // are on, or an earlier camera's marks would count for this one.
    if (c.clear == 0) {
        glClearColor(c.clearColor.r, c.clearColor.g, c.clearColor.b, c.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | stencil);
    } else if (c.clear == 1) {
        glClear(GL_DEPTH_BUFFER_BIT | stencil);
    } else if (stencil) {
        glClear(stencil);
    }
    if (c.silhouettes) glEnable(GL_STENCIL_TEST);
}

// ------------------------------------------------------------------ uploads

GlBackend::GpuMesh* GlBackend::Upload(const Mesh& mesh) {
    // Returns the mesh's GPU record, uploaded when its version or the context changed, or null
    // when the mesh can't be drawn. The record lives on the mesh, so all draws of that mesh share
    // it.
    auto* gm = static_cast<GpuMesh*>(mesh.gpuData.get());
    if (!gm || gm->generation != generation_) {
        auto fresh = std::make_shared<GpuMesh>();
        fresh->grave = grave_;
        fresh->generation = generation_;
        mesh.gpuData = fresh;
        gm = fresh.get();
    }
    if (gm->version == mesh.Version()) return gm->broken ? nullptr : gm;
    // Recorded before the check, so a broken mesh is logged once per version and tried again only
    // after it changes.
    gm->version = mesh.Version();
    // Expanded geometry was built from the previous version's vertices and would be stale now.
    gm->ReleaseExpanded();
    gm->broken = false;
    if (std::string problem = mesh.Validate(); !problem.empty()) {
        Log::Error("Mesh {0} can't be drawn: {1}", mesh.Name().empty() ? "(unnamed)" : mesh.Name(), problem);
        gm->broken = true;
        return nullptr;
    }
    const int n = mesh.VertexCount();
    // Filling with zeros also supplies the default for missing UVs and for the components of a
    // default normal or tangent that aren't written below.
    staging_.assign(static_cast<size_t>(n) * FLOATS_PER_VERTEX, 0.0f);
    const auto& P = mesh.Vertices();
    const auto& N = mesh.Normals();
    const auto& U = mesh.UV();
    const auto& C = mesh.Colors();
    const auto& T = mesh.Tangents();
    // An attribute counts only when it has exactly one entry per vertex; a shorter or longer list
    // is treated as missing. The defaults are an up normal (0, 1, 0), white, and the tangent (1,
    // 0, 0, 1).
    const bool hasN = N.size() == P.size(), hasU = U.size() == P.size(), hasC = C.size() == P.size(),
               hasT = T.size() == P.size();
    for (int i = 0; i < n; ++i) {
        float* v = &staging_[static_cast<size_t>(i) * FLOATS_PER_VERTEX];
        v[0] = P[i].x, v[1] = P[i].y, v[2] = P[i].z;
        if (hasN) v[3] = N[i].x, v[4] = N[i].y, v[5] = N[i].z;
        else v[4] = 1.0f;
        if (hasU) v[6] = U[i].x, v[7] = U[i].y;
        if (hasC) v[8] = C[i].r, v[9] = C[i].g, v[10] = C[i].b, v[11] = C[i].a;
        else v[8] = v[9] = v[10] = v[11] = 1.0f;
        if (hasT) v[12] = T[i].x, v[13] = T[i].y, v[14] = T[i].z, v[15] = T[i].w;
        else v[12] = 1.0f, v[15] = 1.0f;
    }
    const bool wide = mesh.GetIndexFormat() == IndexFormat::UInt32;
    const size_t isz = wide ? 4 : 2;
    gm->indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    gm->subs.clear();
    indexStaging_.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& idx = mesh.GetTriangles(s);
        // Each submesh is kept as a byte offset and an index count. With 16-bit indices, a first
        // submesh of 6 gives (0, 6) and the next one starts at byte 12.
        gm->subs.emplace_back(indexStaging_.size(), static_cast<int>(idx.size()));
        size_t at = indexStaging_.size();
        indexStaging_.resize(at + idx.size() * isz);
        for (size_t k = 0; k < idx.size(); ++k) {
            if (wide) {
                uint32_t v = static_cast<uint32_t>(idx[k]);
                // The staging area is raw bytes shared by both index widths, so values are copied
                // in rather than written through a cast pointer.
                std::memcpy(&indexStaging_[at + k * 4], &v, 4);
            } else {
                // Only the low 16 bits survive, so a mesh with indices above 65535 must use the
                // UInt32 format.
                uint16_t v = static_cast<uint16_t>(idx[k]);
                std::memcpy(&indexStaging_[at + k * 2], &v, 2);
            }
        }
    }
    // The names are made once per record; a later version refills the same buffers, so the vertex
    // array stays valid.
    if (!gm->vao) {
        glGenVertexArrays(1, &gm->vao);
        glGenBuffers(1, &gm->vbo);
        glGenBuffers(1, &gm->ibo);
    }
    // The vertex array must be bound first: it records the attribute pointers and the index buffer
    // binding that follow.
    glBindVertexArray(gm->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    // Sizes and offsets count floats within the 16-float vertex: the UV, at float 6, starts at
    // byte 24. The order fixes attribute locations 0 to 4; instance data starts at location 5.
    const int sizes[5] = {3, 3, 2, 4, 4}, offsets[5] = {0, 3, 6, 8, 12};
    for (int a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(static_cast<GLuint>(a));
        glVertexAttribPointer(static_cast<GLuint>(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(offsets[a] * sizeof(float))));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexStaging_.size()), indexStaging_.data(),
                 GL_STATIC_DRAW);
    // Unbinding keeps a later index buffer binding from replacing the one stored in this mesh's
    // vertex array.
    glBindVertexArray(0);
    return gm;
}

// Returns the shader's program for this context, or null when it failed to build. The record goes
// onto the shader before the build, so a failure is remembered too and is neither compiled nor
// logged again at each draw.
GlBackend::GpuProgram* GlBackend::ProgramFor(const Shader& shader) {
    auto* gp = static_cast<GpuProgram*>(shader.gpuData.get());
    if (gp && gp->generation == generation_) return gp->failed ? nullptr : gp;
    auto fresh = std::make_shared<GpuProgram>();
    fresh->grave = grave_;
    fresh->generation = generation_;
    shader.gpuData = fresh;
    gp = fresh.get();

    const bool custom = shader.Kind() == ShaderKind::Custom;
    const std::string body = custom ? shader.FragmentBody() : BuiltinFragmentBody(shader.Kind());
    if (!BuildProgram(shader, body, false, *gp)) {
        gp->failed = true;
        return nullptr;
    }
    // A shader that thins its surfaces in the see-through cone gets a second build with the test
    // in it (ShaderSources.cpp), used only while it can change a pixel; built now, with the level
    // loading, rather than in the frame the cone first opens.
    if (body.find("SeeThrough(") != std::string::npos) {
        auto thinned = std::make_unique<GpuProgram>();
        thinned->grave = grave_;
        thinned->generation = generation_;
        // The second build is optional: when it fails, `thinned` stays empty and Draw keeps using
        // the plain program.
        if (BuildProgram(shader, body, true, *thinned)) gp->thinned = std::move(thinned);
    }
    return gp;
}

// Compiles and links one program and looks up its uniforms. On failure it logs the reason, leaves
// gp.id at 0 and returns false. Both stages are compiled even when the first one fails, so a
// single message holds the errors of both.
bool GlBackend::BuildProgram(const Shader& shader, const std::string& fragmentBody, bool seeThrough,
                             GpuProgram& gp) {
    const bool custom = shader.Kind() == ShaderKind::Custom;
    // GLSL wants the #version line before anything else, so the define and the preludes come after
    // it. The ES dialect has no default float precision in fragment shaders, hence the precision
    // lines.
    std::string head = context_.IsEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                       : "#version 330 core\n";
    if (seeThrough) head += "#define SEE_THROUGH 1\n";
    std::string vs = head + VERTEX_PRELUDE + (custom ? shader.VertexBody() : BuiltinVertexBody(shader.Kind()));
    std::string fs = head + FRAGMENT_PRELUDE + fragmentBody;
    std::string errors;
    auto compile = [&](GLenum type, const std::string& src) -> GLuint {
        GLuint s = glCreateShader(type);
        const char* p = src.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
            errors += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    if (v && f) {
        GLuint prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (ok) {
            gp.id = prog;
        } else {
            char log[1024] = {};
            glGetProgramInfoLog(prog, sizeof(log) - 1, nullptr, log);
            errors += std::string("link: ") + log;
            glDeleteProgram(prog);
        }
    }
    // A linked program keeps what it needs: GL frees an attached shader only when the program
    // itself goes.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    if (!gp.id) {
        while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
        if (seeThrough)
            Log::Error("Shader {0}'s see-through build failed to compile; it draws without thinning: {1}",
                       shader.Name(), errors);
        else
            Log::Error("Shader {0} failed to compile and is skipped: {1}", shader.Name(), errors);
        return false;
    }
    GLuint id = gp.id;
    // A uniform that the shader lacks, or that the compiler dropped as unused, gets location -1.
    // Draw tests for that and skips the work of finding its value.
    auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
    gp.viewProj = loc("uViewProj");
    gp.cameraPos = loc("uCameraPos");
    gp.cameraRight = loc("uCameraRight");
    gp.cameraUp = loc("uCameraUp");
    gp.billboard = loc("uBillboard");
    gp.color = loc("uColor");
    gp.tex = loc("uTex");
    gp.hasTex = loc("uHasTex");
    gp.ambient = loc("uAmbient");
    gp.lightDir = loc("uLightDir");
    gp.lightColor = loc("uLightColor");
    gp.up = loc("uColorUp");
    gp.upLow = loc("uColorUpLow");
    gp.left = loc("uColorLeft");
    gp.leftLow = loc("uColorLeftLow");
    gp.right = loc("uColorRight");
    gp.rightLow = loc("uColorRightLow");
    gp.gradient = loc("uGradient");
    gp.seeThrough = loc("uSeeThrough");
    gp.seeThroughFloor = loc("uSeeThroughFloor");
    gp.seeThroughMaterial = loc("uSeeThroughMaterial");
    gp.stripe = loc("uStripe");
    gp.stripePeriod = loc("uStripePeriod");
    return true;
}

// Returns the GL name of the texture and uploads the pixels first when its version or the context
// changed. An up-to-date texture is returned without being bound, so the caller binds it itself.
unsigned GlBackend::TextureFor(const Texture& tex) {
    auto* gt = static_cast<GpuTexture*>(tex.gpuData.get());
    if (!gt || gt->generation != generation_) {
        auto fresh = std::make_shared<GpuTexture>();
        fresh->grave = grave_;
        fresh->generation = generation_;
        tex.gpuData = fresh;
        gt = fresh.get();
    }
    if (gt->version == tex.Version()) return gt->id;
    gt->version = tex.Version();
    if (!gt->id) glGenTextures(1, &gt->id);
    glBindTexture(GL_TEXTURE_2D, gt->id);
    const int w = tex.Width(), h = tex.Height();
    // OpenGL's first row is the bottom one (v = 0).
    indexStaging_.resize(size_t(w) * size_t(h) * 4);
    // Rows are copied in reverse into the shared staging bytes: with h = 4, GL row 0 takes picture
    // row 3 and GL row 3 takes picture row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&indexStaging_[size_t(y) * size_t(w) * 4], &tex.Pixels()[size_t(h - 1 - y) * size_t(w) * 4],
                    size_t(w) * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, indexStaging_.data());
    // Filter and wrap are read only during an upload, so changing them on a texture already
    // uploaded shows no effect until its version changes.
    GLint filter = tex.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = tex.wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // GL's default minifying filter expects mipmaps. Only level 0 exists here, so without this
    // setting the texture would be incomplete and wouldn't sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gt->id;
}

// ------------------------------------------------------------------ drawing

bool GlBackend::Draw(const Mesh& mesh, int subMesh, const Material& material, const InstanceBuffer* buffer, int first,
                     int count, int colorFirst, bool billboard, bool markSeen) {
    // Draws `count` instances of one submesh, with matrices from `buffer` or, when it is null,
    // from the frame's upload. False means that the shader is missing or the program or mesh is
    // unusable; an empty or unknown submesh counts as done. Blending, depth writes, culling and
    // stencil are set for each draw, so nothing depends on the draw before.
    const Shader* shader = material.GetShader().get();
    if (!shader) return false;
    GpuProgram* gp = ProgramFor(*shader);
    if (!gp) return false;
    // The see-through build only where the cone is open and the material is thinned by it; the
    // plain one draws exactly what that build would elsewhere.
    if (gp->thinned && camera_.seeThrough.w > 0.0f && material.GetFloat("_SeeThrough", 0.0f) >= 0.5f)
        gp = gp->thinned.get();
    GpuMesh* gm = Upload(mesh);
    if (!gm) return false;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= gm->subs.size() || gm->subs[subMesh].second == 0)
        return true;  // nothing to draw is not an error

    // Expansion works on the matrices in main memory, not on the GL buffer, so the source points
    // at the first instance wanted here.
    const Matrix4x4* matrices = buffer ? buffer->Data() : frameMatrices_;
    ExpandSource source;
    source.matrices = matrices ? matrices + first : nullptr;
    source.colors = colorFirst >= 0 && frameColors_ ? frameColors_ + colorFirst : nullptr;
    source.count = count;
    source.billboard = billboard;
    source.cameraRight = camera_.right;
    source.cameraUp = camera_.up;
    // Custom shaders may read the instance attributes their own way: those keep instancing.
    const bool expand = expand_ && count > 1 && shader->Kind() != ShaderKind::Custom && CanExpand(mesh, source);

    glUseProgram(gp->id);
    // Uniform values stay with their program, so the camera's are sent once per program and
    // camera. Ten draws in a row with one shader send them once.
    if (gp->cameraStamp != cameraStamp_) {
        gp->cameraStamp = cameraStamp_;
        if (gp->viewProj >= 0) glUniformMatrix4fv(gp->viewProj, 1, GL_FALSE, camera_.viewProj.m.data());
        if (gp->cameraPos >= 0) glUniform3f(gp->cameraPos, camera_.position.x, camera_.position.y, camera_.position.z);
        if (gp->cameraRight >= 0) glUniform3f(gp->cameraRight, camera_.right.x, camera_.right.y, camera_.right.z);
        if (gp->cameraUp >= 0) glUniform3f(gp->cameraUp, camera_.up.x, camera_.up.y, camera_.up.z);
        if (gp->ambient >= 0) glUniform3f(gp->ambient, camera_.ambient.r, camera_.ambient.g, camera_.ambient.b);
        if (gp->lightDir >= 0) glUniform3f(gp->lightDir, camera_.lightDir.x, camera_.lightDir.y, camera_.lightDir.z);
        if (gp->lightColor >= 0)
            glUniform3f(gp->lightColor, camera_.lightColor.r, camera_.lightColor.g, camera_.lightColor.b);
        if (gp->seeThrough >= 0)
            glUniform4f(gp->seeThrough, camera_.seeThrough.x, camera_.seeThrough.y, camera_.seeThrough.z,
                        camera_.seeThrough.w);
        if (gp->seeThroughFloor >= 0) glUniform1f(gp->seeThroughFloor, camera_.seeThroughFloor);
    }
    // Expansion is handed the billboard flag and the camera's axes itself, so the shader must not
    // turn those vertices a second time.
    if (gp->billboard >= 0) glUniform1i(gp->billboard, billboard && !expand ? 1 : 0);
    const Color main = material.GetColor();
    SetColor(gp->color, main);
    if (gp->up >= 0) {
        // Each colour falls back on the one before it: up on the main colour, left on up, right on
        // left. Each low colour falls back on its own side's colour, so a material with only a
        // main colour gets six equal ones.
        Color up = material.GetColor("_ColorUP", main);
        Color left = material.GetColor("_ColorLeft", up);
        Color right = material.GetColor("_ColorRight", left);
        SetColor(gp->up, up);
        SetColor(gp->left, left);
        SetColor(gp->right, right);
        SetColor(gp->upLow, material.GetColor("_ColorUP_Low", up));
        SetColor(gp->leftLow, material.GetColor("_ColorLeft_Low", left));
        SetColor(gp->rightLow, material.GetColor("_ColorRight_Low", right));
    }
    if (gp->gradient >= 0)
        glUniform2f(gp->gradient, material.GetFloat("_GradientLow", 0.0f), material.GetFloat("_GradientHigh", 12.0f));
    if (gp->seeThroughMaterial >= 0) glUniform1f(gp->seeThroughMaterial, material.GetFloat("_SeeThrough", 0.0f));
    if (gp->stripe >= 0) SetColor(gp->stripe, material.GetColor("_StripeColor", Color(1, 1, 1, 1)));
    if (gp->stripePeriod >= 0) glUniform1f(gp->stripePeriod, material.GetFloat("_StripePeriod", 0.5f));
    const Texture* tex = material.MainTexture().get();
    // Sent without a texture as well, because the program may still hold a 1 from the previous
    // material.
    if (gp->hasTex >= 0) glUniform1i(gp->hasTex, tex ? 1 : 0);
    if (tex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(*tex));
        if (gp->tex >= 0) glUniform1i(gp->tex, 0);
    }

    const bool transparent = material.IsTransparent();
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are tested against depth but don't write it, so they don't hide
        // what is drawn behind them later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (camera_.silhouettes) {
        // Whatever writes depth says whether it is a mesh that shows through its silhouette.
        glStencilFunc(GL_ALWAYS, markSeen ? 2 : 0, 0xFF);
        // The mark is written only where the depth test passes. A transparent draw keeps the old
        // mark, since the surface that owns the depth there is unchanged.
        glStencilOp(GL_KEEP, GL_KEEP, transparent ? GL_KEEP : GL_REPLACE);
    }
    // Back faces are dropped unless the material sets _Cull to 0. Particles are drawn from both
    // sides whatever the material says.
    const bool cull = shader->Kind() != ShaderKind::Particle && material.GetFloat("_Cull", 1.0f) != 0.0f;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // front faces wind clockwise as seen
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }

    // Expansion takes over only here, so that it draws with the same program, uniforms and blend
    // state as the instanced path.
    if (expand) return DrawExpanded(*gm, mesh, subMesh, source, *gp, material);
    glBindVertexArray(gm->vao);
    auto* lasting = buffer ? static_cast<GpuInstances*>(buffer->gpuData.get()) : nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, lasting ? lasting->vbo : instanceVbo_);
    // A matrix fills four attribute slots, 5 to 8, one 16-byte column each. The starting instance
    // goes into the offset: with 64-byte matrices, first = 2 and column 1 begin at byte 2 * 64 +
    // 16 = 144.
    for (int c = 0; c < 4; ++c) {
        GLuint a = 5 + static_cast<GLuint>(c);
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(size_t(first) * sizeof(Matrix4x4) +
                                                                             size_t(c) * 16)));
        // A divisor of 1 steps the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    if (colorFirst >= 0) {
        glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Color),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(size_t(colorFirst) * sizeof(Color))));
        glVertexAttribDivisor(9, 1);
    } else {
        // The vertex array remembers an enabled slot from an earlier coloured draw, so it has to
        // be switched off here; the constant white then applies to all instances.
        glDisableVertexAttribArray(9);
        glVertexAttrib4f(9, 1, 1, 1, 1);
    }
    auto [offset, indexCount] = gm->subs[static_cast<size_t>(subMesh)];
    if (shader->Kind() == ShaderKind::Wireframe) {
        // Faint faces, then the edges where the surface folds.
        SetColor(gp->color, material.GetColor("_FaceColor", Color(1, 1, 1, 0.08f)));
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, gm->indexType, reinterpret_cast<void*>(offset), count);
        // The edge list is made at the mesh's first wireframe draw and again after its version
        // changes, so meshes that are never drawn this way don't pay for it.
        if (gm->edgeVersion != gm->version) {
            const auto& edges = mesh.FeatureEdges();
            if (!gm->edgeIbo) glGenBuffers(1, &gm->edgeIbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->edgeIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(edges.size() * 4), edges.data(),
                         GL_STATIC_DRAW);
            gm->edgeCount = static_cast<int>(edges.size());
            gm->edgeVersion = gm->version;
        }
        // The face pass replaced the colour uniform, so the main colour is put back for the lines.
        SetColor(gp->color, main);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->edgeIbo);
        glDrawElementsInstanced(GL_LINES, gm->edgeCount, GL_UNSIGNED_INT, nullptr, count);
        // The index buffer binding belongs to the bound vertex array. Without putting the
        // triangles back, the next ordinary draw of this mesh would read the edge list.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, gm->indexType, reinterpret_cast<void*>(offset), count);
    }
    glBindVertexArray(0);
    return true;
}

// Fills the parts of one instance that lie behind what is already drawn, in a flat colour. It must
// therefore come after the surfaces that may hide the mesh, within a camera that has silhouettes.
// False means that nothing was drawn.
bool GlBackend::DrawHidden(const Mesh& mesh, int subMesh, int first, Color color, float floor) {
    if (!camera_.silhouettes) return false;
    if (!hiddenProgramTried_) {
        // Set before the build, so a failing program is tried and logged once per context, not at
        // each call.
        hiddenProgramTried_ = true;
        static const std::shared_ptr<Shader> flat =
            Shader::FromSource("Silhouette", BuiltinVertexBody(ShaderKind::Unlit), HIDDEN_FS);
        auto gp = std::make_unique<GpuProgram>();
        gp->grave = grave_;
        gp->generation = generation_;
        if (BuildProgram(*flat, HIDDEN_FS, false, *gp)) hiddenProgram_ = std::move(gp);
    }
    GpuProgram* gp = hiddenProgram_.get();
    GpuMesh* gm = gp ? Upload(mesh) : nullptr;
    if (!gm || subMesh < 0 || static_cast<size_t>(subMesh) >= gm->subs.size() || gm->subs[subMesh].second == 0)
        return false;
    glUseProgram(gp->id);
    // This program takes no part in the camera stamps, so its matrix is sent at each call.
    if (gp->viewProj >= 0) glUniformMatrix4fv(gp->viewProj, 1, GL_FALSE, camera_.viewProj.m.data());
    if (gp->seeThroughFloor >= 0) glUniform1f(gp->seeThroughFloor, floor);
    SetColor(gp->color, color);
    // Only behind what is already drawn, once per pixel, and never where the mesh itself shows.
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    // GL compares the reference with the stored value: 1 > 0 passes, while 1 > 2 keeps the fill
    // off pixels where a marked mesh shows.
    glStencilFunc(GL_GREATER, 1, 0xFF);  // passes where the stencil is 0
    // A filled pixel becomes 1, and 1 > 1 fails, so overlapping triangles don't blend the colour
    // twice.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(gm->vao);
    // `first` counts in the frame's matrices from UploadInstances, not in a lasting instance
    // buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int c = 0; c < 4; ++c) {
        GLuint a = 5 + static_cast<GLuint>(c);
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(size_t(first) * sizeof(Matrix4x4) +
                                                                             size_t(c) * 16)));
        glVertexAttribDivisor(a, 1);
    }
    glDisableVertexAttribArray(9);
    glVertexAttrib4f(9, 1, 1, 1, 1);
    auto [offset, indexCount] = gm->subs[static_cast<size_t>(subMesh)];
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, gm->indexType, reinterpret_cast<void*>(offset), 1);
    glBindVertexArray(0);
    // Draw doesn't set the depth function, so it must be put back here or later surfaces would be
    // drawn only where they are hidden. The other state changed above is set again by each Draw.
    glDepthFunc(GL_LEQUAL);
    return true;
}

// Ends the frame. Without a window there is nothing to swap, so the commands are only flushed; the
// canvas is swapped directly, and a desktop window first gets the offscreen picture copied to it.
void GlBackend::Present() {
    glDepthMask(GL_TRUE);
    if (context_.Kind() != ContextKind::Window) {
        glFlush();
    } else if (direct_) {
        context_.Swap();
    } else {
        int w = 0, h = 0;
        // The window may have been resized since BeginFrame, so its size is asked again and the
        // copy stretches the picture to fit.
        context_.DrawableSize(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, targetW_, targetH_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        context_.Swap();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }
    FenceFrame();
}

// Keeps the CPU from running far ahead of the GPU: each frame leaves a fence, and the oldest ones
// are waited for once too many are pending.
void GlBackend::FenceFrame() {
#ifdef __EMSCRIPTEN__
    // The browser paces the page's frames itself and does not let a page block on the GPU.
    return;
#else
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a fence this frame simply goes unpaced.
    if (!fence) return;
    inFlight_.push_back(fence);
    glFlush();  // the fence must reach the driver, or waiting on it could wait for ever
    // The new fence is already counted. With a limit of 2, the loop waits until only this frame's
    // fence is left, that is, until the previous frame is finished.
    while (static_cast<int>(inFlight_.size()) > MAX_FRAMES_IN_FLIGHT - 1) {
        GLsync oldest = static_cast<GLsync>(inFlight_.front());
        // A generous cap (a second) so a hung driver slows the game instead of stopping it.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        // The fence is dropped whether it was reached or the wait ran out, so the queue shrinks at
        // each pass and the loop ends.
        glDeleteSync(oldest);
        inFlight_.erase(inFlight_.begin());
    }
#endif
}

// Reads the target back as RGBA8 and returns its size, or false before any target exists. It waits
// for the GPU to finish drawing, so it is costly within a running frame.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!fbo_ && !(direct_ && targetW_ > 0)) return false;
    context_.MakeCurrent();
    width = targetW_;
    height = targetH_;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first, while pictures here start at the top: with a height of 3,
    // output row 0 is raw row 2.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    return true;
}

}  // namespace engine::detail
