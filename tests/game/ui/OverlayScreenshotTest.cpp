// The shared overlays drawn offscreen in portrait and landscape, checked at sample points and kept
// as pictures beside the build.
#include "GameUiFixture.h"

#include <cstdlib>

#include "engine/render/Render.h"
#include "engine/ui/UiSystem.h"
#include "support/OffscreenUi.h"
#include "game/ui/ConfirmUI.h"

using Quillon::Library::BaseUI;

using namespace gameuitest;

namespace {

// Each test runs once per width and height pair. Open has to come first, because it fills renderer
// and ui; a test then shows its overlay through manager, Shot draws it and reads it back into
// pixels, and At looks up single points in that copy.
class OverlayShots : public GameUiFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void Open(int w, int h) { testsupport::OpenOffscreenUi(world, w, h, {0.55f, 0.8f, 0.95f, 1}, renderer, ui); }
    // The offscreen renderer and UI system go first, while the world they were opened on is still
    // there; the base fixture is torn down after them.
    void TearDown() override {
        testsupport::CloseOffscreenUi(world, renderer, ui);
        GameUiFixture::TearDown();
    }
    Color At(int x, int y) const { return testsupport::PixelAt(pixels, width, height, x, y); }
    // The read-back fills pixels, width and height, which start out empty and zero, so At is
    // meaningful only after a Shot that returned true. If the read-back fails, no picture is
    // written.
    bool Shot(const std::string& name) {
        Frame();
        Frame();
        if (!renderer->ReadPixels(pixels, width, height)) return false;
        renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/" + name);
        return true;
    }
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiSystem> ui;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace

TEST_P(OverlayShots, ConfirmDialogIsAFramedCardOverADimmedScreen) {
    auto [w, h] = GetParam();
    Open(w, h);
    // This check has to follow Open, since renderer is null until then. TearDown still runs after
    // a skip.
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    manager->ShowConfirmUI(ConfirmUI::UIType::TwoBtn, "QUIT LEVEL?", "Your progress on this level will be lost.",
                           "YES", "NO", nullptr, nullptr);
    const std::string name = std::string("ui_confirm_") + (w > h ? "landscape" : "portrait") + ".png";
    ASSERT_TRUE(Shot(name));
    auto* dialog = manager->LoadUI<ConfirmUI>(UIManager::CONFIRM_UI, true);
    // The rectangles are read after Shot, so they belong to the same laid-out frames as the
    // sampled pixels.
    Rect card = dialog->Owner().GetTransform().Find("Card")->Owner().GetComponent<RectTransform>()->WorldRect();
    Rect yes = dialog->confirmBtnGobj->GetComponent<RectTransform>()->WorldRect();
    Rect no = dialog->cancelBtnGobj->GetComponent<RectTransform>()->WorldRect();
    // The card sits in the middle, the two buttons side by side inside it.
    EXPECT_NEAR(card.Center().x, w / 2.0f, 1.0f);
    EXPECT_NEAR(card.Center().y, h / 2.0f, 1.0f);
    EXPECT_LT(yes.XMax(), no.x);
    EXPECT_NEAR(yes.Center().y, no.Center().y, 0.5f);
    EXPECT_GT(yes.y, card.y);
    // Cream card, darkened sky around it, teal and coral buttons.
    Color inCard = At(int(card.x + card.width * 0.1f), int(card.Center().y));
    EXPECT_GT(inCard.r, 0.9f);
    EXPECT_GT(inCard.g, 0.9f);
    // Halfway between the screen's left edge and the card: a card starting at x = 100 is sampled
    // at x = 50.
    Color outside = At(int(card.x * 0.5f), h / 2);
    // The bare sky has a blue of 0.95, so an undimmed background fails this limit.
    EXPECT_LT(outside.b, 0.75f);  // the dim layer over the sky
    // Both faces are sampled 15% in from the button's left edge, away from the centred caption.
    Color yesFace = At(int(yes.x + yes.width * 0.15f), int(yes.Center().y));
    Color noFace = At(int(no.x + no.width * 0.15f), int(no.Center().y));
    EXPECT_GT(yesFace.g, yesFace.r);
    EXPECT_GT(noFace.r, noFace.b);
}

// The instantiation covers the whole suite, including the loading test declared below it.
INSTANTIATE_TEST_SUITE_P(Orientations, OverlayShots,
                         ::testing::Values(std::make_pair(720, 1280), std::make_pair(1280, 720)));


TEST_P(OverlayShots, LoadingScreenCoversEverythingAndItsSpinnerTurns) {
    auto [w, h] = GetParam();
    Open(w, h);
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    manager->ShowLoadingUI();
    BaseUI* loading = manager->LoadUI(UIManager::LOADING_UI, true);
    Transform* spinner = loading->GetTransform().Find("Spinner");
    ASSERT_NE(spinner, nullptr);
    // The angle has to be taken before Shot, whose two frames are what turn the spinner.
    const float before = spinner->LocalEulerAngles().z;
    ASSERT_TRUE(Shot(std::string("ui_loading_") + (w > h ? "landscape" : "portrait") + ".png"));
    EXPECT_NE(spinner->LocalEulerAngles().z, before);
    // No sky of the scene shows through anywhere along the middle row.
    for (int x = 0; x < w; x += w / 16) {
        Color c = At(x, h / 2);
        EXPECT_FALSE(std::fabs(c.r - 0.55f) < 0.02f && std::fabs(c.g - 0.8f) < 0.02f && std::fabs(c.b - 0.95f) < 0.02f) << x;
    }
}
