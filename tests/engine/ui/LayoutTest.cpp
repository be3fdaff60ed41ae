// Rect placement by anchors and pivots, the canvas scaler in both orientations, layout groups.
#include "UiFixture.h"

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {
// Failures are reported at these lines rather than at the caller's, so the label is what tells
// which case went wrong. EXPECT lets all four sides be reported at once.
void ExpectRect(const Rect& r, const Rect& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.width, want.width, 0.01f) << what;
    EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}
}  // namespace

TEST(CanvasScalerTest, MatchesWidthInPortraitAndHeightInLandscape) {
    // The expected values follow from a 720 x 1280 reference: 1080 / 720 = 1.5 by width, and 720 /
    // 1280 = 0.5625 by height.
    CanvasScaler scaler;
    struct Case {
        Vector2 screen;
        float scale;
    } cases[] = {
        {{720, 1280}, 1.0f},   {{1440, 2560}, 2.0f}, {{1080, 2400}, 1.5f},  // portrait: width
        {{1280, 720}, 0.5625f}, {{2560, 1440}, 1.125f},                   // landscape: height
        {{1000, 1000}, 1000.0f / 720},                                     // square reads as portrait
    };
    for (const auto& c : cases) EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    // Orientation has to be switched off for the fixed blend to apply. The two ratios below are
    // inverses, so the expected scale is 1.
    scaler.matchByOrientation = false;
    scaler.matchWidthOrHeight = 0.5f;
    // Halfway in logarithms: the geometric mean of both ratios.
    EXPECT_NEAR(scaler.ScaleFor({1280, 720}), std::sqrt((1280.0f / 720) * (720.0f / 1280)), 1e-4f);
    // A screen of zero width would give a scale of 0, which canvas sizes cannot be divided by; the
    // result falls back to 1.
    EXPECT_FLOAT_EQ(CanvasScaler::ScaleWithScreen({0, 100}, {720, 1280}, 0), 1.0f);
}

TEST_F(UiFixture, RootCanvasCoversTheScreenInCanvasUnits) {
    struct Case {
        int w, h;
        Vector2 units;
    } cases[] = {{720, 1280, {720, 1280}}, {1440, 2560, {720, 1280}}, {1280, 720, {2275.556f, 1280}}};
    // Canvas size is pixels divided by scale. For 1280 x 720 the scale is 0.5625, giving 1280 /
    // 0.5625 = 2275.556 by 720 / 0.5625 = 1280.
    for (const auto& c : cases) {
        SetScreen(c.w, c.h);
        Layout();
        Vector2 size = canvas->GetRectTransform()->Size();
        EXPECT_NEAR(size.x, c.units.x, 0.01f);
        EXPECT_NEAR(size.y, c.units.y, 0.01f);
        // World space under the canvas is pixels.
        ExpectRect(canvas->GetRectTransform()->WorldRect(), {0, 0, float(c.w), float(c.h)}, "canvas");
    }
}

TEST_F(UiFixture, AnchorsPivotsAndOffsetsPlaceRectangles) {
    SetScreen(1440, 2560);  // scale 2
    struct Case {
        const char* name;
        // Anchor min, anchor max, position, size and pivot, in canvas units. Size is added to the
        // span between the anchors, so in "stretch" -20 turns 720 into 700 units, or 1400 pixels,
        // and in "topBar" 0 keeps the full width.
        RectLayout layout;
        Rect world;  // pixels
    } cases[] = {
        // top-left anchor, top-left pivot, 20 right and 30 down
        {"topLeft", {{0, 1}, {0, 1}, {20, -30}, {100, 50}, {0, 1}}, {40, 2560 - 60 - 100, 200, 100}},
        // centred
        {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}}, {620, 1230, 200, 100}},
        // bottom-right corner, pivot at its bottom-right
        {"bottomRight", {{1, 0}, {1, 0}, {-10, 10}, {60, 40}, {1, 0}}, {1440 - 20 - 120, 20, 120, 80}},
        // stretched over the parent with a 10-unit inset
        {"stretch", {{0, 0}, {1, 1}, {0, 0}, {-20, -20}, {0.5f, 0.5f}}, {20, 20, 1400, 2520}},
        // stretched across the top, 100 high
        {"topBar", {{0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1}}, {0, 2360, 1440, 200}},
    };
    for (const auto& c : cases) {
        SceneObject* o = Make(c.name, nullptr, c.layout);
        Layout();
        ExpectRect(o->GetComponent<RectTransform>()->WorldRect(), c.world, c.name);
    }
}

