/*
 * Walks the hierarchy's mesh filters and adds up their vertex counts; a mesh shared by two filters
 * counts twice.
 */
#include "game/geometry/VertexTool.h"

#include <vector>

#include "engine/render/MeshFilter.h"

namespace Quillon::Library {

int32_t VertexTool::GetVertex(const engine::SceneObject* gobj) {
    if (!gobj) return 0;
    std::vector<engine::MeshFilter*> filters;
    gobj->GetComponentsInChildren(filters, true);
    // Summed in 64 bits, so a huge total is capped instead of wrapping.
    int64_t sum = 0;
    for (engine::MeshFilter* f : filters)
        if (f->mesh) sum += f->mesh->VertexCount();
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

}  // namespace Quillon::Library
