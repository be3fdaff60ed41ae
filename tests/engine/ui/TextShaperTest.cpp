// Shaping: right-to-left order and joining for Persian, per-character fallback, missing glyphs,
// line breaking. Compares glyph order and clusters, never pixels.
#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/detail/FontFace.h"

using namespace engine;

namespace {

std::vector<ShapedGlyph> ShapeAll(TextShaper& shaper, const std::string& text, const Font& font,
                                  TextDirection dir = TextDirection::Auto) {
    shaper.Prepare(text, font, dir);
    std::vector<LineSpan> lines;
    shaper.BreakLines(0, lines);
    std::vector<ShapedGlyph> out;
    shaper.ShapeLine(lines.at(0), out);
    return out;
}

uint32_t IsolatedGlyph(TextShaper& shaper, const std::string& letter, const Font& font) {
    auto g = ShapeAll(shaper, letter, font);
    return g.empty() ? 0 : g[0].glyph;
}

}  // namespace

TEST(TextShaper, DefaultFontChainHasLatinArabicAndCjkFaces) {
    auto font = Font::Default();
    ASSERT_EQ(font->Faces().size(), 3u);
    EXPECT_EQ(font->Faces()[0]->Family(), "Noto Sans");
    EXPECT_TRUE(font->Faces()[0]->IsBold());
    EXPECT_EQ(font->Faces()[1]->Family(), "Noto Sans Arabic");
    EXPECT_EQ(font->Faces()[2]->Family(), "WenQuanYi Micro Hei");
}

TEST(TextShaper, PersianRunsRightToLeftWithJoinedForms) {
    auto font = Font::Default();
    TextShaper shaper;
    // peh, yeh, sheen: initial, medial and final forms when joined.
    const std::string word = "\u067E\u06CC\u0634";
    auto glyphs = ShapeAll(shaper, word, *font);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_TRUE(shaper.ParagraphIsRightToLeft(0));
    // Visual order left to right is the logical order reversed.
    EXPECT_EQ(glyphs[0].cluster, 2);
    EXPECT_EQ(glyphs[1].cluster, 1);
    EXPECT_EQ(glyphs[2].cluster, 0);
    for (const auto& g : glyphs) {
        ASSERT_NE(g.face, nullptr);
        EXPECT_EQ(g.face->Family(), "Noto Sans Arabic");
        EXPECT_FALSE(g.missing);
    }
    for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
    // Each joined letter differs from the same letter standing alone.
    const char* letters[] = {"\u067E", "\u06CC", "\u0634"};
    for (int logical = 0; logical < 3; ++logical) {
        const ShapedGlyph& joined = glyphs[2 - logical];
        EXPECT_NE(joined.glyph, IsolatedGlyph(shaper, letters[logical], *font)) << "letter " << logical;
    }
}

TEST(TextShaper, MixedDirectionsKeepEachRunInItsOwnOrder) {
    auto font = Font::Default();
    TextShaper shaper;
    struct Case {
        std::string text;
        TextDirection dir;
        std::vector<int> clusters;  // visual order
    } cases[] = {
        // Latin first: a left-to-right paragraph, the Persian word reversed inside it.
        {"ab \u067E\u06CC\u0634", TextDirection::Auto, {0, 1, 2, 5, 4, 3}},
        // Persian first: a right-to-left paragraph, the Latin word keeps its order on the left.
        {"\u067E\u06CC\u0634 ab", TextDirection::Auto, {4, 5, 3, 2, 1, 0}},
        // Forced right to left (the RtlText label): Latin alone still reads left to right.
        {"ab", TextDirection::RightToLeft, {0, 1}},
    };
    for (const auto& c : cases) {
        auto glyphs = ShapeAll(shaper, c.text, *font, c.dir);
        std::vector<int> clusters;
        for (auto& g : glyphs) clusters.push_back(g.cluster);
        EXPECT_EQ(clusters, c.clusters) << c.text;
    }
}

