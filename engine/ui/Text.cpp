/*
 * Turns a label's string into quads in two cached stages, shaping and then layout. A mesh build
 * asks for the layout, which first makes sure the shaping is current, and that step cuts an
 * overlong text before anything reads it. The settings are plain public fields that announce no
 * change, so each call compares them with copies kept from the last run. A new shaping also makes
 * the layout stale. Preferred sizes share the cached shaping but leave the stored layout result
 * alone.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ReadLimits.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/FontFace.h"

namespace engine {

namespace {
// Must compare each setting that CurrentSettings fills in: one left out here would change without
// the layout being redone.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize && a.rect == b.rect;
}
}  // namespace

Text::Text() : shaper_(std::make_unique<TextShaper>()) {}
Text::~Text() = default;

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("direction", &Text::direction);
}

// A font whose chain has no faces counts as no font, so the label still draws with the default
// one.
const Font& Text::UsedFont() const { return font && !font->Faces().empty() ? *font : *Font::Default(); }

TextSettings Text::CurrentSettings() const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    // An object without a RectTransform keeps the rectangle that TextSettings starts with.
    if (RectTransform* rt = GetRectTransform()) s.rect = rt->GetRect();
    return s;
}

// Shortens the public text field itself, so the tail is gone for later readers of the label too.
void Text::CutOverlongText() {
    const size_t limit = ReadLimits::Current().text.maxLabelBytes;
    if (text.size() <= limit) return;
    // text[cut] exists because the text is longer than the limit. With a limit of 10 and a
    // three-byte character in bytes 9 to 11, byte 10 is a continuation byte, so the cut moves back
    // to 9 and drops the whole character.
    size_t cut = limit;
    // Never in the middle of a character: step back over UTF-8 continuation bytes.
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    const size_t full = text.size();
    text.resize(cut);
    text.shrink_to_fit();
    if (!cutLogged_)
        Log::Warning("Label {0}: its text of {1} bytes is cut to the {2} a label can hold", Owner().Name(), full,
                     limit);
    cutLogged_ = true;
}

void Text::EnsureShaped() {
    CutOverlongText();
    const Font& f = UsedFont();
    // Font size and style are not compared, because neither is passed to Prepare: size is applied
    // in layout and style when glyphs are fetched. The revision catches a face that joined the
    // same font object later.
    if (shaped_ && shapedFont_ == &f && shapedFontRevision_ == f.Revision() && shapedDirection_ == direction &&
        shapedText_ == text)
        return;
    shaper_->Prepare(text, f, direction);
    shapedText_ = text;
    shapedFont_ = &f;
    shapedFontRevision_ = f.Revision();
    shapedDirection_ = direction;
    shaped_ = true;
    // The stored glyphs came from the old shaping; without this, a new text with unchanged
    // settings would keep showing them.
    laid_ = false;
}

// The returned reference is to the label's own result, which the next layout run overwrites.
const TextLayoutResult& Text::Layout() {
    EnsureShaped();
    TextSettings s = CurrentSettings();
    if (!laid_ || !SameSettings(s, laidSettings_)) {
        layout_.Run(*shaper_, UsedFont(), s, result_);
        laidSettings_ = s;
        laid_ = true;
    }
    return result_;
}

float Text::PreferredWidth() {
    EnsureShaped();
    return layout_.PreferredWidth(*shaper_, CurrentSettings());
}

// Depends on the rectangle's current width when the text wraps, so the width has to be set first.
float Text::PreferredHeight() {
    EnsureShaped();
    return layout_.PreferredHeight(*shaper_, UsedFont(), CurrentSettings());
}

void Text::PopulateMesh(UiMesh& mesh, float pixelsPerUnit) {
    const TextLayoutResult& r = Layout();
    if (r.glyphs.empty()) return;
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    const float size = r.fontSize;
    // Size 14 at 2 pixels per unit gives 28. The scale below divides by the clamped size instead:
    // size 200 at 2 asks for 400, counts as 256, and each bitmap pixel covers about 0.78 units.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * std::max(pixelsPerUnit, 0.01f))));
    // Glyph bitmaps map texel to pixel at the chosen size.
    const float unitsPerPixel = size / static_cast<float>(std::clamp(pixelSize, GlyphAtlas::MIN_PIXEL_SIZE,
                                                                     GlyphAtlas::MAX_PIXEL_SIZE));
    const float inv = 1.0f / static_cast<float>(atlas.Size());
    // A zero-size rectangle inside the atlas's first texel, so all corners of a quad sample the
    // same white point.
    const Rect white{0.25f * inv, 0.25f * inv, 0, 0};
    for (const ShapedGlyph& g : r.glyphs) {
        if (g.missing) {
            // A hollow box where no font has the character.
            const float w = TextShaper::MISSING_ADVANCE * size * 0.8f, h = size * 0.7f, t = std::max(size * 0.07f, 1.0f);
            const float x = g.x + size * TextShaper::MISSING_ADVANCE * 0.1f, y = g.y;
            mesh.AddRect({x, y, w, t}, white, color, UiFill::Glyph);
            mesh.AddRect({x, y + h - t, w, t}, white, color, UiFill::Glyph);
            // The sides start above the bottom bar and stop below the top one, so a translucent
            // colour is not blended twice at the corners.
            mesh.AddRect({x, y + t, t, h - 2 * t}, white, color, UiFill::Glyph);
            mesh.AddRect({x + w - t, y + t, t, h - 2 * t}, white, color, UiFill::Glyph);
            continue;
        }
        if (!g.face || g.glyph == 0) continue;
        const AtlasGlyph& a = atlas.Get(*g.face, g.glyph, pixelSize, fontStyle);
        if (a.width == 0 || a.height == 0) continue;
        // bearingY reaches up to the bitmap's top edge, so the height is subtracted to find the
        // bottom: bearing 10 and height 12 put it 2 pixels below the baseline.
        Rect q{g.x + a.bearingX * unitsPerPixel, g.y + (a.bearingY - a.height) * unitsPerPixel,
               a.width * unitsPerPixel, a.height * unitsPerPixel};
        // Atlas rows run downward while the quad's y runs up, so the rectangle starts at the
        // bitmap's last row and has a negative height.
        Rect uv{a.x * inv, (a.y + a.height) * inv, a.width * inv, -a.height * inv};
        mesh.AddRect(q, uv, color, UiFill::Glyph);
    }
}

}  // namespace engine
