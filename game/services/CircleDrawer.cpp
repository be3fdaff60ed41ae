/*
 * Computes a flat ring in the object's XZ plane as a strip of quads between two circles, then
 * hands mesh and material to a filter and renderer on the same object. Later field changes show
 * only after another Build, which reuses those two components.
 */
#include "game/services/CircleDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Quillon::Game {

void CircleDrawer::Build() {
    const int n = std::clamp(segments, 3, 4096);
    // The line is centred on the radius: 1.0 with width 0.1 gives 0.95 and 1.05. A width above
    // twice the radius clamps the inner edge to 0, giving a filled disc.
    const float inner = std::max(0.0f, radius - lineWidth * 0.5f), outer = radius + lineWidth * 0.5f;
    std::vector<engine::Vector3> v;
    std::vector<int> tris;
    // One pair more than there are segments: the last repeats the first position, so the indices
    // need no wrap-around. 30 segments give 62 vertices.
    for (int i = 0; i <= n; ++i) {
        float a = 2.0f * engine::PI * static_cast<float>(i) / static_cast<float>(n);
        v.push_back({std::cos(a) * inner, 0, std::sin(a) * inner});
        v.push_back({std::cos(a) * outer, 0, std::sin(a) * outer});
    }
    for (int i = 0; i < n; ++i) {
        int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Both faces, so the ring shows from above and below.
        tris.insert(tris.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    auto mesh = std::make_shared<engine::Mesh>("CircleDrawer");
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) filter = Owner().AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(mesh);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = Owner().AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Wirebuild/Unlit"), "CircleDrawer");
    material->SetColor(color);
    renderer->SetSharedMaterial(material);
    renderer->castShadows = castShadows;
    renderer->receiveShadows = receiveShadows;
}

}  // namespace Quillon::Game
