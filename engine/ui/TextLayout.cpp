/*
 * Places shaped text in a rectangle: picks a font size, breaks lines, drops those that do not fit
 * and aligns the rest. The shaper works in em units, so widths are divided by the size on the way
 * in and results multiplied by it on the way out. Line breaking overwrites one shared span list,
 * so spans are valid only for the size and width last asked for.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Absorbs float rounding, so text exactly as large as the rectangle still fits.
constexpr float FIT_EPSILON = 1e-3f;
// Relies on anchors being numbered row by row from the top, three to a row: 5 is row 1, column 2,
// the right end of the middle row.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }
}  // namespace

// Line spacing affects only the steps between lines. Three lines with an advance of 24 and a glyph
// height of 25 take 2 * 24 + 25 = 73.
float TextLayout::BlockHeight(const Font& font, float size, float lineSpacing, int lines) {
    if (lines <= 0) return 0;
    return (lines - 1) * LineAdvance(font, size, lineSpacing) + (font.Ascender() - font.Descender()) * size;
}

bool TextLayout::Fits(TextShaper& shaper, const Font& font, const TextSettings& s, float size) {
    const float w = s.rect.width, h = s.rect.height;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    shaper.BreakLines(wrap ? w / size : 0.0f, spans_);
    // A size that splits a word in two does not fit either: best fit shrinks until words stay whole.
    for (const LineSpan& l : spans_)
        if (l.width * size > w + FIT_EPSILON || l.brokenWord) return false;
    return BlockHeight(font, size, s.lineSpacing, static_cast<int>(spans_.size())) <= h + FIT_EPSILON;
}

void TextLayout::Run(TextShaper& shaper, const Font& font, const TextSettings& s, TextLayoutResult& out) {
    out.glyphs.clear();
    out.lines.clear();
    // At least 1, which also keeps the divisions by size below finite.
    float size = std::max(s.fontSize, 1.0f);
    if (s.bestFit) {
        // Swapped limits are tolerated: a minimum of 40 and a maximum of 10 leave only size 10 to
        // try.
        int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
        // Stays the answer when no size fits, so the text is then drawn at the smallest one.
        int best = lo;
        // A binary search over whole sizes, which takes a fitting size to mean that smaller ones
        // fit too. From 10 to 40 it needs at most five tries.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (Fits(shaper, font, s, static_cast<float>(mid))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    out.fontSize = size;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // Needed even after the search, whose last try may have been a size that was rejected.
    shaper.BreakLines(wrap ? s.rect.width / size : 0.0f, spans_);

    int lineCount = static_cast<int>(spans_.size());
    out.droppedLines = 0;
    out.brokenWords = 0;
    for (int i = 0; i + 1 < lineCount; ++i) out.brokenWords += spans_[i].brokenWord ? 1 : 0;
    const float ascent = font.Ascender() * size;
    const float glyphHeight = (font.Ascender() - font.Descender()) * size;
    const float advance = LineAdvance(font, size, s.lineSpacing);
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // Keeps whole lines only: with advance 24, glyph height 25 and a rectangle 60 high, lines
        // end at 25, 49 and 73, so two stay. A rectangle lower than one line keeps none.
        int keep = 0;
        while (keep < lineCount && keep * advance + glyphHeight <= s.rect.height + FIT_EPSILON) ++keep;
        out.droppedLines = lineCount - keep;
        lineCount = keep;
    }
    const float blockH = BlockHeight(font, size, s.lineSpacing, lineCount);
    float top;
    switch (Row(s.alignment)) {
        case 0: top = s.rect.YMax(); break;
        // A block of 60 in a height of 100 starts at 80, leaving 20 above and below.
        case 1: top = s.rect.y + (s.rect.height + blockH) * 0.5f; break;
        default: top = s.rect.y + blockH; break;
    }
    out.blockHeight = blockH;
    out.blockWidth = 0;
    for (int i = 0; i < lineCount; ++i) {
        shaper.ShapeLine(spans_[i], lineGlyphs_);
        float width = 0;
        for (const ShapedGlyph& g : lineGlyphs_) width += g.advance;
        width *= size;
        TextLine line;
        line.width = width;
        line.baseline = top - ascent - i * advance;
        switch (Column(s.alignment)) {
            case 0: line.x = s.rect.x; break;
            case 1: line.x = s.rect.x + (s.rect.width - width) * 0.5f; break;
            default: line.x = s.rect.XMax() - width; break;
        }
        line.glyphStart = static_cast<int>(out.glyphs.size());
        // Copies each glyph, then turns its em offsets into positions in the rectangle's space.
        for (ShapedGlyph g : lineGlyphs_) {
            g.x = line.x + g.x * size;
            g.y = line.baseline + g.y * size;
            g.advance *= size;
            out.glyphs.push_back(g);
        }
        line.glyphEnd = static_cast<int>(out.glyphs.size());
        out.blockWidth = std::max(out.blockWidth, width);
        out.lines.push_back(line);
    }
}

// Measures at fontSize, ignoring best fit and truncation.
float TextLayout::PreferredHeight(TextShaper& shaper, const Font& font, const TextSettings& s) {
    const float size = std::max(s.fontSize, 1.0f);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    shaper.BreakLines(wrap ? s.rect.width / size : 0.0f, spans_);
    return BlockHeight(font, size, s.lineSpacing, static_cast<int>(spans_.size()));
}

float TextLayout::PreferredWidth(TextShaper& shaper, const TextSettings& s) const {
    return shaper.NaturalWidth() * std::max(s.fontSize, 1.0f);
}

}  // namespace engine
