/*
 * Turns a text into per-character data once, then answers line breaking and glyph placement from
 * it. Prepare splits at newlines, and Analyse gives each character a bidi level, script, face and
 * advance. Itemise groups neighbours with equal values into runs, which ShapeRun hands to
 * HarfBuzz. BreakLines and NaturalWidth only add up the stored advances, while ShapeLine shapes
 * its line again, so Prepare must come first and its font must stay alive until the last
 * ShapeLine. The HarfBuzz buffer and run lists are shared scratch, so one shaper cannot serve two
 * threads at once.
 */
#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/detail/FontFace.h"

namespace engine {

// ------------------------------------------------------------------ UTF-8

void DecodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        // The lead byte gives the length and the top bits of the code point. For C3 A9, C3 matches
        // the two-byte form and leaves 3, then A9 adds its low six bits: (3 << 6) | 0x29 = 0xE9.
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence cut off by the end of the input becomes a single U+FFFD, however many of its
        // bytes are there.
        if (i + len > s.size()) { out.push_back(0xFFFD); break; }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so decoding picks up again at the very next byte and a
        // valid character after a broken sequence is kept.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
}

// The reverse of DecodeUtf8, with the length chosen by size of the code point. U+20AC takes three
// bytes: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, giving E2 82 AC.
void EncodeUtf8(std::u32string_view text, std::string& out) {
    out.clear();
    for (char32_t c : text) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// ------------------------------------------------------------------ character classes

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == 0x3000 || c == 0xA0 || c == 0x2009; }

// Characters that draw nothing and may sit in any run (joiners, marks of direction, BOM).
bool IsInvisible(char32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c < 0x20;
}

// A character in these ranges lets a line break on either side of it, unless IsNoLineStart forbids
// it. The first range also holds kana and ideographic punctuation, and 0xAC00 starts the Hangul
// syllables.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// CJK punctuation that must not start a line.
bool IsNoLineStart(char32_t c) {
    static constexpr char32_t chars[] = {U'，', U'。', U'、', U'！', U'？', U'：', U'；', U'）', U'」', U'』',
                                         U'》', U'〉', U'】', U'…', U'ー', U',', U'.', U'!', U'?', U')', U':', U';'};
    return std::find(std::begin(chars), std::end(chars), c) != std::end(chars);
}

// The order of the tests matters. In a row of plain spaces only the last one offers a break, so
// the next line starts with a visible character, and the space test comes before the punctuation
// test, so a full stop after a space may still start a line.
bool CanBreakAfter(const std::u32string& t, int i) {
    char32_t c = t[i];
    if (i + 1 >= static_cast<int>(t.size())) return true;
    char32_t next = t[i + 1];
    if (IsSpace(c) && !IsSpace(next)) return true;
    if (IsNoLineStart(next)) return false;
    return IsCjk(c) || IsCjk(next);
}

// Analyse keeps marks in the face of the character before them where it can, because HarfBuzz can
// only place a mark on its base within one run.
bool IsMark(char32_t c) {
    auto gc = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || (c >= 0xFE00 && c <= 0xFE0F);
}

}  // namespace

// ------------------------------------------------------------------ shaper

TextShaper::TextShaper() : buffer_(hb_buffer_create()) {}
// The shaper owns this one buffer for its whole life, and ShapeRun empties and refills it for each
// run.
TextShaper::~TextShaper() { hb_buffer_destroy(buffer_); }

