// The tap-to-start, play HUD, clear and failure screens drawn offscreen in portrait and landscape
// over a plain sky, checked at sample points and kept as pictures beside the build.
#include "PlayScreenFixture.h"

#include <cstdlib>

#include "engine/render/Render.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/OffscreenUi.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIGameClear.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UITapToStart.h"

using namespace gameuitest;

namespace {

// Renders a screen offscreen and checks it two ways: by the rectangles of its parts and by the
// colour of single pixels. Each test runs in portrait at 720 x 1280 and in landscape at 1280 x 720
// and takes the same path: Open, a skip without OpenGL, load, Init and ShowUI, then Shot. Shot
// fills the shared pixel buffer that At reads, so colours can be sampled only after it. This
// colour is the backdrop, so a pixel close to it means the UI drew nothing visible there.
const Color SKY{0.55f, 0.8f, 0.95f, 1};

class PlayScreenShots : public PlayScreenFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Must come first in a test, since it makes the renderer the test then asks about OpenGL.
    // Orient gives the layout its screen size and the offscreen target gets the same width and
    // height; if they differed, a point taken from a rectangle would read the wrong pixel.
    void Open() {
        landscape = GetParam();
        width = landscape ? 1280 : 720;
        height = landscape ? 720 : 1280;
        Orient(landscape);
        testsupport::OpenOffscreenUi(world, width, height, SKY, renderer, ui);
    }
    // Closes the offscreen UI first because it still needs the world, which the base class tears
    // down afterwards.
    void TearDown() override {
        testsupport::CloseOffscreenUi(world, renderer, ui);
        PlayScreenFixture::TearDown();
    }
    // Takes a point in the same space as WorldRect, with y growing upward, and drops the fraction:
    // x = 144.9 reads column 144.
    Color At(Vector2 p) const { return testsupport::PixelAt(pixels, width, height, int(p.x), int(p.y)); }
    // Allows 0.03 per channel, under 8 steps of 255, for rounding in the 8-bit buffer. Alpha is
    // not compared.
    bool IsSky(Color c) const {
        return std::fabs(c.r - SKY.r) < 0.03f && std::fabs(c.g - SKY.g) < 0.03f && std::fabs(c.b - SKY.b) < 0.03f;
    }
    // Draws two frames, then copies the picture into pixels. A failed read returns false before a
    // file is written, so callers assert on the result. The HUD in portrait is saved as
    // ui_hud_portrait.png.
    bool Shot(const std::string& screen) {
        Frame();
        Frame();
        if (!renderer->ReadPixels(pixels, width, height)) return false;
        renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/ui_" + screen + "_" +
                                 (landscape ? "landscape" : "portrait") + ".png");
        return true;
    }
    Rect RectOf(SceneObject* o) { return o->GetComponent<RectTransform>()->WorldRect(); }
    Rect RectOf(Component* c) { return RectOf(&c->Owner()); }
    SceneObject* Child(SceneObject* o, const std::string& path) {
        Transform* t = o->GetTransform().Find(path);
        return t ? &t->Owner() : nullptr;
    }
    // Touching the edge still counts as on screen.
    bool OnScreen(Rect r) const { return r.x >= 0 && r.y >= 0 && r.XMax() <= width && r.YMax() <= height; }

    // Set by Open and given up in TearDown; null outside that span.
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiSystem> ui;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    bool landscape = false;
};

}  // namespace

