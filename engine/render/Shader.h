// Shaders. The built-in ones are found by name:
//   "Wirebuild/SixColor"  block and level materials: faces coloured by which way they face
//                         ("_ColorUP" up, "_ColorLeft" along x, "_ColorRight" along z), each
//                         blending toward its "_Low" colour downward between the heights
//                         "_GradientLow" and "_GradientHigh" (world y; 0 and 12 by default)
//   "Wirebuild/Wireframe" unbuilt blocks: the mesh's edges in "_Color" over faint faces in
//                         "_FaceColor"
//   "Wirebuild/Unlit"     main colour x texture x vertex colour
//   "Wirebuild/Lit"       the same under the flat ambient colour and the directional light
//   "Wirebuild/Gradient"  backdrops: "_ColorUP_Low" at the bottom (v = 0), a horizon blending
//                         "_ColorLeft" to "_ColorRight" across u at v = 0.5, "_ColorUP" at the top
//   "Wirebuild/Particle"  camera-facing quads (or meshes) in the particle's colour, blended
//   "Wirebuild/Hazard"    what is dangerous: the six-colour faces crossed by diagonal warning
//                         stripes in "_StripeColor", "_StripePeriod" world units apart (0.5 by
//                         default), laid in the mesh's own frame so they ride with it as it moves
//                         and turns
//
// Custom shaders (Shader::FromSource) are GLSL bodies without a #version line (the renderer adds
// the desktop or ES header). They see the attributes aPosition, aNormal, aUV, aColor, aTangent,
// aModel (mat4, per instance), aInstanceColor and the uniforms uViewProj, uCameraPos, uColor,
// uTex, uHasTex, uAmbient, uLightDir, uLightColor. A shader that fails to compile logs one error
// naming it and everything drawn with it is skipped.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Asset.h"

namespace engine {

enum class ShaderKind { SixColor, Wireframe, Unlit, Lit, Gradient, Particle, Hazard, Custom };

class Shader : public Asset {
public:
    Shader(ShaderKind kind, std::string name);

    // A built-in shader by its name; none (and one error) for unknown names.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static std::shared_ptr<Shader> FromSource(const std::string& name, std::string vertexBody,
                                              std::string fragmentBody, bool transparent = false);

    ShaderKind Kind() const { return kind_; }
    // Drawn after the opaque scene with blending and without depth writes.
    bool IsTransparent() const { return transparent_; }
    const std::string& VertexBody() const { return vertex_; }
    const std::string& FragmentBody() const { return fragment_; }

    // The renderer's compiled program; released with the shader.
    mutable std::shared_ptr<void> gpuData;

private:
    ShaderKind kind_;
    bool transparent_ = false;
    std::string vertex_, fragment_;
};

}  // namespace engine