void TextShaper::Prepare(std::string_view utf8, const Font& font, TextDirection direction) {
    font_ = &font;
    paragraphCount_ = 0;
    size_t pos = 0;
    // Every newline opens another paragraph, so "a\n" gives two, the second empty, and an empty
    // text still gives one.
    while (true) {
        size_t nl = utf8.find('\n', pos);
        std::string_view part = utf8.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // The vector only grows, to keep the capacity of old paragraphs. Entries from
        // paragraphCount_ on are leftovers of a longer text and must not be read.
        if (paragraphCount_ >= static_cast<int>(paragraphs_.size())) paragraphs_.emplace_back();
        Paragraph& p = paragraphs_[paragraphCount_++];
        DecodeUtf8(part, p.text);
        for (char32_t& c : p.text)
            if (c == U'\t') c = U' ';
        // This has to happen before Analyse, which sizes its arrays to the text. Clusters and line
        // spans therefore count characters without carriage returns, not positions in the UTF-8
        // input.
        p.text.erase(std::remove(p.text.begin(), p.text.end(), U'\r'), p.text.end());
        Analyse(p, direction);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
}

void TextShaper::Analyse(Paragraph& p, TextDirection direction) {
    const int n = static_cast<int>(p.text.size());
    p.levels.assign(n, 0);
    p.face.assign(n, -1);
    p.script.assign(n, HB_SCRIPT_COMMON);
    p.advance.assign(n, 0.0f);

    // Embedding levels.
    FriBidiParType base = direction == TextDirection::RightToLeft  ? FRIBIDI_PAR_RTL
                          : direction == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                    : FRIBIDI_PAR_ON;
    if (n > 0) {
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        std::vector<FriBidiLevel> levels(n);
        const FriBidiChar* str = reinterpret_cast<const FriBidiChar*>(p.text.data());
        fribidi_get_bidi_types(str, n, types.data());
        fribidi_get_bracket_types(str, n, types.data(), brackets.data());
        // FriBidi returns 0 on failure, and the levels then stay 0, which is plain left to right.
        // It also writes the direction it settled on back into `base`, which is how Auto gets its
        // base level.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) > 0)
            for (int i = 0; i < n; ++i) p.levels[i] = static_cast<uint8_t>(levels[i]);
    }
    p.baseLevel = (base == FRIBIDI_PAR_RTL) ? 1 : 0;
    if (n == 0 && direction == TextDirection::RightToLeft) p.baseLevel = 1;

    // Scripts: common and inherited characters join the script around them.
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    // INVALID means no real script has been met yet. In "12 " followed by Persian, the first three
    // characters wait as INVALID and are filled with the Arabic script once the first letter is
    // reached.
    uint32_t last = HB_SCRIPT_INVALID;
    for (int i = 0; i < n; ++i) {
        hb_script_t s = hb_unicode_script(uf, p.text[i]);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) {
            p.script[i] = last;
        } else {
            p.script[i] = s;
            if (last == HB_SCRIPT_INVALID)
                for (int k = 0; k < i; ++k) p.script[k] = s;
            last = s;
        }
    }
    // Text without any real script, such as "123", has nothing to join and is shaped as Latin.
    for (int i = 0; i < n; ++i)
        if (p.script[i] == HB_SCRIPT_INVALID) p.script[i] = HB_SCRIPT_LATIN;

    // Faces: the first face with the character; marks, joiners and spaces stay with the face
    // before them so a word in one script is shaped as one run.
    const auto& faces = font_->Faces();
    for (int i = 0; i < n; ++i) {
        char32_t c = p.text[i];
        int prev = i > 0 ? p.face[i - 1] : -1;
        bool sticky = IsMark(c) || IsInvisible(c) || IsSpace(c) || c == U'\u0640';
        // A space the previous face lacks goes through the font chain like any other character,
        // but an invisible character stays even without a glyph, since it draws nothing.
        if (sticky && prev >= 0 && (faces[prev]->HasGlyph(c) || IsInvisible(c))) {
            p.face[i] = static_cast<int16_t>(prev);
            continue;
        }
        p.face[i] = static_cast<int16_t>(font_->FaceFor(c));
        // An invisible character must not count as missing, or it would split the run around it.
        // Face 0 is the last resort, even when the chain is empty, which ShapeRun checks for.
        if (p.face[i] < 0 && IsInvisible(c)) p.face[i] = static_cast<int16_t>(std::max(prev, 0));
    }

    // Advances of the whole paragraph, for line breaking.
    Itemise(p, 0, n, runs_);
    for (const Run& r : runs_) {
        scratch_.clear();
        ShapeRun(p, 0, n, r, scratch_);
        // A ligature has one glyph whose cluster is its first character. That character gets the
        // whole advance and the others keep 0, while several glyphs of one cluster add up.
        for (const ShapedGlyph& g : scratch_)
            if (g.cluster >= 0 && g.cluster < n) p.advance[g.cluster] += g.advance;
    }
}

