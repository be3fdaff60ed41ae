/*
 * Rasterises glyphs with FreeType on first request and packs them into one picture. Get looks a
 * glyph up by face, index, size and synthesised style; on a miss it renders the outline, has Place
 * find room, copies the rows in and marks them for upload. When Place finds no room, Get clears
 * the picture and tries once more. Clear voids the entries and references handed out before, so
 * callers must compare Generation.
 */
#include "engine/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/detail/FontFace.h"

namespace engine {

namespace {
// An empty texel to the right of and below each glyph keeps filtered sampling from picking up its
// neighbour.
constexpr int PAD = 1;
}

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) { Clear(); }

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

void GlyphAtlas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    // Texel (0, 0) stays white for untextured quads; glyphs start after it.
    pixels_[0] = 255;
    shelfX_ = 2;
    shelfY_ = 0;
    // The first shelf starts two rows high, so the next one opens below the white texel even if
    // nothing was placed beside it.
    shelfH_ = 2;
    ++generation_;
    dirtyMin_ = 0;
    dirtyMax_ = size_;
}

void GlyphAtlas::Touch(int y0, int y1) {
    dirtyMin_ = std::min(dirtyMin_, y0);
    dirtyMax_ = std::max(dirtyMax_, y1);
}

// Fills a shelf from left to right, then opens one below the tallest box so far. After Clear, a
// 10x12 glyph lands at (2, 0); the next starts at x = 13, and the shelf is 13 rows high.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + PAD > size_ || h + PAD > size_) return false;
    if (shelfX_ + w + PAD > size_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + PAD > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + PAD;
    shelfH_ = std::max(shelfH_, h + PAD);
    return true;
}

const AtlasGlyph& GlyphAtlas::Get(const detail::FontFace& face, uint32_t glyph, int pixelSize, FontStyle style) {
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // A bold or italic request on a face that already is bold or italic needs no synthesis.
    int synth = static_cast<int>(style);
    if (face.IsBold()) synth &= ~static_cast<int>(FontStyle::Bold);
    if (face.IsItalic()) synth &= ~static_cast<int>(FontStyle::Italic);
    // The key uses the clamped size and the leftover style bits: bold-italic (3) on a bold face
    // becomes 2, sharing its entry with plain italic.
    Key key{face.Id(), glyph, pixelSize, synth};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    AtlasGlyph entry;
    FT_Face ft = face.Raster();
    if (ft && FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
        FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = ft->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (synth & static_cast<int>(FontStyle::Bold))
                FT_Outline_Embolden(&slot->outline, pixelSize * 64 / 24);
            if (synth & static_cast<int>(FontStyle::Italic)) {
                // In 16.16 fixed point 0x366A is about 0.21, so a point 40 pixels above the
                // baseline moves some 8.5 pixels to the right.
                FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            int x = 0, y = 0;
            if (w > 0 && h > 0 && !Place(w, h, x, y)) {
                Log::Info("The glyph atlas is full; it starts again");
                Clear();
                // A glyph too big even for the cleared picture becomes an empty entry.
                if (!Place(w, h, x, y)) w = h = 0;
            }
            if (w > 0 && h > 0) {
                for (int r = 0; r < h; ++r) {
                    const uint8_t* src = bm.buffer + r * bm.pitch;
                    std::copy(src, src + w, pixels_.data() + static_cast<size_t>(y + r) * size_ + x);
                }
                Touch(y, y + h);
                entry = {x, y, w, h, static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
            } else {
                entry.bearingX = static_cast<float>(slot->bitmap_left);
                entry.bearingY = static_cast<float>(slot->bitmap_top);
            }
        }
    }
    // Inserted last, so a Clear above cannot wipe it. Failures are stored too and are not tried
    // again until the next Clear.
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace engine
