// Lays shaped lines into a label's rectangle: wrapping, alignment, line spacing, vertical
// truncation and best-fit sizing. Positions are in the label's local units (canvas units), y up.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/ui/TextShaper.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
    float fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    Rect rect;  // the label's rectangle in its local space
};

struct TextLine {
    float x = 0, baseline = 0, width = 0;
    int glyphStart = 0, glyphEnd = 0;
};

struct TextLayoutResult {
    std::vector<ShapedGlyph> glyphs;  // x, y: pen position in the label's space (y on the baseline)
    std::vector<TextLine> lines;
    float fontSize = 0;               // the size used (best fit may change it)
    float blockWidth = 0, blockHeight = 0;
    int droppedLines = 0;             // lines cut by vertical truncation (they do not show)
    int brokenWords = 0;              // words split over two lines, as no size or width kept them whole
};

class TextLayout {
public:
    // Lays out the prepared text. Nothing allocates once `out` and the scratch buffers have grown.
    void Run(TextShaper& shaper, const Font& font, const TextSettings& settings, TextLayoutResult& out);
    // Height of all lines at `settings.fontSize` wrapped to the rectangle's width (when wrapping).
    float PreferredHeight(TextShaper& shaper, const Font& font, const TextSettings& settings);
    float PreferredWidth(TextShaper& shaper, const TextSettings& settings) const;

    static float LineAdvance(const Font& font, float size, float lineSpacing) {
        return font.LineHeight() * size * lineSpacing;
    }
    static float BlockHeight(const Font& font, float size, float lineSpacing, int lines);

private:
    bool Fits(TextShaper& shaper, const Font& font, const TextSettings& s, float size);
    std::vector<LineSpan> spans_;
    std::vector<ShapedGlyph> lineGlyphs_;
};

}  // namespace engine
