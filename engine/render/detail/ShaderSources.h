// GLSL bodies of the built-in shaders. They stay within what OpenGL ES 3.0 runs; the backend
// prefixes the version line and the shared declarations.
#pragma once

#include "engine/render/Shader.h"

namespace engine::detail {

// Declarations every vertex / fragment body sees.
extern const char* const VERTEX_PRELUDE;
extern const char* const FRAGMENT_PRELUDE;

// The flat colour of covered meshes' silhouettes (GlBackend::DrawHidden).
extern const char* const HIDDEN_FS;

const char* BuiltinVertexBody(ShaderKind kind);
const char* BuiltinFragmentBody(ShaderKind kind);

}  // namespace engine::detail
