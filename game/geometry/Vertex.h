// One vertex of a procedural primitive: position, texture coordinate and colour.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace Quillon::Library {

struct Vertex {
    engine::Vector3 position;
    engine::Vector2 uv;
    engine::Color color = engine::Color::White();

    Vertex() = default;
    Vertex(engine::Vector3 pos, engine::Vector2 u, engine::Color c) : position(pos), uv(u), color(c) {}

    static Vertex New(engine::Vector3 pos, engine::Vector2 uv, engine::Color color) { return {pos, uv, color}; }
    static Vertex New(float x, float y, float z, float u, float v, engine::Color color) {
        return {{x, y, z}, {u, v}, color};
    }
};

}  // namespace Quillon::Library
