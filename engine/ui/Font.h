// Fonts for UI text. A Font is a chain of faces found through fontconfig: the first face that has
// a character draws it (per-character fallback), so one label mixes Latin, Persian and Chinese.
//
//   auto font = engine::Font::FromPatterns({"Noto Sans:style=Bold", "Noto Sans Arabic:style=Bold",
//                                           "WenQuanYi Micro Hei"});
//
// Font asset files ("*.font", JSON) name the chain: {"faces": ["Noto Sans:style=Bold", ...]}.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

namespace detail {
class FontFace;
}

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font : public Asset {
public:
    Font() = default;

    // Faces matched by fontconfig patterns, in fallback order. A pattern whose family fontconfig
    // cannot find logs a warning and is skipped; a chain left empty falls back to Default()'s faces.
    static std::shared_ptr<Font> FromPatterns(const std::vector<std::string>& patterns);
    // Reads a font description document; none (with an error naming `sourceName`) when malformed.
    static std::shared_ptr<Font> FromJson(std::string_view text, const std::string& sourceName);
    // The game's bold sans with Arabic-script and CJK fallbacks; shared, created on first use.
    static std::shared_ptr<Font> Default();

    const std::vector<std::shared_ptr<detail::FontFace>>& Faces() const { return faces_; }
    // Index of the first face with a glyph for `c`, or -1 when no face has one.
    int FaceFor(char32_t c) const;
    // Metrics of the primary face, in em units.
    float Ascender() const;
    float Descender() const;
    float LineHeight() const;

private:
    std::vector<std::shared_ptr<detail::FontFace>> faces_;
};

// Finds font files through fontconfig and keeps every face opened once.
class FontLibrary {
public:
    static FontLibrary& Instance();
    // The best face for a fontconfig pattern ("Family:style=Bold"); none when fontconfig offers
    // no face of that family.
    std::shared_ptr<detail::FontFace> Match(const std::string& pattern);

private:
    FontLibrary() = default;
    struct Entry {
        std::string key;
        std::shared_ptr<detail::FontFace> face;
    };
    std::vector<Entry> faces_;
};

}  // namespace engine