// Runs come out in logical order with paragraph indices, and together they cover [start, end)
// without gaps.
void TextShaper::Itemise(const Paragraph& p, int start, int end, std::vector<Run>& runs) const {
    runs.clear();
    for (int i = start; i < end; ++i) {
        if (!runs.empty()) {
            Run& r = runs.back();
            if (r.level == p.levels[i] && r.face == p.face[i] && r.script == p.script[i]) {
                r.end = i + 1;
                continue;
            }
        }
        runs.push_back({i, i + 1, p.levels[i], p.face[i], p.script[i]});
    }
}

// Appends to `out` in visual order, left to right, also for right-to-left runs. The context range
// lets HarfBuzz see the neighbours of the run, so letters join across a run's edge, but only the
// run's own characters yield glyphs.
void TextShaper::ShapeRun(const Paragraph& p, int ctxStart, int ctxEnd, const Run& run, std::vector<ShapedGlyph>& out) {
    const bool rtl = run.level & 1;
    if (run.face < 0 || font_->Faces().empty()) {
        // No face has these characters: one visible box each, invisible ones take no room.
        for (int k = 0; k < run.end - run.start; ++k) {
            // HarfBuzz returns right-to-left glyphs reversed, so the boxes follow suit: a run [4,
            // 7) at an odd level gives 6, 5, 4.
            int i = rtl ? run.end - 1 - k : run.start + k;
            ShapedGlyph g;
            g.cluster = i;
            if (!IsInvisible(p.text[i])) {
                g.missing = true;
                g.advance = MISSING_ADVANCE;
            }
            out.push_back(g);
        }
        return;
    }
    const detail::FontFace* face = font_->Faces()[run.face].get();
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(p.text.data() + ctxStart), ctxEnd - ctxStart,
                        static_cast<unsigned>(run.start - ctxStart), run.end - run.start);
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, static_cast<hb_script_t>(run.script));
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(face->Shaper(), buffer_, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    const float inv = 1.0f / face->UnitsPerEm();
    for (unsigned k = 0; k < count; ++k) {
        ShapedGlyph g;
        g.face = face;
        g.glyph = info[k].codepoint;
        // HarfBuzz counts clusters from the pointer it was given, which is at ctxStart, so adding
        // that makes them paragraph indices again.
        g.cluster = static_cast<int>(info[k].cluster) + ctxStart;
        g.advance = pos[k].x_advance * inv;
        g.x = pos[k].x_offset * inv;  // offset for now; ShapeLine adds the pen
        g.y = pos[k].y_offset * inv;
        const bool invisible = g.cluster >= 0 && g.cluster < static_cast<int>(p.text.size()) &&
                               IsInvisible(p.text[g.cluster]);
        if (invisible && g.advance == 0)
            g.glyph = 0;  // a joiner or direction mark: nothing to draw
        else if (g.glyph == 0)
            g.missing = true;  // the face's .notdef: the character is not in it after all
        out.push_back(g);
    }
}

