// Label layout: alignment, truncation, best fit, and the glyph atlas filling once per screen.
#include "UiFixture.h"

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {
Text* MakeLabel(UiFixture* f, SceneObject* o, const std::string& s, TextAnchor a) {
    auto* t = o->AddComponent<Text>();
    t->text = s;
    // The tests below count on this size: the alignment test multiplies the font's ascender and
    // descender by 40, and the best fit test expects a result under 40.
    t->fontSize = 40;
    t->alignment = a;
    (void)f;
    return t;
}
}  // namespace

TEST_F(UiFixture, AlignmentPlacesTheLineBlockInTheRectangle) {
    SceneObject* o = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}});
    Text* t = MakeLabel(this, o, "Hi", TextAnchor::UpperLeft);
    Layout();
    const Rect r = o->GetComponent<RectTransform>()->GetRect();  // -200..200, -150..150
    struct Case {
        TextAnchor a;
        int col, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    } cases[] = {{TextAnchor::UpperLeft, 0, 0},   {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2},
                 {TextAnchor::UpperRight, 2, 0},  {TextAnchor::LowerCenter, 1, 2}};
    for (const auto& c : cases) {
        t->alignment = c.a;
        // Asking again after each change of alignment gives positions for the new anchor, so one
        // label serves all five cases.
        const auto& res = t->Layout();
        // Has to stop the test on failure, because the first line is read right after.
        ASSERT_EQ(res.lines.size(), 1u);
        const TextLine& line = res.lines[0];
        const float left = line.x, right = line.x + line.width;
        // Ascender and descender are per unit of font size, hence the factor 40. Y grows upwards,
        // so an upper label has its top at 150 and a lower one its bottom at -150.
        const float top = line.baseline + t->UsedFont().Ascender() * 40, bottom = line.baseline + t->UsedFont().Descender() * 40;
        if (c.col == 0) EXPECT_NEAR(left, r.x, 0.01f);
        if (c.col == 1) EXPECT_NEAR((left + right) / 2, r.Center().x, 0.01f);
        if (c.col == 2) EXPECT_NEAR(right, r.XMax(), 0.01f);
        if (c.row == 0) EXPECT_NEAR(top, r.YMax(), 0.01f);
        if (c.row == 1) EXPECT_NEAR((top + bottom) / 2, r.Center().y, 0.01f);
        if (c.row == 2) EXPECT_NEAR(bottom, r.y, 0.01f);
    }
}

TEST_F(UiFixture, OverflowTruncationAndBestFit) {
    SceneObject* o = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120}});
    Text* t = MakeLabel(this, o, "one two three four five six seven", TextAnchor::UpperLeft);
    Layout();
    // The count under wrapping and truncation is kept as the baseline that the overflow check has
    // to exceed.
    const auto wrappedLines = t->Layout().lines.size();
    EXPECT_GE(wrappedLines, 1u);
    for (const auto& l : t->Layout().lines) EXPECT_LE(l.width, 300.01f);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_GT(t->Layout().lines.size(), wrappedLines);  // truncation had dropped lines
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // With no wrapping and no line break in the text, all seven words share one line, which then
    // runs wider than the 300 box.
    EXPECT_EQ(t->Layout().lines.size(), 1u);
    EXPECT_GT(t->Layout().lines[0].width, 300.0f);
    // Best fit: the largest size at which everything fits.
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    // Both limits are back on, so the fitted size has to respect the width of 300 and the height
    // of 120.
    t->verticalOverflow = VerticalWrapMode::Truncate;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 80;
    const auto& fit = t->Layout();
    EXPECT_GE(fit.fontSize, 8.0f);
    // Size 40 has just been shown to drop lines in this box, so the fit must end below it although
    // 80 is allowed.
    EXPECT_LT(fit.fontSize, 40.0f);
    float used = 0;
    for (const auto& l : fit.lines) used = std::max(used, l.width);
    EXPECT_LE(used, 300.01f);
    EXPECT_LE(TextLayout::BlockHeight(t->UsedFont(), fit.fontSize, 1, static_cast<int>(fit.lines.size())), 120.01f);
    // One size larger no longer fits.
    const float best = fit.fontSize;
    t->resizeTextForBestFit = false;
    // Overflow keeps every line in the block height. Truncation would cut the lines that do not
    // fit and could hide that the larger size is too tall.
    t->verticalOverflow = VerticalWrapMode::Overflow;
    // The fitted size is cut to a whole number and raised by one, so a fit of 23 would be tried
    // again at 24.
    t->fontSize = static_cast<int>(best) + 1;
    const auto& bigger = t->Layout();
    float widest = 0;
    for (const auto& l : bigger.lines) widest = std::max(widest, l.width);
    EXPECT_TRUE(widest > 300 || bigger.blockHeight > 120) << best;
    // A short text grows to the largest size allowed.
    t->resizeTextForBestFit = true;
    t->verticalOverflow = VerticalWrapMode::Truncate;
    t->text = "Hi";
    EXPECT_EQ(t->Layout().fontSize, 80.0f);
}

