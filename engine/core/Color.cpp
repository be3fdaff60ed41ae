/*
 * Converts colours to and from HTML hex text and blends them. Parsing checks the length, turns the
 * characters into digit values and then scales them by 255; writing goes back through ToByte,
 * whose clamp keeps every channel to two hex digits.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::ParseHtml(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    int digits[8];
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    auto channel = [&](int i) -> float {
        // One digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as 88 in the long
        // form.
        if (text.size() <= 4) return (digits[i] * 17) / 255.0f;
        return (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    };
    Color c{channel(0), channel(1), channel(2), 1.0f};
    if (text.size() == 4 || text.size() == 8) c.a = channel(3);
    return c;
}

// Rounds to nearest instead of truncating: 0.5 becomes 127.5, then 128, written as 80.
static int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

std::string Color::ToHtmlRGB() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b));
    return buf;
}

std::string Color::ToHtmlRGBA() const {
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
    return buf;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
