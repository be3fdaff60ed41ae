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
    // Goes up when a face joins the chain after the font was made (a font file that arrives late, as
    // the web edition's CJK font does); text shaped with an older revision is shaped again.
    uint32_t Revision() const { return revision_; }
    // Metrics of the primary face, in em units.
    float Ascender() const;
    float Descender() const;
    float LineHeight() const;

private:
    friend class FontLibrary;
    std::vector<std::shared_ptr<detail::FontFace>> faces_;
    uint32_t revision_ = 0;
    bool waitsForFaces_ = false;  // some of its patterns name a font file that has not arrived yet
};

// Finds font files through fontconfig and keeps every face opened once.
class FontLibrary {
public:
    static FontLibrary& Instance();
    // The best face for a fontconfig pattern ("Family:style=Bold"); none when fontconfig offers
    // no face of that family.
    std::shared_ptr<detail::FontFace> Match(const std::string& pattern);

    // Some fonts are packed apart and fetched only when text needs them (the web edition's CJK
    // font, see detail/FontFiles.h): a font made before such a file is there waits for it, the
    // first character that no face of a waiting font has asks for the files, and Poll (every
    // frame, from the UI) adds each face to the fonts waiting for it once its file has arrived.
    void WaitFor(const std::shared_ptr<Font>& font, const std::string& pattern);
    void RequestWaitedFiles();
    void Poll();

private:
    FontLibrary() = default;
    struct Entry {
        std::string key;
        std::string path;  // the face's file and its index there (empty when none matched)
        int index = 0;
        std::shared_ptr<detail::FontFace> face;
    };
    struct Waiting {
        std::weak_ptr<Font> font;
        std::string pattern;
    };
    std::vector<Entry> faces_;
    std::vector<Waiting> waiting_;
    bool requested_ = false;
};

}  // namespace engine
