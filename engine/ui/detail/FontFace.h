// One font file opened twice over: FreeType rasterises its glyphs, HarfBuzz (its own OpenType
// tables, at the em scale) shapes text with it. Shaping results are in em units, so one shaping
// serves every font size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace engine::detail {

class FontFace {
public:
    // Opens face `index` of a font file; none (with an error logged) when it cannot be read.
    static std::shared_ptr<FontFace> Open(const std::string& file, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Small id unique per opened face (glyph atlas keys).
    int Id() const { return id_; }
    const std::string& Family() const { return family_; }
    const std::string& StyleName() const { return style_; }
    const std::string& File() const { return file_; }
    bool IsBold() const { return bold_; }
    bool IsItalic() const { return italic_; }

    // Glyph index of a code point; 0 when the face has none.
    uint32_t GlyphIndex(char32_t c) const;
    bool HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

    // Vertical metrics in em units (ascender > 0, descender < 0).
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineHeight() const { return lineHeight_; }
    float UnitsPerEm() const { return static_cast<float>(upem_); }

    hb_font_t* Shaper() const { return hb_; }
    FT_Face Raster() const { return ft_; }

private:
    FontFace() = default;
    FT_Face ft_ = nullptr;
    hb_font_t* hb_ = nullptr;
    int id_ = 0;
    int upem_ = 1000;
    float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;
    bool bold_ = false, italic_ = false;
    std::string family_, style_, file_;
};

}  // namespace engine::detail
