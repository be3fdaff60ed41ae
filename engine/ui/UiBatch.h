// Turns the draw list of the canvases into one vertex array in pixels and a few draws, one per
// run of elements sampling the same texture (text and untextured shapes share the glyph atlas,
// so a screen of panels and labels is usually a single draw). Plain CPU work: tests read it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/CanvasTree.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Texture;

struct UiGpuVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
    float sx, sy;          // point relative to the shape's centre (pixels)
    float hx, hy, radius;  // half size and corner radius (pixels); hx = 0: no shape; radius < 0: ellipse
    float fill;            // 0 texture, 1 glyph coverage
    float cx0, cy0, cx1, cy1;  // clip rectangle in pixels; cx1 < cx0: none
};

struct UiDraw {
    const Texture* texture = nullptr;  // none: the glyph atlas
    int firstIndex = 0;
    int indexCount = 0;
};

class UiBatch {
public:
    // Builds the vertices of every item (meshes made at the canvas' pixel scale).
    void Build(const std::vector<UiDrawItem>& items);
    const std::vector<UiGpuVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<UiDraw>& Draws() const { return draws_; }

private:
    std::vector<UiGpuVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiDraw> draws_;
    UiMesh mesh_;
};

}  // namespace engine
