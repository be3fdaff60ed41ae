// Font files of the desktop: fontconfig's best match, kept only when it is of the family asked for.
#ifndef __EMSCRIPTEN__

#include "engine/ui/detail/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace engine::detail {

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The family part of a pattern: "Noto Sans:style=Bold" -> "noto sans".
std::string FamilyOf(const std::string& pattern) {
    std::string fam = pattern.substr(0, pattern.find(':'));
    while (!fam.empty() && fam.back() == ' ') fam.pop_back();
    return Lower(fam);
}
}  // namespace

std::optional<FontFile> FindFontFile(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    std::optional<FontFile> result;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        const std::string wanted = FamilyOf(pattern);
        // fontconfig always offers something; only a face of the asked family counts.
        bool familyOk = wanted.empty() || wanted == "sans-serif" || wanted == "serif" || wanted == "monospace";
        FcChar8* fam = nullptr;
        for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            familyOk = Lower(reinterpret_cast<const char*>(fam)) == wanted;
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            result = FontFile{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return result;
}

bool FontFileComesLater(const std::string&) { return false; }
void RequestFontFile(const std::string&) {}

}  // namespace engine::detail

#endif
