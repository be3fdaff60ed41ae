#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/GlObjects.h"
#include "engine/render/detail/InstanceExpansion.h"

namespace engine::detail {

// One plain draw of the instances' vertices built on the CPU (InstanceExpansion.h), with the model
// matrix and the instance colour left as constants that change nothing.
bool GlBackend::DrawExpanded(GpuMesh& gm, const Mesh& mesh, int subMesh, const ExpandSource& source,
                             GpuProgram& gp, const Material& material) {
    ExpandVertices(mesh, source, expandStaging_);
    if (!expandVao_) {
        glGenVertexArrays(1, &expandVao_);
        glBindVertexArray(expandVao_);
        for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    }
    // Each expanded draw of the frame has a buffer of its own, filled whole: a driver can then give
    // it fresh storage while the last frame's draws still read the old one. Writing part of a
    // buffer in use makes ANGLE copy on the GPU between render passes, which SwiftShader drains
    // its whole pipeline for.
    if (streamNext_ == streamPool_.size()) {
        streamPool_.push_back(0);
        glGenBuffers(1, &streamPool_.back());
    }
    glBindVertexArray(expandVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamPool_[streamNext_++]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(expandStaging_.size() * sizeof(float)),
                 expandStaging_.data(), GL_STREAM_DRAW);
    const GLsizei stride = EXPANDED_FLOATS_PER_VERTEX * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
    for (int a = 0; a < 4; ++a)
        glVertexAttribPointer(static_cast<GLuint>(a), sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<size_t>(offsets[a]) * sizeof(float)));
    glVertexAttrib4f(4, 1, 0, 0, 1);  // tangent
    for (GLuint c = 0; c < 4; ++c)    // the identity model matrix, column by column
        glVertexAttrib4f(5 + c, c == 0, c == 1, c == 2, c == 3);
    glVertexAttrib4f(9, 1, 1, 1, 1);

    const GLsizei copies = source.count;
    const GLsizei triangles = static_cast<GLsizei>(gm.subs[static_cast<size_t>(subMesh)].second) * copies;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ExpandedIndexBuffer(gm, mesh, subMesh, copies));
    if (material.GetShader()->Kind() == ShaderKind::Wireframe) {
        SetColor(gp.color, material.GetColor("_FaceColor", Color(1, 1, 1, 0.08f)));
        glDrawElements(GL_TRIANGLES, triangles, GL_UNSIGNED_INT, nullptr);
        const GLsizei lines = static_cast<GLsizei>(mesh.FeatureEdges().size()) * copies;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ExpandedIndexBuffer(gm, mesh, -1, copies));
        SetColor(gp.color, material.GetColor());
        glDrawElements(GL_LINES, lines, GL_UNSIGNED_INT, nullptr);
    } else {
        glDrawElements(GL_TRIANGLES, triangles, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    expandedInstances_ += copies;
    return true;
}

unsigned GlBackend::ExpandedIndexBuffer(GpuMesh& gm, const Mesh& mesh, int key, int copies) {
    auto it = std::find_if(gm.expanded.begin(), gm.expanded.end(), [key](const auto& e) { return e.key == key; });
    if (it != gm.expanded.end() && it->copies >= copies) return it->ibo;
    if (it == gm.expanded.end()) {
        gm.expanded.push_back({key, 0, 0});
        it = gm.expanded.end() - 1;
        glGenBuffers(1, &it->ibo);
    }
    // Room for twice as many copies as asked: a growing level rebuilds it a few times, not each frame.
    it->copies = std::min(std::max(copies, it->copies * 2), Renderer::MAX_INSTANCES_PER_DRAW);
    it->copies = std::max(it->copies, copies);
    if (key < 0) ExpandIndices(mesh.FeatureEdges(), mesh.VertexCount(), it->copies, expandIndexStaging_);
    else ExpandIndices(mesh.GetTriangles(key), mesh.VertexCount(), it->copies, expandIndexStaging_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(expandIndexStaging_.size() * sizeof(uint32_t)),
                 expandIndexStaging_.data(), GL_STATIC_DRAW);
    return it->ibo;
}

}  // namespace engine::detail