TEST_P(PlayScreenShots, HudBarFillsFromTheLeftBetweenTheLevelCircles) {
    Open();
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    level->displayLevel = 7;
    auto* hud = manager->LoadUI<UIGamePlay>("UIGamePlay");
    ASSERT_NE(hud, nullptr);
    hud->Init();
    manager->ShowUI(hud);
    EventManager::Notify(QnEventType::GAMETIME_START);
    // The counts change only after Init and the start event, so the bar and the label must pick
    // them up during the frames Shot draws.
    level->total = 120;
    level->built = 54;  // 45 %
    ASSERT_TRUE(Shot("hud"));
    Rect bar = RectOf(hud->imageBlockCount);
    Rect cur = RectOf(hud->textCurrentLevel), next = RectOf(hud->textNextLevel);
    EXPECT_TRUE(OnScreen(bar) && OnScreen(cur) && OnScreen(next) && OnScreen(RectOf(hud->albumGo)));
    // Filled (coral) on the left part of the bar, empty track on the right.
    Color filled = At({bar.x + bar.width * 0.2f, bar.Center().y});
    // The fill ends at 45 % of the width, so samples at 20 % and 80 % lie well to either side of
    // its edge.
    Color empty = At({bar.x + bar.width * 0.8f, bar.Center().y});
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_LT(filled.b, 0.6f);
    EXPECT_GT(empty.b, empty.r) << "the empty track is the cool grey-blue";
    // The current level's disc is coral, the next one's cream; the sky shows around the HUD.
    Color curDisc = At({cur.Center().x - cur.width * 0.35f, cur.Center().y});
    // Going 0.35 of the width left of the centre lands 15 % in from the left edge, on the disc and
    // beside the number.
    Color nextDisc = At({next.Center().x - next.width * 0.35f, next.Center().y});
    EXPECT_GT(curDisc.r, 0.9f);
    EXPECT_LT(curDisc.b, 0.6f);
    EXPECT_GT(nextDisc.b, 0.85f);
    EXPECT_TRUE(IsSky(At({width * 0.5f, height * 0.35f}))) << "the level stays in view";
    if (landscape) {
        // Out of the model's way in the top-left corner, and big enough to read on a 1280 x 720
        // window (at half size in the middle its circles were 35 pixels across; at 0.85 in the
        // corner 59, half their portrait size against the short side).
        Rect all = bar;
        // Grows one rectangle around all the HUD parts. The lower left corner is worked out first
        // because a Rect holds a width and height, which have to be measured from the new corner.
        for (Rect r : {cur, next, RectOf(hud->albumGo), RectOf(hud->textCurrentProcess)}) {
            const float x0 = std::min(all.x, r.x), y0 = std::min(all.y, r.y);
            all = Rect{x0, y0, std::max(all.XMax(), r.XMax()) - x0, std::max(all.YMax(), r.YMax()) - y0};
        }
        // On 1280 x 720 these four bounds mean a right edge under 640, a bottom above 360, a left
        // edge under 64 and a top above 612.
        EXPECT_LT(all.XMax(), width * 0.5f);
        EXPECT_GT(all.y, height * 0.5f);
        EXPECT_LT(all.x, width * 0.05f);
        EXPECT_GT(all.YMax(), height * 0.85f);
        // The circle is the parent of the number's label, so its Image is measured and not the
        // label's own rectangle.
        EXPECT_GE(RectOf(hud->textCurrentLevel->Owner().GetTransform().Parent()->Owner().GetComponent<Image>()).width, 96.0f);
        EXPECT_TRUE(IsSky(At({width * 0.5f, height * 0.5f}))) << "the middle of the screen is the model's";
    }
    EXPECT_EQ(hud->textCurrentProcess->GetText(), "45%");
}