TEST_F(UiFixture, ChildrenFollowParentPlacementRotationAndScale) {
    SceneObject* panel = Make("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    // Anchor and pivot are both the top-right corner, so the child hangs inside Panel's corner at
    // (560, 840) and covers 460..560 by 740..840.
    SceneObject* child = Make("Child", panel, {{1, 1}, {1, 1}, {0, 0}, {100, 100}, {1, 1}});
    Layout();
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {460, 740, 100, 100}, "plain");
    // Scaling works about Panel's centre (360, 640): its corner moves to (460, 740) and the child
    // shrinks to 50, so it starts at (410, 690).
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    Layout();
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {410, 690, 50, 50}, "half scale");
    // Restores the full size first, so that the next check shows the effect of the rotation alone.
    panel->GetTransform().SetLocalScale({1, 1, 1});
    panel->GetTransform().SetLocalEulerAngles({0, 0, 90});
    Layout();
    // A quarter turn about the panel's centre (360, 640) takes its top-right corner to its top-left.
    ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {160, 740, 100, 100}, "turned");
}

TEST_F(UiFixture, GridPlacesActiveChildrenRowByRowAndFitterSizesContent) {
    SceneObject* content = Make("Content", nullptr, {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 300};
    grid->spacing = {20, 40};
    // Left, right, top, bottom. The unequal top and bottom values would show up if the two were
    // swapped.
    grid->padding = {10, 10, 30, 50};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    // The grid places the cells, and the fitter takes the height from what the grid prefers.
    // Content itself starts with a height of 0.
    auto* fit = content->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Make("Cell" + std::to_string(i), content));
    // Counted in, the seventh cell would start a third row and the height would be 30 + 3 * 300 +
    // 2 * 40 + 50 = 1060.
    cells[2]->SetActive(false);  // inactive children take no cell
    Layout();
    // 6 active cells: 2 rows. Height = 30 + 2 * 300 + 40 + 50.
    EXPECT_NEAR(content->GetComponent<RectTransform>()->Size().y, 720, 0.01f);
    struct Want {
        int cell;
        Rect world;
    } wants[] = {
        {0, {10, 1280 - 30 - 300, 200, 300}},
        {1, {230, 1280 - 30 - 300, 200, 300}},
        {3, {450, 1280 - 30 - 300, 200, 300}},   // third column: cell 2 is skipped
        {4, {10, 1280 - 30 - 640, 200, 300}},    // second row
    };
    // Columns start at 10, 10 + 220 = 230 and 230 + 220 = 450. The second row lies one cell and
    // one gap lower, 300 + 40 = 340.
    for (const auto& w : wants) ExpectRect(cells[w.cell]->GetComponent<RectTransform>()->WorldRect(), w.world, "cell");
}

TEST_F(UiFixture, FitterSizesTextToItsPreferredHeight) {
    // The starting height of 10 is less than one line, so the heights measured below must come
    // from the fitter.
    SceneObject* o = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 10}});
    auto* text = o->AddComponent<Text>();
    text->fontSize = 40;
    text->text = "one";
    o->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    Layout();
    float one = o->GetComponent<RectTransform>()->Size().y;
    text->text = "one two three four five six seven eight nine ten";
    // A changed text reaches the rectangle through a new layout pass, so Layout() has to run
    // before the size is read again.
    Layout();
    float many = o->GetComponent<RectTransform>()->Size().y;
    EXPECT_GT(one, 40.0f);
    EXPECT_GT(many, one * 2.5f);  // wrapped to several lines at 300 units
    EXPECT_NEAR(many, text->PreferredHeight(), 0.01f);
}
