// The GL objects the backend keeps for assets (meshes, programs, textures, lasting instance
// buffers), released through the graveyard when their assets die. Shared by the backend's files.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/GlApi.h"
#include "engine/render/detail/GlBackend.h"

namespace engine::detail {

struct GlBackend::GpuMesh {
    std::weak_ptr<GlGraveyard> grave;
    int generation = 0;
    uint64_t version = 0;
    bool broken = false;
    GLuint vao = 0, vbo = 0, ibo = 0, edgeIbo = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::vector<std::pair<size_t, int>> subs;  // byte offset and index count per sub-mesh
    uint64_t edgeVersion = 0;
    int edgeCount = 0;
    // Index buffers of expanded draws: `copies` copies of a sub-mesh's triangles (key = its
    // index) or of the wireframe's edges (key = -1).
    struct Expanded {
        int key;
        GLuint ibo;
        int copies;
    };
    std::vector<Expanded> expanded;
    void ReleaseExpanded() {
        if (auto g = grave.lock())
            for (const Expanded& e : expanded) g->buffers.push_back(e.ibo);
        expanded.clear();
    }
    ~GpuMesh() {
        ReleaseExpanded();
        if (auto g = grave.lock()) {
            for (GLuint b : {vbo, ibo, edgeIbo})
                if (b) g->buffers.push_back(b);
            if (vao) g->arrays.push_back(vao);
        }
    }
};

struct GlBackend::GpuProgram {
    std::weak_ptr<GlGraveyard> grave;
    int generation = 0;
    GLuint id = 0;
    bool failed = false;
    uint64_t cameraStamp = 0;
    GLint viewProj = -1, cameraPos = -1, cameraRight = -1, cameraUp = -1, billboard = -1, color = -1, tex = -1,
          hasTex = -1, ambient = -1, lightDir = -1, lightColor = -1, up = -1, upLow = -1, left = -1, leftLow = -1,
          right = -1, rightLow = -1, gradient = -1, seeThrough = -1, seeThroughFloor = -1,
          seeThroughMaterial = -1, stripe = -1, stripePeriod = -1;
    // The build with the see-through test (ShaderSources.cpp), for shaders that call it.
    std::unique_ptr<GpuProgram> thinned;
    ~GpuProgram() {
        if (auto g = grave.lock(); g && id) g->programs.push_back(id);
    }
};

struct GlBackend::GpuTexture {
    std::weak_ptr<GlGraveyard> grave;
    int generation = 0;
    uint64_t version = 0;
    GLuint id = 0;
    ~GpuTexture() {
        if (auto g = grave.lock(); g && id) g->textures.push_back(id);
    }
};

struct GlBackend::GpuInstances {
    std::weak_ptr<GlGraveyard> grave;
    int generation = 0;
    GLuint vbo = 0;
    ~GpuInstances() {
        if (auto g = grave.lock(); g && vbo) g->buffers.push_back(vbo);
    }
};

inline void SetColor(GLint loc, Color c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

}  // namespace engine::detail
