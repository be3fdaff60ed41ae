// Turns UTF-8 text into positioned glyphs: FriBidi finds the embedding levels (so Persian runs
// right to left inside Latin text and the other way round), each character takes the first face of
// the font chain that has it, HarfBuzz shapes every run of one face, script and direction (joining
// Persian letters), and lines are broken at spaces and between CJK characters.
//
// Everything here is in em units: a glyph's x of 0.5 is half the font size. Prepare once per text,
// then BreakLines / ShapeLine for any width; nothing allocates once the buffers have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace engine {

struct ShapedGlyph {
    const detail::FontFace* face = nullptr;  // none for a character no face has (a missing-glyph box)
    uint32_t glyph = 0;
    float x = 0, y = 0;   // pen position of the glyph on the line's baseline
    float advance = 0;
    int cluster = 0;      // index of its first character in the paragraph (code points)
    bool missing = false;  // no face draws it (also a face's .notdef), drawn as a box
};

struct LineSpan {
    int paragraph = 0;
    int start = 0, end = 0;  // characters [start, end) of the paragraph, trailing spaces left out
    float width = 0;         // em
    bool brokenWord = false; // ends inside a word too long for the line (no place to break it)
};

enum class TextDirection { Auto, LeftToRight, RightToLeft };

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Splits the text into paragraphs at line breaks and analyses them. `direction` sets the base
    // direction of every paragraph (Auto: from its first strong character).
    void Prepare(std::string_view utf8, const Font& font, TextDirection direction = TextDirection::Auto);
    int ParagraphCount() const { return paragraphCount_; }
    const std::u32string& ParagraphText(int p) const { return paragraphs_[p].text; }
    bool ParagraphIsRightToLeft(int p) const { return paragraphs_[p].baseLevel & 1; }

    // Greedy line breaking for a line width in em; `maxWidth` <= 0 or infinite never wraps.
    void BreakLines(float maxWidth, std::vector<LineSpan>& out) const;
    // Widest paragraph without wrapping, in em.
    float NaturalWidth() const;
    // The glyphs of one line in visual order (left to right), x from the line's left edge.
    void ShapeLine(const LineSpan& line, std::vector<ShapedGlyph>& out);

    // Advance of the missing-glyph box, em.
    static constexpr float MISSING_ADVANCE = 0.6f;

private:
    struct Paragraph {
        std::u32string text;
        std::vector<uint8_t> levels;    // bidi embedding level per character
        std::vector<int16_t> face;      // face index per character, -1 missing
        std::vector<uint32_t> script;   // HarfBuzz script per character (commons resolved)
        std::vector<float> advance;     // em per character, from shaping the whole paragraph
        uint8_t baseLevel = 0;
    };
    struct Run {
        int start, end;
        uint8_t level;
        int16_t face;
        uint32_t script;
    };
    void Analyse(Paragraph& p, TextDirection direction);
    void Itemise(const Paragraph& p, int start, int end, std::vector<Run>& runs) const;
    void ShapeRun(const Paragraph& p, int contextStart, int contextEnd, const Run& run,
                  std::vector<ShapedGlyph>& out);

    const Font* font_ = nullptr;
    std::vector<Paragraph> paragraphs_;
    int paragraphCount_ = 0;
    hb_buffer_t* buffer_ = nullptr;
    std::vector<Run> runs_;
    std::vector<ShapedGlyph> scratch_;
    std::vector<std::vector<ShapedGlyph>> runGlyphs_;
    std::vector<int> order_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
void DecodeUtf8(std::string_view utf8, std::u32string& out);
void EncodeUtf8(std::u32string_view text, std::string& out);

}  // namespace engine
