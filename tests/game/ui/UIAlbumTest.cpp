// The album over its shipped asset: one tilted cell per level, locked cells black under their cover,
// newly unlocked cells unveiled without rebuilding, pictures streamed only near the visible area,
// the large view, and leaving.
#include <gtest/gtest.h>

#include "AlbumFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum.h"
#include "game/ui/UIAlbum_Grid.h"
#include "game/ui/ScreenOrder.h"
#include "game/ui/UIEventSystem.h"

using namespace gameuitest;

namespace {

// Opens the album for a chosen number of levels and a chosen progress, then looks at its cells,
// their pictures and the large view. Open shows and lays out the screen, and Settle follows
// wherever a test goes on to check pictures. Two numberings meet here: WritePicture takes ids from
// 1, while cells, levelIndex and the keys of the shared texture map count from 0, so picture 2
// belongs to cell 1. Progress is a count, so 4 unlocks cells 0 to 3.
class UIAlbumTest : public AlbumFixture {
protected:
    // The counts are set before the screen is loaded and shown, so the cells are built from them.
    // The clock is stopped as well, which lets the leaving tests see OnExit start it again.
    // Returns null when the screen can't be loaded, so callers assert on it.
    UIAlbum* Open(int levels, int progress) {
        level->maxLevel = levels;
        level->albumProgress = progress;
        engine::Time::SetTimeScale(0.0f);
        auto* album = manager->LoadUI<UIAlbum>("UIAlbum");
        if (album) manager->ShowUI(album);
        Layout();
        return album;
    }
    // Returns the cells in child order, which the tests use as level order. A child without the
    // component gives a null entry, so the positions still match.
    std::vector<UIAlbum_Grid*> Cells(UIAlbum* album) {
        std::vector<UIAlbum_Grid*> out;
        for (Transform* c : album->gridContent->GetTransform().Children()) out.push_back(c->Owner().GetComponent<UIAlbum_Grid>());
        return out;
    }
    RawImage* Picture(UIAlbum_Grid* g) { return g->streamingImage->image; }
};

TEST_F(UIAlbumTest, BuildsOneTiltedCellPerLevelWithLockedOnesCoveredAndBlack) {
    for (int id = 1; id <= 30; ++id) WritePicture(id, {0.2f, 0.6f, 0.9f, 1});
    UIAlbum* album = Open(30, 4);
    ASSERT_NE(album, nullptr);
    Settle();
    auto cells = Cells(album);
    ASSERT_EQ(cells.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(cells[i], nullptr);
        EXPECT_EQ(cells[i]->levelIndex, i);
        EXPECT_EQ(cells[i]->unlocked, i < 4);
        EXPECT_EQ(cells[i]->image_Unknow->ActiveSelf(), i >= 4);
        // The first column leans 5 degrees and the other two lean -2, which reads back as 358
        // because Euler angles come out between 0 and 360.
        EXPECT_NEAR(cells[i]->outFrame->GetTransform().LocalEulerAngles().z, i % 3 == 0 ? 5.0f : 358.0f, 0.01f);
    }
    // The first rows are on screen: their pictures loaded, white when unlocked and black when not.
    for (int i : {0, 3, 4, 5}) {
        SCOPED_TRACE(i);
        ASSERT_NE(Picture(cells[i])->texture, nullptr);
        EXPECT_TRUE(Picture(cells[i])->IsEnabled());
        // Cells 0 and 3 are unlocked, 4 and 5 are locked. Comparing red alone is enough to tell
        // white from black.
        Color want = i < 4 ? Color::White() : Color::Black();
        EXPECT_EQ(Picture(cells[i])->color.r, want.r);
    }
    // 30 levels in 3 columns: 11 rows of cell plus spacing, without the last spacing.
    auto* grid = album->gridContent->GetComponent<GridLayoutGroup>();
    EXPECT_FLOAT_EQ(album->gridContent->sizeDelta.y, (grid->cellSize.y + grid->spacing.y) * 11 - grid->spacing.y);
    EXPECT_EQ(&album->GetTransform(), album->GetTransform().Parent()->Children().back());
}

TEST_F(UIAlbumTest, TappingOpensTheLargeViewOnlyForUnlockedCells) {
    WritePicture(2, {1, 0, 0, 1});
    WritePicture(6, {0, 1, 0, 1});
    UIAlbum* album = Open(30, 4);
    ASSERT_NE(album, nullptr);
    Settle();
    auto cells = Cells(album);
    ForgetSounds();
    // Cell 5 is past the progress of 4, yet its picture was written above, so the view stays shut
    // because of the lock and not for want of a file. The sound is asked for all the same.
    cells[5]->OnClick();
    EXPECT_TRUE(SoundAsked("Sound/select_01"));
    EXPECT_FALSE(album->bigheadView->Owner().ActiveSelf()) << "a locked cell opens nothing";
    cells[1]->OnClick();
    ASSERT_TRUE(album->bigheadView->Owner().ActiveSelf());
    ASSERT_NE(album->bigTextureImage->texture, nullptr);
    // The very same texture object, so the large view borrows the cell's picture and does not load
    // a second one.
    EXPECT_EQ(album->bigTextureImage->texture, Picture(cells[1])->texture);
    // The view spins with a drag (minus one degree per pixel) and starts square again when reopened.
    PointerEventData drag;
    // 30 pixels sideways turn the head by -30 degrees, read back as 330. The 4 pixels of height
    // must not affect this angle.
    drag.delta = {30, 4};
    album->bigheadView->OnDrag(drag);
    EXPECT_NEAR(album->bigheadView->bigHead->GetTransform().LocalEulerAngles().y, 330.0f, 0.01f);
    ForgetSounds();
    album->bigheadView->OnClickCloseButton();
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
    EXPECT_FALSE(album->bigheadView->Owner().ActiveSelf());
    cells[1]->OnClick();
    EXPECT_NEAR(album->bigheadView->bigHead->GetTransform().LocalEulerAngles().y, 0.0f, 0.01f);
}

TEST_F(UIAlbumTest, TheCellWithTheKeysFocusShowsItsRing) {
    UIAlbum* album = Open(30, 4);
    ASSERT_NE(album, nullptr);
    auto cells = Cells(album);
    // The ring counts as shown only if it exists and its parents are active too.
    auto ring = [](UIAlbum_Grid* g) {
        engine::Transform* glow = g->GetTransform().Find("Glow");
        return glow && glow->Owner().ActiveInHierarchy();
    };
    // An unlocked cell and a locked one alike.
    for (int i : {1, 7}) {
        SCOPED_TRACE(i);
        Quillon::Library::ButtonTool::Select(cells[i]->Owner().GetComponent<engine::Button>());
        EXPECT_TRUE(ring(cells[i]));
        int others = 0;
        // Adds one for each other cell whose ring is lit, so moving from cell 1 to cell 7 must
        // also put out the first ring.
        for (UIAlbum_Grid* g : cells) others += g != cells[i] && ring(g);
        EXPECT_EQ(others, 0);
    }
}

TEST_F(UIAlbumTest, ReopeningUnveilsNewlyUnlockedCellsWithoutRebuilding) {
    UIAlbum* album = Open(30, 4);
    ASSERT_NE(album, nullptr);
    Settle();
    auto before = Cells(album);
    album->OnExit();
    EXPECT_FALSE(album->Owner().ActiveSelf());
    level->albumProgress = 5;
    manager->ShowUI(album);
    Settle();
    auto after = Cells(album);
    // Compares pointers: rebuilt cells would be different objects even if they looked the same.
    // With progress going from 4 to 5, only cell 4 changes its state.
    EXPECT_EQ(before, after) << "the same cells";
    EXPECT_TRUE(after[4]->unlocked);
    EXPECT_FALSE(after[4]->image_Unknow->ActiveSelf());
    EXPECT_FALSE(after[5]->unlocked);
    EXPECT_TRUE(after[5]->image_Unknow->ActiveSelf());
}

TEST_F(UIAlbumTest, CellsOutsideTheWindowReleaseTheirPictureAndReloadOnReturn) {
    for (int id = 1; id <= 30; ++id) WritePicture(id, {0.5f, 0.5f, 0.5f, 1});
    // All 30 levels are unlocked, so whether a picture is held depends on the cell's position
    // alone.
    UIAlbum* album = Open(30, 30);
    ASSERT_NE(album, nullptr);
    Settle();
    auto cells = Cells(album);
    EXPECT_NE(Picture(cells[0])->texture, nullptr);
    EXPECT_EQ(Picture(cells[29])->texture, nullptr) << "far below the visible area";
    EXPECT_FALSE(MapAlbumTextures().count(29));
    // Scroll to the bottom: the first row goes more than 200 units above the window and lets go.
    float content = album->gridContent->sizeDelta.y, view = album->viewPort->Size().y;
    // Moves the content up by the part that doesn't fit the window, which brings the last row to
    // its bottom edge. Layout has to follow so the cells have their new places before Settle lets
    // pictures load and go.
    album->gridContent->anchoredPosition = {0, content - view};
    Layout();
    Settle();
    EXPECT_EQ(Picture(cells[0])->texture, nullptr);
    // The shared map must drop its entry too, or the texture would still be held there after the
    // cell let go.
    EXPECT_FALSE(MapAlbumTextures().count(0));
    EXPECT_NE(Picture(cells[29])->texture, nullptr);
    EXPECT_TRUE(MapAlbumTextures().count(29));
    album->gridContent->anchoredPosition = {0, 0};
    Layout();
    Settle();
    EXPECT_NE(Picture(cells[0])->texture, nullptr);
    EXPECT_EQ(Picture(cells[29])->texture, nullptr);
}

TEST_F(UIAlbumTest, LeavingStartsTheClockAndHidesOrGoesBackToTheTitle) {
    for (bool toTitle : {false, true}) {
        SCOPED_TRACE(toTitle);
        UIAlbum* album = Open(12, 2);
        ASSERT_NE(album, nullptr);
        album->backToTitleOnExit = toTitle;
        // Both rounds share the fixture's counters, so what the first one sent is cleared before
        // the second.
        sent.clear();
        ForgetSounds();
        album->OnExit();
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_TRUE(SoundAsked("Sound/press_01"));
        EXPECT_EQ(sent[QnEventType::TITLE_MENU], toTitle ? 1 : 0);
        // On the way to the title OnExit only sends the event and leaves the album showing, so the
        // test hides it by hand below. The map is checked after that, when both rounds have closed
        // the screen.
        EXPECT_EQ(album->Owner().ActiveSelf(), toTitle);
        if (toTitle) manager->HideUI(album);
        EXPECT_TRUE(MapAlbumTextures().empty()) << "closing empties the shared map";
    }
}

TEST_F(UIAlbumTest, PictureNamesComeFromTheStageTable) {
    EXPECT_EQ(UIAlbum_Grid::PicturePath(7), "Album/Level_007.png");
    EXPECT_EQ(UIAlbum_Grid::PicturePath(123), "Album/Level_123.png");
    // The angle follows the column, index modulo columns: 0 and 6 fall in column 0 and get 5,
    // while 4 falls in column 1 and gets -2.
    EXPECT_EQ(UIAlbum::CellAngle(0, 3), 5.0f);
    EXPECT_EQ(UIAlbum::CellAngle(4, 3), -2.0f);
    EXPECT_EQ(UIAlbum::CellAngle(6, 3), 5.0f);
}

}  // namespace

// Back (Escape, pad B) goes to the top screen: the album's large view closes first, then the album.
TEST_F(UIAlbumTest, BackClosesTheLargeViewThenLeavesTheAlbum) {
    WritePicture(2, {1, 0, 0, 1});
    UIAlbum* album = Open(12, 4);
    ASSERT_NE(album, nullptr);
    Settle();
    Cells(album)[1]->OnClick();
    ASSERT_TRUE(album->bigheadView->Owner().ActiveSelf());
    // Laid out again after each change of what is showing, before GoBack looks for the top screen.
    Layout();
    EXPECT_TRUE(UIEventSystem::GoBack());
    EXPECT_FALSE(album->bigheadView->Owner().ActiveSelf());
    EXPECT_TRUE(album->Owner().ActiveSelf()) << "the album itself stays";
    Layout();
    EXPECT_TRUE(UIEventSystem::GoBack());
    EXPECT_FALSE(album->Owner().ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // Nothing on screen catches input now: Back has nowhere to go.
    Layout();
    // A false result means no screen took the request.
    EXPECT_FALSE(UIEventSystem::GoBack());
}
