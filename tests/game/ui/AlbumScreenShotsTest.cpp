// The album drawn offscreen in portrait and landscape with the shipped pictures: unlocked cells show
// their picture in a tilted frame, locked ones are dark under the "?" cover, and the large view
// shows the tapped picture. Checked at sample points and kept as pictures beside the build.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PlayScreenFixture.h"
#include "engine/render/Render.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "support/OffscreenUi.h"
#include "game/data/StaticTables.h"
#include "game/ui/AlbumRegistration.h"
#include "game/ui/AlbumTextureMap.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum.h"
#include "game/ui/UIAlbum_Grid.h"

using namespace gameuitest;

namespace {

// Draws the album offscreen once per orientation and judges it by the colour of single pixels.
// Open has to come first, since it sets the size and creates the renderer; Shot then runs frames
// and fills the pixel buffer, and At reads from that buffer. Each Shot replaces the buffer, so
// samples belong to the latest picture taken.
class AlbumScreenShots : public PlayScreenFixture, public ::testing::WithParamInterface<bool> {
protected:
    void Open() {
        RegisterAlbumComponents();
        // The texture map is shared by the whole process, so it is emptied here and again in
        // TearDown to keep one test's pictures out of the next.
        Quillon::Library::MapAlbumTextures().clear();
        std::ifstream f(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources/Static/StageInfoList.json");
        std::stringstream s;
        s << f.rdbuf();
        Quillon::Library::StageInfoListDataManager::CreateInstance()->Init(s.str());
        landscape = GetParam();
        width = landscape ? 1280 : 720;
        height = landscape ? 720 : 1280;
        Orient(landscape);
        testsupport::OpenOffscreenUi(world, width, height, {0.55f, 0.8f, 0.95f, 1}, renderer, ui, false);
    }
    void TearDown() override {
        Quillon::Library::MapAlbumTextures().clear();
        testsupport::CloseOffscreenUi(world, renderer, ui);
        PlayScreenFixture::TearDown();
    }
    bool Shot(const std::string& name) {
        for (int i = 0; i < 4; ++i) {
            // Pending reads are finished before each frame, so a picture requested in one frame is
            // available to the next.
            store->FinishAll();
            Frame();
        }
        if (!renderer->ReadPixels(pixels, width, height)) return false;
        renderer->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/ui_" + name + "_" +
                                 (landscape ? "landscape" : "portrait") + ".png");
        return true;
    }
    Color At(Vector2 p) const { return testsupport::PixelAt(pixels, width, height, int(p.x), int(p.y)); }
    // The weights add up to 1, so white gives 1, black 0 and pure green 0.59.
    static float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    Rect RectOf(Component* c) { return c->Owner().GetComponent<RectTransform>()->WorldRect(); }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiSystem> ui;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    bool landscape = false;
};

TEST_P(AlbumScreenShots, UnlockedPicturesShowAndLockedOnesAreDarkUnderTheirCover) {
    Open();
    // The check needs the renderer that Open creates. Skipping leaves the test body, but TearDown
    // still runs.
    if (!renderer->HasGl()) GTEST_SKIP() << "no OpenGL context here";
    level->maxLevel = 12;
    // Four unlocked pictures are cells 0 to 3, which makes cell 4 the first locked one.
    level->albumProgress = 4;
    auto* album = manager->LoadUI<UIAlbum>("UIAlbum");
    ASSERT_NE(album, nullptr);
    manager->ShowUI(album);
    ASSERT_TRUE(Shot("album"));
    std::vector<UIAlbum_Grid*> cells;
    for (Transform* c : album->gridContent->GetTransform().Children()) cells.push_back(c->Owner().GetComponent<UIAlbum_Grid>());
    ASSERT_EQ(cells.size(), 12u);
    // An unlocked picture: bright and coloured at its middle; a locked one: dark.
    Rect open = RectOf(cells[1]->streamingImage);
    Rect shut = RectOf(cells[4]->streamingImage);
    ASSERT_NE(cells[1]->streamingImage->image->texture, nullptr) << "the shipped picture was read";
    // Samples near a corner, 10% across and 90% up, to hit the backdrop and not the subject.
    EXPECT_GT(Luma(At({open.x + open.width * 0.1f, open.y + open.height * 0.9f})), 0.6f) << "the backdrop";
    EXPECT_LT(Luma(At({shut.x + shut.width * 0.15f, shut.y + shut.height * 0.85f})), 0.2f);
    // The shorter side is 720 in both orientations, so the limit is about 101 pixels.
    EXPECT_GT(open.width, 0.14f * float(std::min(width, height))) << "pictures big enough to recognise";
    // The three columns sit side by side, clear of each other, on the screen.
    Rect a = RectOf(cells[0]), b = RectOf(cells[1]), c = RectOf(cells[2]);
    // Allows neighbouring rectangles to overlap by less than 20 pixels: a right edge at 220 passes
    // with the next cell at 201.
    EXPECT_LT(a.XMax(), b.x + 20);
    EXPECT_LT(b.XMax(), c.x + 20);
    EXPECT_GE(a.x, 0.0f);
    EXPECT_LE(c.XMax(), float(width));

    // Cell 2 is unlocked, so a click opens the large view.
    cells[2]->OnClick();
    ASSERT_TRUE(album->bigheadView->Owner().ActiveSelf());
    ASSERT_TRUE(Shot("album_bigview"));
    Rect big = RectOf(album->bigTextureImage);
    EXPECT_GT(big.height, height * 0.3f);
    EXPECT_GT(Luma(At({big.x + big.width * 0.1f, big.y + big.height * 0.9f})), 0.6f) << "the picture's backdrop";
    // Samples close to the left edge at mid height: pixel (14, 640) in portrait, (25, 360) in
    // landscape.
    EXPECT_LT(Luma(At({width * 0.02f, height * 0.5f})), 0.35f) << "the album behind is dimmed";
}

INSTANTIATE_TEST_SUITE_P(Orientations, AlbumScreenShots, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
