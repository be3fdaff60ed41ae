// The render module: the render service, cameras, meshes, materials, textures, shaders, mesh
// renderers, particles, trails and lights. Include this header for all of it.
//
//   engine::Renderer            the service (window or offscreen context, the frame's draws)
//   engine::Camera, CameraOrthFrustum, Light, RenderSettings, Screen, SceneCover
//   engine::Mesh, Material, Shader, Texture (assets)
//   engine::MeshFilter, MeshRenderer, ParticleSystem, TrailRenderer (components)
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/CameraOrthFrustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCover.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

// Registers every render component type with the reflection table (prefabs name them).
void RegisterRenderComponents();

}  // namespace engine