TEST_P(PlayScreenShots, TapToStartLeavesTheLevelInViewUnderItsCaption) {
    Open();
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    level->displayLevel = 3;
    // The HUD is opened first and stays under the caption screen; the landscape check below needs
    // its bar laid out in the same shot.
    auto* hud = manager->LoadUI<UIGamePlay>("UIGamePlay");
    ASSERT_NE(hud, nullptr);
    hud->Init();
    manager->ShowUI(hud);
    auto* tap = manager->LoadUI<UITapToStart>("UITapToStart");
    ASSERT_NE(tap, nullptr);
    tap->Init();
    manager->ShowUI(tap);
    ASSERT_TRUE(Shot("taptostart"));
    SceneObject* layout = landscape ? tap->UI_Landscape : tap->UI_Mobile;
    SceneObject* caption = Child(layout, "TapText");
    ASSERT_NE(caption, nullptr);
    Rect c = RectOf(caption);
    EXPECT_TRUE(OnScreen(c));
    // White letters somewhere along the caption's middle row.
    bool white = false;
    // Where the letters fall along the row depends on the font, so the row is scanned in steps of
    // two pixels and a single white hit is enough.
    for (float x = c.x; x < c.XMax(); x += 2) {
        Color p = At({x, c.Center().y});
        white = white || (p.r > 0.9f && p.g > 0.9f && p.b > 0.9f);  // pulsing: not quite opaque
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(IsSky(At({width * 0.5f, height * 0.5f}))) << "the tap area draws nothing";
    if (landscape) {
        Rect name = RectOf(tap->textLevel_Landscape);
        EXPECT_GT(name.YMax(), c.y);
        EXPECT_FALSE(name.Overlaps(RectOf(hud->imageBlockCount))) << "the name stays clear of the HUD";
    }
}

TEST_P(PlayScreenShots, ClearScreenHeadsWithItsRibbonAndOffersNextBig) {
    Open();
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    auto* clear = manager->LoadUI<UIGameClear>("UIGameClear");
    ASSERT_NE(clear, nullptr);
    clear->Init();
    manager->ShowUI(clear);
    ASSERT_TRUE(Shot("clear"));
    // Here the landscape layout is the field UI_NS; the tap-to-start screen calls its own
    // UI_Landscape.
    SceneObject* layout = landscape ? clear->UI_NS : clear->UI_Mobile;
    Rect ribbon = RectOf(Child(layout, "Ribbon"));
    Rect next = RectOf(Child(layout, "NextButton"));
    Rect restart = RectOf(Child(layout, "RestartButton"));
    EXPECT_TRUE(OnScreen(ribbon) && OnScreen(next) && OnScreen(restart));
    EXPECT_GT(next.width * next.height, 1.5f * restart.width * restart.height) << "NEXT is the big one";
    EXPECT_GT(ribbon.y, next.YMax());
    EXPECT_FALSE(next.Overlaps(restart));
    // Only 3 % in from the left end, to read the ribbon itself and not the heading in its middle.
    Color ribbonFace = At({ribbon.x + ribbon.width * 0.03f, ribbon.Center().y});
    EXPECT_GT(ribbonFace.r, 0.85f);
    Color nextFace = At({next.x + next.width * 0.1f, next.Center().y});
    EXPECT_GT(nextFace.g, nextFace.r) << "teal";
}

TEST_P(PlayScreenShots, FailureScreenShowsThePercentageLargeWithRetryBig) {
    Open();
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    level->total = 300;
    // 137 of 300 is 0.45667, which the label must show rounded to one decimal as 45.7%.
    level->built = 137;
    auto* over = manager->LoadUI<UIGameOver>("UIGameOver");
    ASSERT_NE(over, nullptr);
    over->Init();
    manager->ShowUI(over);
    ASSERT_TRUE(Shot("gameover"));
    SceneObject* layout = landscape ? over->UI_NS : over->UI_Mobile;
    QuillonText* pct = landscape ? over->textLevelProgress_NS : over->textLevelProgress;
    EXPECT_EQ(pct->GetText(), "45.7%");
    Rect retry = RectOf(Child(layout, "RetryButton"));
    Rect home = RectOf(Child(layout, "HomeButton"));
    Rect card = RectOf(Child(layout, "Card"));
    EXPECT_TRUE(OnScreen(retry) && OnScreen(home) && OnScreen(card));
    EXPECT_GT(retry.width * retry.height, 1.5f * home.width * home.height) << "RETRY is the big one";
    EXPECT_GE(pct->fontSize, 150);
    // The sky behind is dimmed.
    Color behind = At({width * 0.03f, height * 0.03f});
    // The bare sky has a blue of 0.95, so a value under 0.7 near the corner shows that a darker
    // layer covers it.
    EXPECT_LT(behind.b, 0.7f);
    Color inCard = At({card.x + card.width * 0.06f, card.Center().y});
    // The sky's red is only 0.55, so a red above 0.9 has to come from the card.
    EXPECT_GT(inCard.r, 0.9f);
}

// False runs as Portrait and true as Landscape; the lambda puts those words in the test names in
// place of an index.
INSTANTIATE_TEST_SUITE_P(Orientations, PlayScreenShots, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });
