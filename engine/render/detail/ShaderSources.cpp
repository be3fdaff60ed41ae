/*
 * Holds the GLSL text the backend joins into programs: a prelude of shared declarations, then the
 * body that BuiltinVertexBody or BuiltinFragmentBody picks for a ShaderKind. Vertex bodies place a
 * vertex with its per-instance matrix and hand vWorldPos, vNormal, vUV and vColor to the fragment
 * body, so those names and types must agree on both sides. The hazard pair also shares vLocal, so
 * both selectors have to choose it for the same kind. Bodies that call SeeThrough rely on the
 * fragment prelude to define it, whether or not SEE_THROUGH is set.
 */
#include "engine/render/detail/ShaderSources.h"

namespace engine::detail {

// A mat4 attribute takes four consecutive locations, so aModel fills 5 to 8 and the instance
// colour has to start at 9.
const char* const VERTEX_PRELUDE = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aTangent;
layout(location = 5) in mat4 aModel;
layout(location = 9) in vec4 aInstanceColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform int uBillboard;
)";

// uCameraPos is declared in the vertex prelude too, and the two types must match or the program
// won't link. In SeeThrough the cone's radius grows with t: with uSeeThrough.w = 2 and a fragment
// halfway to the point, edge is 1. On the axis thin is 0.85, which drops the Bayer entries 0 to 13
// (13.5 / 16 = 0.84), so 14 pixels of 16 go and two stay. That full thinning holds out to 0.55 of
// the radius.
const char* const FRAGMENT_PRELUDE = R"(
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec4 uColorUp;
uniform vec4 uColorUpLow;
uniform vec4 uColorLeft;
uniform vec4 uColorLeftLow;
uniform vec4 uColorRight;
uniform vec4 uColorRightLow;
uniform vec2 uGradient;
uniform vec3 uCameraPos;
uniform vec4 uSeeThrough;
uniform float uSeeThroughFloor;
uniform float uSeeThroughMaterial;
// The camera's see-through point (Camera::seeThroughPoint): inside the cone from the camera to it,
// in front of it and above the floor, a fragment is dropped where a 4 x 4 ordered dither lies
// under the thinning, which grows from nothing at the cone's edge to most of it on the axis. The
// surfaces stay opaque (no sorting) and the model still reads as a lattice around the point. Only
// materials with "_SeeThrough" set are thinned (the game sets it on its model's).
// A shader that calls SeeThrough is built twice (GlBackend::ProgramFor): with SEE_THROUGH for
// draws of such materials while the cone is on, and without it for every other draw, where the
// test is false anyway. A software rasteriser runs all of a function for every pixel, whatever
// its early returns say, and the test was most of the six-colour shader's work.
#ifdef SEE_THROUGH
bool SeeThrough(vec3 p) {
    if (uSeeThrough.w <= 0.0 || uSeeThroughMaterial < 0.5 || p.y < uSeeThroughFloor) return false;
    vec3 d = uSeeThrough.xyz - uCameraPos;
    float len2 = dot(d, d);
    if (len2 < 1e-4) return false;
    vec3 q = p - uCameraPos;
    float t = dot(q, d) / len2;
    if (t <= 0.0 || t >= 1.0) return false;
    float edge = uSeeThrough.w * t;
    float off = length(q - d * t);
    if (off >= edge) return false;
    float thin = 0.85 * smoothstep(0.0, 0.45, 1.0 - off / edge);
    // The 4 x 4 Bayer matrix's entry from the bits of the pixel's place in its cell: bit 3 is
    // x0^y0, bit 2 y0, bit 1 x1^y1, bit 0 y1 (the rows 0 8 2 10 / 12 4 14 6 / 3 11 1 9 /
    // 15 7 13 5), without a table that each pixel would index on its own.
    ivec2 c = ivec2(mod(gl_FragCoord.xy, 4.0));
    int xy = c.x ^ c.y;
    int bayer = ((xy & 1) << 3) | ((c.y & 1) << 2) | (xy & 2) | (c.y >> 1);
    return (float(bayer) + 0.5) / 16.0 < thin;
}
#else
bool SeeThrough(vec3 p) { return false; }
#endif
)";

namespace {

// InstanceExpansion repeats these products on the CPU, so a change here must be made there too.
// The normal leaves with the matrix's scale in it; fragment bodies that shade by it normalise it
// first.
const char* const STANDARD_VS = R"(
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 wp = aModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUV = aUV;
    vColor = aColor * aInstanceColor;
    gl_Position = uViewProj * wp;
}
)";

// A billboard takes only its centre and size from the matrix: a first column of length 2 puts the
// corner (0.5, -0.5) one unit along the camera's right and one against its up. The matrix's
// rotation doesn't turn the quad.
const char* const PARTICLE_VS = R"(
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 wp;
    if (uBillboard != 0) {
        float size = length(aModel[0].xyz);
        wp = vec4(aModel[3].xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * size, 1.0);
    } else {
        wp = aModel * vec4(aPosition, 1.0);
    }
    vWorldPos = wp.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUV = aUV;
    vColor = aColor * aInstanceColor;
    gl_Position = uViewProj * wp;
}
)";

// The squares of a unit normal's components add up to 1, so they serve as blend weights: (0.6,
// 0.8, 0) gives 0.64 up and 0.36 left. Squaring drops the sign, so opposite sides share a colour,
// and undersides need their own test to get the low one. The floor of 1e-4 avoids a division by
// zero when both gradient heights are equal.
const char* const SIX_COLOR_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    if (SeeThrough(vWorldPos)) discard;
    vec3 n = normalize(vNormal);
    float t = clamp((vWorldPos.y - uGradient.x) / max(uGradient.y - uGradient.x, 1e-4), 0.0, 1.0);
    vec4 up = mix(uColorUpLow, uColorUp, t);
    vec4 left = mix(uColorLeftLow, uColorLeft, t);
    vec4 right = mix(uColorRightLow, uColorRight, t);
    if (n.y < 0.0) up = uColorUpLow;
    vec3 w = n * n;
    vec4 c = (up * w.y + left * w.x + right * w.z) / max(w.x + w.y + w.z, 1e-4);
    fragColor = vec4(c.rgb * vColor.rgb, c.a * vColor.a);
}
)";

// Object-space stripes: the vertex's place in the mesh's frame, scaled as the instance is (so a
// stripe keeps its width in world units on any size of box).
const char* const HAZARD_VS = R"(
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vLocal;
void main() {
    vec4 wp = aModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUV = aUV;
    vColor = aColor * aInstanceColor;
    vLocal = aPosition * vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
    gl_Position = uViewProj * wp;
}
)";

// fract keeps the bands even across the mesh's origin: with a period of 1, a sum of 0.3 is stripe
// and -0.3 becomes 0.7, the base colour.
const char* const HAZARD_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vLocal;
uniform vec4 uStripe;
uniform float uStripePeriod;
void main() {
    if (SeeThrough(vWorldPos)) discard;
    vec3 n = normalize(vNormal);
    float t = clamp((vWorldPos.y - uGradient.x) / max(uGradient.y - uGradient.x, 1e-4), 0.0, 1.0);
    vec4 up = mix(uColorUpLow, uColorUp, t);
    vec4 left = mix(uColorLeftLow, uColorLeft, t);
    vec4 right = mix(uColorRightLow, uColorRight, t);
    if (n.y < 0.0) up = uColorUpLow;
    vec3 w = n * n;
    float sum = max(w.x + w.y + w.z, 1e-4);
    vec4 c = (up * w.y + left * w.x + right * w.z) / sum;
    // Diagonal bands, half of each period in the stripe colour, shaded a step darker on the
    // sides as the faces are.
    float band = fract((vLocal.x + vLocal.y + vLocal.z) / max(uStripePeriod, 1e-3));
    if (band < 0.5) c = vec4(uStripe.rgb * ((w.y + 0.88 * w.x + 0.76 * w.z) / sum), uStripe.a);
    fragColor = vec4(c.rgb * vColor.rgb, c.a * vColor.a);
}
)";

// Ignores normals and texture, so lines keep one colour whichever way they face.
const char* const FLAT_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    if (SeeThrough(vWorldPos)) discard;
    fragColor = uColor * vColor;
}
)";

// Never calls SeeThrough, so materials drawn with it are not thinned.
const char* const UNLIT_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    vec4 c = uColor * vColor;
    if (uHasTex != 0) c *= texture(uTex, vUV);
    fragColor = c;
}
)";

// uLightDir points the way the light travels, hence the minus, and is used as given, so it must
// have unit length. With (0, -1, 0) an upward face gets the full light and a downward one only the
// ambient.
const char* const LIT_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    vec4 c = uColor * vColor;
    if (uHasTex != 0) c *= texture(uTex, vUV);
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(c.rgb * light, c.a);
}
)";

// Reuses the six-colour uniforms as a sky: low colour at v = 0, the left-to-right horizon at 0.5,
// top colour at 1. Both halves equal the horizon at 0.5, so no seam shows.
const char* const GRADIENT_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    float v = clamp(vUV.y, 0.0, 1.0);
    vec4 horizon = mix(uColorLeft, uColorRight, clamp(vUV.x, 0.0, 1.0));
    vec4 c = v < 0.5 ? mix(uColorUpLow, horizon, v * 2.0) : mix(horizon, uColorUp, (v - 0.5) * 2.0);
    fragColor = c * vColor;
}
)";

}  // namespace

// A silhouette where something covers a mesh (GlBackend::DrawHidden): a flat colour above the
// floor it is given.
const char* const HIDDEN_FS = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
void main() {
    if (vWorldPos.y < uSeeThroughFloor) discard;
    fragColor = uColor;
}
)";

// A kind whose fragment body reads an extra input needs its own case here, since STANDARD_VS
// doesn't write it.
const char* BuiltinVertexBody(ShaderKind kind) {
    if (kind == ShaderKind::Particle) return PARTICLE_VS;
    if (kind == ShaderKind::Hazard) return HAZARD_VS;
    return STANDARD_VS;
}

const char* BuiltinFragmentBody(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::SixColor: return SIX_COLOR_FS;
        case ShaderKind::Wireframe: return FLAT_FS;
        case ShaderKind::Unlit: return UNLIT_FS;
        case ShaderKind::Lit: return LIT_FS;
        case ShaderKind::Gradient: return GRADIENT_FS;
        // Particles differ from unlit meshes only in how their vertices are placed.
        case ShaderKind::Particle: return UNLIT_FS;
        case ShaderKind::Hazard: return HAZARD_FS;
        case ShaderKind::Custom: return FLAT_FS;
    }
    // Reached only by a value outside the cases above, so callers get a usable body and not null.
    return FLAT_FS;
}

}  // namespace engine::detail