void TextShaper::BreakLines(float maxWidth, std::vector<LineSpan>& out) const {
    out.clear();
    const bool wrap = maxWidth > 0 && std::isfinite(maxWidth);
    for (int pi = 0; pi < paragraphCount_; ++pi) {
        const Paragraph& p = paragraphs_[pi];
        const int n = static_cast<int>(p.text.size());
        int start = 0;
        // The body runs at least once, so an empty paragraph still yields an empty line and keeps
        // its place.
        do {
            float w = 0;
            int brk = -1;
            int i = start;
            for (; i < n; ++i) {
                // Spaces may hang over the edge, as they are trimmed below. `i > start` puts at
                // least one character on each line, so even a tiny width makes progress, and 1e-4
                // absorbs rounding in the sums.
                if (wrap && !IsSpace(p.text[i]) && w + p.advance[i] > maxWidth + 1e-4f && i > start) break;
                w += p.advance[i];
                if (CanBreakAfter(p.text, i)) brk = i + 1;
            }
            // With a width of 3 and 1 em per character, "ab cd" stops at c with brk = 3, giving
            // the line [0, 2) after trimming and a next start of 3. "abcd" has no break, so it is
            // cut at 3 and marked brokenWord.
            int end = i >= n ? n : (brk > start ? brk : i);
            int trimmed = end;
            while (trimmed > start && IsSpace(p.text[trimmed - 1])) --trimmed;
            LineSpan line{pi, start, trimmed, 0.0f, i < n && brk <= start};
            for (int k = start; k < trimmed; ++k) line.width += p.advance[k];
            out.push_back(line);
            start = end;
        } while (start < n);
    }
}

// Trailing spaces are left out just as in BreakLines, so both measure a paragraph alike.
float TextShaper::NaturalWidth() const {
    float best = 0;
    for (int pi = 0; pi < paragraphCount_; ++pi) {
        const Paragraph& p = paragraphs_[pi];
        int end = static_cast<int>(p.text.size());
        while (end > 0 && IsSpace(p.text[end - 1])) --end;
        float w = 0;
        for (int k = 0; k < end; ++k) w += p.advance[k];
        best = std::max(best, w);
    }
    return best;
}

void TextShaper::ShapeLine(const LineSpan& line, std::vector<ShapedGlyph>& out) {
    out.clear();
    // Only the paragraph index is checked. The character range must come from a BreakLines call
    // made after the latest Prepare.
    if (line.paragraph < 0 || line.paragraph >= paragraphCount_ || line.end <= line.start) return;
    const Paragraph& p = paragraphs_[line.paragraph];
    Itemise(p, line.start, line.end, runs_);
    const int runCount = static_cast<int>(runs_.size());
    if (static_cast<int>(runGlyphs_.size()) < runCount) runGlyphs_.resize(runCount);
    for (int r = 0; r < runCount; ++r) {
        runGlyphs_[r].clear();
        // The line is its own context, so a letter at its edge does not take a joining form from
        // text that wrapped onto another line.
        ShapeRun(p, line.start, line.end, runs_[r], runGlyphs_[r]);
    }
    // Visual order of the runs: reverse every stretch at or above each level, highest first.
    order_.resize(runCount);
    for (int r = 0; r < runCount; ++r) order_[r] = r;
    uint8_t maxLevel = 0, minOdd = 255;
    for (const Run& r : runs_) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level & 1) minOdd = std::min(minOdd, r.level);
    }
    // Without an odd level minOdd stays 255 and the order is left alone. For run levels 0, 1, 2,
    // 1, level 2 reverses a single run, then level 1 reverses the last three, giving 0, 3, 2, 1.
    for (int lvl = maxLevel; minOdd != 255 && lvl >= minOdd; --lvl) {
        for (int i = 0; i < runCount;) {
            if (runs_[order_[i]].level < lvl) {
                ++i;
                continue;
            }
            int j = i;
            while (j < runCount && runs_[order_[j]].level >= lvl) ++j;
            std::reverse(order_.begin() + i, order_.begin() + j);
            i = j;
        }
    }
    float pen = 0;
    for (int idx : order_)
        for (ShapedGlyph g : runGlyphs_[idx]) {
            // The glyph is a copy holding only its shaping offset. The pen moves by the advance
            // alone, so an offset shifts its own glyph and not those after it.
            g.x += pen;
            pen += g.advance;
            out.push_back(g);
        }
}

}  // namespace engine
