// The paged handbook over its shipped asset: page text and hidden slots on the last page, paging by
// buttons, drags that snap back or turn one page (never past the ends), and the large view of a
// head whose picture is missing.
#include <gtest/gtest.h>

#include "AlbumFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/HeadGroup.h"
#include "game/ui/PageDragger.h"
#include "game/ui/UIIllustratedHandbook.h"

using namespace gameuitest;

namespace {

class UIIllustratedHandbookTest : public AlbumFixture {
protected:
    UIIllustratedHandbook* Open(int levels, int progress) {
        level->maxLevel = levels;
        level->albumProgress = progress;
        auto* book = manager->LoadUI<UIIllustratedHandbook>("UIIllustratedHandbook");
        if (book) manager->ShowUI(book);
        return book;
    }
    // A drag of `pixels` to the right in one move, then let go.
    void Drag(PageDragger* d, float pixels) {
        PointerEventData e;
        d->OnBeginDrag(e);
        e.delta = {pixels, 0};
        d->OnDrag(e);
        d->OnEndDrag(e);
    }
    void SmoothOut(PageDragger* d) {
        for (int i = 0; i < 120 && d->m_SmoothToCenter; ++i) Frame(0.05);
    }
    std::vector<bool> Shown(HeadGroup* g) {
        std::vector<bool> out;
        for (Transform* c : g->GetTransform().Children()) out.push_back(c->Owner().ActiveSelf());
        return out;
    }
};

TEST_F(UIIllustratedHandbookTest, PagesOfNineWithTheLastPageHidingEmptySlots) {
    UIIllustratedHandbook* book = Open(30, 4);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->maxPage, 3);
    EXPECT_EQ(book->text_Page->GetText(), "1/4");
    HeadGroup* main = book->headRect->mainGroup;
    // Heads 0..3 unlocked: their "?" is hidden; the rest show it.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(main->arrTexts[k]->Owner().ActiveSelf(), k >= 4) << k;
    book->OnClickPageButton(7);  // clamped to the last page
    EXPECT_EQ(book->currentPage, 3);
    EXPECT_EQ(book->text_Page->GetText(), "4/4");
    EXPECT_EQ(Shown(book->headRect->mainGroup), (std::vector<bool>{true, true, true, false, false, false, false, false, false}));
    EXPECT_EQ(book->headRect->StripX(), -book->headRect->interval * 3);
    book->OnPageDown();
    EXPECT_EQ(book->currentPage, 3);
    book->OnPageUp();
    EXPECT_EQ(book->text_Page->GetText(), "3/4");
    // A count that fills its last page exactly adds no empty page.
    EXPECT_EQ(UIIllustratedHandbook::LastPage(27, 9), 2);
    EXPECT_EQ(UIIllustratedHandbook::LastPage(28, 9), 3);
    EXPECT_EQ(UIIllustratedHandbook::LastPage(0, 9), 0);
}

TEST_F(UIIllustratedHandbookTest, DragsSnapBackOrTurnOnePageAndStopAtTheEnds) {
    UIIllustratedHandbook* book = Open(30, 30);
    ASSERT_NE(book, nullptr);
    PageDragger* d = book->headRect;
    const float page = d->interval;
    struct Step {
        float pixels;  // to the right; slideSpeed strip units each
        int pageAfter;
    } steps[] = {
        {-page * 0.2f / d->slideSpeed, 0},  // short: back to page 1
        {-page * 0.7f / d->slideSpeed, 1},  // past half way: next page
        {-page * 0.7f / d->slideSpeed, 2},
        {-page * 0.7f / d->slideSpeed, 3},
        {-page * 0.9f / d->slideSpeed, 3},  // no page after the last
        {page * 0.7f / d->slideSpeed, 2},   // back towards the first
        {page * 0.7f / d->slideSpeed, 1},
        {page * 0.7f / d->slideSpeed, 0},
        {page * 0.9f / d->slideSpeed, 0},   // none before the first
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pixels);
        Drag(d, s.pixels);
        SmoothOut(d);
        EXPECT_EQ(book->currentPage, s.pageAfter);
        EXPECT_EQ(d->mainGroup->currentPage, s.pageAfter);
        EXPECT_NEAR(d->StripX(), -page * s.pageAfter, 0.05f) << "at rest on its page";
        EXPECT_NEAR(d->mainGroup->GetTransform().LocalPosition().x, page * s.pageAfter, 0.05f) << "the page under the view";
    }
}

TEST_F(UIIllustratedHandbookTest, AHeadWithoutItsPictureOpensAnEmptyLargeView) {
    UIIllustratedHandbook* book = Open(12, 3);
    ASSERT_NE(book, nullptr);
    ScopedLogCapture log;
    ForgetSounds();
    book->OnClickHead(5);  // locked: nothing
    EXPECT_TRUE(SoundAsked("Sound/select_01"));
    EXPECT_FALSE(book->bigheadView->Owner().ActiveSelf());
    book->OnClickHead(1);  // unlocked, but no picture file in this data folder
    EXPECT_TRUE(log->Contains("[OpenBigHeadUI] Fail to find album image : 1"));
    EXPECT_TRUE(book->bigheadView->Owner().ActiveSelf());
    EXPECT_EQ(book->bigTextureImage->texture, nullptr);
}

}  // namespace
