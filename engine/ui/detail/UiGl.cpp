/*
 * Draws a finished UiBatch with one shader program, one vertex array and two buffers that are
 * refilled for each draw pass. Draw is the way in: Init first builds the GL objects or confirms
 * they exist, then the glyph atlas and the batch's images are brought up to date, and last each
 * UiDraw becomes one glDrawElements call over its range of the shared index buffer. Every GL name
 * held here belongs to one context epoch, and a change of epoch makes Init drop them all and build
 * anew.
 */
#include "engine/ui/detail/UiGl.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine::detail {

namespace {

// Positions arrive in pixels with y upward and are scaled to clip space: on a screen 800 wide, x =
// 0 gives -1, 400 gives 0 and 800 gives 1. The text has no #version line because Init puts the
// header for the running GL flavour in front.
const char* VERTEX_BODY = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aShapePoint;
in vec3 aShape;
in float aFill;
in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vShapePoint;
out vec3 vShape;
out float vFill;
out vec4 vClip;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShapePoint = aShapePoint;
    vShape = aShape;
    vFill = aFill;
    vClip = aClip;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The clip test compares window pixels, and a rectangle whose right edge is less than its left
// means no clipping. A fill above 0.5 takes only alpha from the texture's red channel; otherwise
// the whole texel multiplies the colour. A positive vShape.x cuts a shape with half sizes xy: an
// ellipse when z is negative, else a box with corner radius z. For half sizes 50 by 20 and radius
// 8, the point (50, 0) gives q = (8, -12) and d = 0, so it lies on the edge and keeps half its
// alpha.
const char* FRAGMENT_BODY = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vShapePoint;
in vec3 vShape;
in float vFill;
in vec4 vClip;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    if (vClip.z >= vClip.x && (gl_FragCoord.x < vClip.x || gl_FragCoord.x > vClip.z ||
                               gl_FragCoord.y < vClip.y || gl_FragCoord.y > vClip.w)) discard;
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor;
    if (vFill > 0.5) c.a *= t.r; else c *= t;
    if (vShape.x > 0.0) {
        float d;
        if (vShape.z < 0.0) {
            vec2 h = max(vShape.xy, vec2(0.001));
            d = (length(vShapePoint / h) - 1.0) * min(h.x, h.y);
        } else {
            vec2 q = abs(vShapePoint) - vShape.xy + vShape.z;
            d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        }
        float aa = max(fwidth(d), 0.0001);
        c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// Returns 0 on failure and appends the driver's message to log, so one error report can cover both
// stages.
unsigned Compile(GLenum type, const std::string& src, std::string& log) {
    unsigned s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

UiGl::~UiGl() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (atlasTex_) glDeleteTextures(1, &atlasTex_);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
}

// Only forgets the names and deletes nothing, since they went with the old context. Zeroing
// atlasTex_ forces a full atlas upload, and clearing failed_ gives the shader another try in the
// new context.
void UiGl::ForgetObjects() {
    program_ = vao_ = vbo_ = ibo_ = atlasTex_ = 0;
    atlasSize_ = 0;
    textures_.clear();
    failed_ = false;
}

bool UiGl::Init() {
    // This has to come before the program_ test, or a name from a lost context would pass as
    // ready.
    if (epoch_ != GlContextEpoch()) {
        epoch_ = GlContextEpoch();
        ForgetObjects();
    }
    if (program_) return true;
    if (failed_) return false;
    const bool desktop = GlIsDesktop();
    // GLSL ES has no default float precision in fragment shaders, so its header must set one.
    const std::string header = desktop ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    std::string log;
    unsigned vs = Compile(GL_VERTEX_SHADER, header + VERTEX_BODY, log);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, header + FRAGMENT_BODY, log);
    if (!vs || !fs) {
        Log::Error("The UI shader didn't compile; the UI will not draw: {0}", log);
        failed_ = true;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    const char* names[] = {"aPos", "aUv", "aColor", "aShapePoint", "aShape", "aFill", "aClip"};
    // Locations take effect only at link time, so they are bound before it. A name's place in the
    // array is the location that the attr calls below use.
    for (int i = 0; i < 7; ++i) glBindAttribLocation(program_, i, names[i]);
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them and frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(program_, sizeof buf, nullptr, buf);
        Log::Error("The UI shader didn't link; the UI will not draw: {0}", buf);
        glDeleteProgram(program_);
        program_ = 0;
        failed_ = true;
        return false;
    }
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    texLoc_ = glGetUniformLocation(program_, "uTex");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(UiGpuVertex);
    // Each attribute reads n consecutive values starting at the named member, so the field order
    // of UiGpuVertex matters as much as its types. The vertex array also records which buffer is
    // bound at this moment.
    auto attr = [&](int loc, int n, GLenum type, bool norm, size_t off) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, type, norm ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(off));
    };
    attr(0, 2, GL_FLOAT, false, offsetof(UiGpuVertex, x));
    attr(1, 2, GL_FLOAT, false, offsetof(UiGpuVertex, u));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    attr(2, 4, GL_UNSIGNED_BYTE, true, offsetof(UiGpuVertex, r));
    attr(3, 2, GL_FLOAT, false, offsetof(UiGpuVertex, sx));
    attr(4, 3, GL_FLOAT, false, offsetof(UiGpuVertex, hx));
    attr(5, 1, GL_FLOAT, false, offsetof(UiGpuVertex, fill));
    attr(6, 4, GL_FLOAT, false, offsetof(UiGpuVertex, cx0));
    glBindVertexArray(0);
    return true;
}