TEST_F(UiFixture, BestFitKeepsWordsWholeAndTheLayoutCountsWhatItSplitOrCut) {
    // A narrow box where one long word at the largest size would be split over the lines.
    SceneObject* o = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 300}});
    Text* t = MakeLabel(this, o, "Einstellungen", TextAnchor::MiddleCenter);
    Layout();
    t->fontSize = 44;
    const auto& split = t->Layout();
    ASSERT_GE(split.lines.size(), 2u);
    // Each line but the last ends inside the word, so three lines would count two breaks.
    EXPECT_EQ(split.brokenWords, static_cast<int>(split.lines.size()) - 1) << "the word runs on from line to line";
    EXPECT_EQ(split.droppedLines, 0);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 44;
    const auto& whole = t->Layout();
    EXPECT_EQ(whole.lines.size(), 1u);
    EXPECT_EQ(whole.brokenWords, 0);
    EXPECT_LE(whole.lines[0].width, 140.01f);
    EXPECT_LT(whole.fontSize, 44.0f);
    // Lines the box cannot hold are counted as cut.
    t->resizeTextForBestFit = false;
    // Best fit is off by now, otherwise the text could shrink until nothing was cut.
    t->text = "one two three four five six seven eight nine ten eleven twelve";
    t->fontSize = 40;
    EXPECT_GT(t->Layout().droppedLines, 0);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t->Layout().droppedLines, 0);
}

TEST_F(UiFixture, DrawingAScreenAgainAddsNoGlyphsAndMissingCharactersDrawBoxes) {
    SceneObject* o = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300}});
    Text* t = MakeLabel(this, o, "Level 7 \u4F60\u597D \u067E\u06CC\u0634", TextAnchor::MiddleCenter);
    Layout();
    UiMesh mesh;
    t->BuildMesh(mesh, canvas->ScaleFactor());
    // The atlas is shared, so the test compares the count with itself after a second build and
    // expects no fixed number.
    const int glyphs = GlyphAtlas::Shared().GlyphCount();
    const size_t quads = mesh.quads.size();
    // The two spaces produce no quads.
    EXPECT_EQ(quads, 11u);  // six Latin, two Chinese, three joined Persian glyphs
    t->BuildMesh(mesh, canvas->ScaleFactor());
    EXPECT_EQ(GlyphAtlas::Shared().GlyphCount(), glyphs);
    // The same mesh is passed in again, so an equal count also shows that a build replaces the old
    // quads: 11, not 22.
    EXPECT_EQ(mesh.quads.size(), quads);

    t->text = "a\U0010FFFD";
    t->BuildMesh(mesh, canvas->ScaleFactor());
    // One glyph for "a", four bars for the box.
    EXPECT_EQ(mesh.quads.size(), 5u);
}
