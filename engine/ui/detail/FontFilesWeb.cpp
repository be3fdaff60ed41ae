// Font files in the browser: the page's data holds the game's fonts under /fonts (the same Debian
// font files the desktop finds through fontconfig; `./wirebuild.sh web` packs exactly these).
#ifdef __EMSCRIPTEN__

#include "engine/ui/detail/FontFiles.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <sys/stat.h>

namespace engine::detail {

namespace {

struct PackedFont {
    std::string_view family;  // lower case
    std::string_view style;   // lower case, "" for the family's only face
    std::string_view path;
    int index;
};

constexpr PackedFont PACKED_FONTS[] = {
    {"noto sans", "bold", "/fonts/NotoSans-Bold.ttf", 0},
    {"noto sans arabic", "bold", "/fonts/NotoSansArabic-Bold.ttf", 0},
    {"wenquanyi micro hei", "", "/fonts/wqy-microhei.ttc", 0},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

bool Present(std::string_view path) {
    struct stat st;
    return stat(std::string(path).c_str(), &st) == 0;
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& pattern) {
    const std::string lower = Lower(pattern);
    const std::string family = Trimmed(lower.substr(0, lower.find(':')));
    std::string style;
    if (auto at = lower.find("style="); at != std::string::npos)
        style = Trimmed(lower.substr(at + 6, lower.find(':', at) - (at + 6)));
    const bool generic = family.empty() || family == "sans-serif" || family == "serif" || family == "monospace";
    // The face of the style asked for, else the family's first, as fontconfig would choose.
    const PackedFont* best = nullptr;
    for (const PackedFont& f : PACKED_FONTS) {
        if (!generic && f.family != family) continue;
        if (!Present(f.path)) continue;
        if (!best || (f.style == style && best->style != style)) best = &f;
    }
    if (!best) return std::nullopt;
    return FontFile{std::string(best->path), best->index};
}

}  // namespace engine::detail

#endif
