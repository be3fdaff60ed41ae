// A single-channel picture holding every rasterised glyph the UI has drawn, packed in shelves.
// A glyph is rasterised once per face, glyph, pixel size and style; after the glyphs of a screen
// are in, drawing it again adds nothing. When the picture is full it is cleared and its generation
// grows, which tells text meshes to rebuild.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

namespace detail {
class FontFace;
}

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas (y down, rows from the top)
    float bearingX = 0, bearingY = 0;          // pixels from the pen to the bitmap's left / top edge
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);

    static GlyphAtlas& Shared();

    // The glyph's place in the atlas, rasterising it on first use. Never none: a glyph that cannot
    // be rasterised is an empty entry.
    const AtlasGlyph& Get(const detail::FontFace& face, uint32_t glyph, int pixelSize, FontStyle style);

    int Size() const { return size_; }
    const uint8_t* Pixels() const { return pixels_.data(); }
    // A solid white texel (for untextured quads that sample the atlas).
    AtlasGlyph WhiteTexel() const { return {0, 0, 1, 1, 0, 0}; }
    uint32_t Generation() const { return generation_; }
    int GlyphCount() const { return static_cast<int>(glyphs_.size()); }
    // Rows touched since the last MarkUploaded (for partial texture uploads); empty when clean.
    bool Dirty() const { return dirtyMax_ > dirtyMin_; }
    int DirtyMinRow() const { return dirtyMin_; }
    int DirtyMaxRow() const { return dirtyMax_; }
    void MarkUploaded() { dirtyMin_ = size_, dirtyMax_ = 0; }
    void Clear();

    static constexpr int MIN_PIXEL_SIZE = 4;
    static constexpr int MAX_PIXEL_SIZE = 256;

private:
    struct Key {
        int face;
        uint32_t glyph;
        int size;
        int style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return (static_cast<size_t>(k.face) * 1000003u) ^ (static_cast<size_t>(k.glyph) * 97u) ^
                   (static_cast<size_t>(k.size) << 20) ^ (static_cast<size_t>(k.style) << 28);
        }
    };
    bool Place(int w, int h, int& x, int& y);
    void Touch(int y0, int y1);

    int size_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint32_t generation_ = 1;
    int dirtyMin_ = 0, dirtyMax_ = 0;
};

}  // namespace engine
