// Font files in the browser: the page's data holds the game's fonts under /fonts (the same Debian
// font files the desktop finds through fontconfig; `./wirebuild.sh web` packs exactly these). The
// CJK font is two thirds of all the data, so it has a package of its own (wirebuild-cjk.data),
// which the page fetches when asked (Module.loadLateFont), the first time text needs it.
#ifdef __EMSCRIPTEN__

#include "engine/ui/detail/FontFiles.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine::detail {

namespace {

struct PackedFont {
    std::string_view family;  // lower case
    std::string_view style;   // lower case, "" for the family's only face
    std::string_view path;
    int index;
    bool late;  // in a package of its own, fetched when asked for
};

constexpr PackedFont PACKED_FONTS[] = {
    {"noto sans", "bold", "/fonts/NotoSans-Bold.ttf", 0, false},
    {"noto sans arabic", "bold", "/fonts/NotoSansArabic-Bold.ttf", 0, false},
    {"wenquanyi micro hei", "", "/fonts/wqy-microhei.ttc", 0, true},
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

struct Wanted {
    std::string family, style;
    bool generic = false;
};

Wanted Parse(const std::string& pattern) {
    const std::string lower = Lower(pattern);
    Wanted w;
    w.family = Trimmed(lower.substr(0, lower.find(':')));
    if (auto at = lower.find("style="); at != std::string::npos)
        w.style = Trimmed(lower.substr(at + 6, lower.find(':', at) - (at + 6)));
    w.generic = w.family.empty() || w.family == "sans-serif" || w.family == "serif" || w.family == "monospace";
    return w;
}

}  // namespace

std::optional<FontFile> FindFontFile(const std::string& pattern) {
    const Wanted w = Parse(pattern);
    // The face of the style asked for, else the family's first, as fontconfig would choose.
    const PackedFont* best = nullptr;
    for (const PackedFont& f : PACKED_FONTS) {
        if (!w.generic && f.family != w.family) continue;
        if (!Present(f.path)) continue;
        if (!best || (f.style == w.style && best->style != w.style)) best = &f;
    }
    if (!best) return std::nullopt;
    return FontFile{std::string(best->path), best->index};
}

bool FontFileComesLater(const std::string& pattern) {
    const Wanted w = Parse(pattern);
    for (const PackedFont& f : PACKED_FONTS)
        if (f.late && f.family == w.family && !Present(f.path)) return true;
    return false;
}

void RequestFontFile(const std::string& pattern) {
    const Wanted w = Parse(pattern);
    for (const PackedFont& f : PACKED_FONTS)
        if (f.late && f.family == w.family)
            EM_ASM({ if (Module.loadLateFont) Module.loadLateFont(UTF8ToString($0)); }, std::string(f.path).c_str());
}

}  // namespace engine::detail

#endif