TEST(TextShaper, EachCharacterTakesTheFirstFaceThatHasIt) {
    auto font = Font::Default();
    TextShaper shaper;
    auto glyphs = ShapeAll(shaper, "Lv \u4F60\u597D (\u067E)", *font);
    std::vector<std::string> families;
    for (auto& g : glyphs) families.push_back(g.face ? g.face->Family() : "missing");
    // "L" "v" " " 你 好 " " "(" پ ")": brackets and spaces are not in the Arabic face.
    ASSERT_EQ(families.size(), 9u);
    EXPECT_EQ(families[0], "Noto Sans");
    EXPECT_EQ(families[1], "Noto Sans");
    EXPECT_EQ(families[3], "WenQuanYi Micro Hei");
    EXPECT_EQ(families[4], "WenQuanYi Micro Hei");
    EXPECT_EQ(families[7], "Noto Sans Arabic");
    EXPECT_EQ(families[6], "Noto Sans");
    EXPECT_EQ(families[8], "Noto Sans");
}

TEST(TextShaper, CharactersNoFaceHasBecomeVisibleBoxes) {
    auto font = Font::Default();
    TextShaper shaper;
    auto glyphs = ShapeAll(shaper, "a\U0010FFFDb", *font);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FALSE(glyphs[0].missing);
    EXPECT_TRUE(glyphs[1].missing);
    EXPECT_EQ(glyphs[1].face, nullptr);
    EXPECT_FLOAT_EQ(glyphs[1].advance, TextShaper::MISSING_ADVANCE);
    EXPECT_FALSE(glyphs[2].missing);
    EXPECT_NEAR(glyphs[2].x, glyphs[1].x + TextShaper::MISSING_ADVANCE, 1e-5f);
}

TEST(TextShaper, MalformedUtf8DecodesToReplacementCharacters) {
    std::u32string out;
    DecodeUtf8(std::string("a\xC3\x28z\xE4\xBD", 6), out);
    EXPECT_EQ(out, (std::u32string{U'a', 0xFFFD, U'(', U'z', 0xFFFD}));
    std::string back;
    EncodeUtf8(U"\u4F60\u067E!", back);
    EXPECT_EQ(back, "\u4F60\u067E!");
}

TEST(TextShaper, LinesBreakAtSpacesBetweenCjkCharactersAndAtLineBreaks) {
    auto font = Font::Default();
    TextShaper shaper;
    struct Case {
        std::string text;
        float widthInChars;  // of the widest character in the text
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        {"aaa bbb ccc", 7.5f, {{0, 7}, {8, 11}}},
        {"aaa bbb ccc", 0, {{0, 11}}},
        {"\u4F60\u597D\u4F60\u597D\u4F60", 2.5f, {{0, 2}, {2, 4}, {4, 5}}},
        {"one\ntwo", 0, {{0, 3}, {0, 3}}},
        {"mmmmmmmm", 3.5f, {{0, 3}, {3, 6}, {6, 8}}},  // a word longer than a line is cut
        {"", 5, {{0, 0}}},
    };
    for (const auto& c : cases) {
        shaper.Prepare(c.text, *font);
        std::vector<ShapedGlyph> g;
        std::vector<LineSpan> whole;
        shaper.BreakLines(0, whole);
        float widest = 0;
        for (auto& l : whole) {
            shaper.ShapeLine(l, g);
            for (auto& x : g) widest = std::max(widest, x.advance);
        }
        std::vector<LineSpan> lines;
        shaper.BreakLines(c.widthInChars * widest, lines);
        std::vector<std::pair<int, int>> spans;
        for (auto& l : lines) spans.emplace_back(l.start, l.end);
        EXPECT_EQ(spans, c.spans) << c.text;
    }
}

TEST(TextShaper, UnknownFontPatternWarnsAndFallsBack) {
    auto font = Font::FromPatterns({"No Such Family Anywhere:style=Bold"});
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->Faces().empty());
    auto bad = Font::FromJson("{\"faces\": 3}", "Font/Broken");
    EXPECT_EQ(bad, nullptr);
}

TEST(TextShaper, PatternsNamingOneFaceShareItsOpenedFile) {
    // Font documents may name a face in ever new ways; each way must not open the file again.
    auto a = Font::FromPatterns({"Noto Sans:style=Bold"});
    auto b = Font::FromPatterns({"Noto Sans:style=Bold:weight=200"});
    auto c = Font::FromPatterns({"Noto Sans:bold"});
    ASSERT_FALSE(a->Faces().empty());
    ASSERT_FALSE(b->Faces().empty());
    ASSERT_FALSE(c->Faces().empty());
    EXPECT_EQ(a->Faces()[0]->Family(), "Noto Sans");
    EXPECT_EQ(a->Faces()[0].get(), b->Faces()[0].get());
    EXPECT_EQ(a->Faces()[0].get(), c->Faces()[0].get());
}