void UiGl::UploadAtlas(GlyphAtlas& atlas) {
    // A new or resized atlas needs fresh storage and goes up whole; otherwise only the changed
    // rows are sent.
    if (!atlasTex_ || atlasSize_ != atlas.Size()) {
        if (!atlasTex_) glGenTextures(1, &atlasTex_);
        glBindTexture(GL_TEXTURE_2D, atlasTex_);
        // Rows are tightly packed single bytes. With GL's default alignment of 4, a width not
        // divisible by 4 would be read with padding that isn't there.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Size(), atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE, atlas.Pixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlasSize_ = atlas.Size();
        atlas.MarkUploaded();
        return;
    }
    if (!atlas.Dirty()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The end row is exclusive: 10 and 14 send four rows, 10 to 13.
    const int y0 = atlas.DirtyMinRow(), y1 = atlas.DirtyMaxRow();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.Size(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.Pixels() + static_cast<size_t>(y0) * atlas.Size());
    atlas.MarkUploaded();
}

// Uploads only when the image is new here or its version has changed, and otherwise returns the
// cached name.
unsigned UiGl::TextureFor(const Texture& t) {
    CachedTexture& c = textures_[t.GetInstanceId()];
    if (c.id && c.version == t.Version()) return c.id;
    if (!c.id) glGenTextures(1, &c.id);
    glBindTexture(GL_TEXTURE_2D, c.id);
    // Pictures are stored top row first; the UI's v runs upward, so rows go in bottom first.
    const int w = t.Width(), h = t.Height();
    std::vector<uint8_t> flipped(static_cast<size_t>(w) * h * 4);
    // With h = 3, row 0 of the copy comes from source row 2, and row 2 from source row 0.
    for (int y = 0; y < h; ++y)
        std::copy(t.Pixels().begin() + static_cast<size_t>(h - 1 - y) * w * 4,
                  t.Pixels().begin() + static_cast<size_t>(h - y) * w * 4, flipped.begin() + static_cast<size_t>(y) * w * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    const GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = t.wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    c.version = t.Version();
    return c.id;
}

int UiGl::Draw(const UiBatch& batch, int width, int height, GlyphAtlas& atlas) {
    if (!Init() || batch.Draws().empty() || width <= 0 || height <= 0) return 0;
    UploadAtlas(atlas);
    // Images are uploaded ahead of the draw loop, where TextureFor then finds them cached, so no
    // upload falls between draw calls.
    for (const UiDraw& d : batch.Draws())
        if (d.texture && d.texture->Width() > 0) TextureFor(*d.texture);

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Both buffers are filled whole every frame: the driver can give them fresh storage while the
    // last frame's draw still reads the old. Writing into a buffer in use makes ANGLE (Chromium's
    // WebGL) copy on the GPU between render passes, which a software rasterizer drains for: on
    // SwiftShader that cost more than the whole UI's drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiGpuVertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(uint32_t)),
                 batch.Indices().data(), GL_STREAM_DRAW);
    int calls = 0;
    for (const UiDraw& d : batch.Draws()) {
        // A draw with no image, or with one of zero width, samples the glyph atlas.
        unsigned tex = d.texture && d.texture->Width() > 0 ? TextureFor(*d.texture) : atlasTex_;
        glBindTexture(GL_TEXTURE_2D, tex);
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(d.firstIndex) * sizeof(uint32_t)));
        ++calls;
    }
    // Unbinding first keeps later index buffer binds out of vao_. Depth testing and depth writes
    // are then turned on outright, not put back to saved values, and blending stays enabled.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return calls;
}

}  // namespace engine::detail
