// Colour helpers used by the level code and the authoring tools.
#pragma once

#include <cmath>

#include "engine/core/Color.h"

namespace Quillon::Library {

struct ColorExtensions {
    // Each channel divided by 256 (not 255), alpha 1.
    static engine::Color RGB(int r, int g, int b) { return {r / 256.0f, g / 256.0f, b / 256.0f, 1.0f}; }
    static engine::Color Transparent(engine::Color c) { return {c.r, c.g, c.b, 0.0f}; }
    static engine::Color Alpha(engine::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
    static engine::Color Opaque(engine::Color c) { return {c.r, c.g, c.b, 1.0f}; }
    static bool Equal(engine::Color a, engine::Color b) {
        return std::fabs(a.r - b.r) <= 1e-7f && std::fabs(a.g - b.g) <= 1e-7f && std::fabs(a.b - b.b) <= 1e-7f &&
               std::fabs(a.a - b.a) <= 1e-7f;
    }
};

}  // namespace Quillon::Library
