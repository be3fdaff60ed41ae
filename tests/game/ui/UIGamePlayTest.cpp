// The play HUD: level numbers, the progress bar and percentage as blocks are built, the album
// button that shows only while a level is played, and the half-size landscape placement.
#include "PlayScreenFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIGamePlay.h"

using namespace gameuitest;

namespace {

class UIGamePlayTest : public PlayScreenFixture {
protected:
    UIGamePlay* Open() {
        auto* hud = manager->LoadUI<UIGamePlay>("UIGamePlay");
        EXPECT_NE(hud, nullptr);
        if (!hud) return nullptr;
        hud->Init();
        manager->ShowUI(hud);
        return hud;
    }
    std::string Percent(UIGamePlay* hud) { return hud->textCurrentProcess->GetText(); }
    float Fill(UIGamePlay* hud) { return hud->imageBlockCount->fillAmount; }
};

}  // namespace

TEST_F(UIGamePlayTest, TheAssetWiresEveryPartOfTheHud) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->textCurrentLevel, nullptr);
    ASSERT_NE(hud->textNextLevel, nullptr);
    ASSERT_NE(hud->imageBlockCount, nullptr);
    ASSERT_NE(hud->textCurrentProcess, nullptr);
    ASSERT_NE(hud->albumGo, nullptr);
    EXPECT_EQ(hud->imageBlockCount->type, engine::ImageType::Filled);
    EXPECT_EQ(hud->imageBlockCount->fillOrigin, 0) << "the bar fills from the left";
    // The current level sits left of the bar, the next one right of it, the percentage under it.
    Layout();
    Rect cur = hud->textCurrentLevel->GetRectTransform()->WorldRect();
    Rect next = hud->textNextLevel->GetRectTransform()->WorldRect();
    Rect bar = hud->imageBlockCount->GetRectTransform()->WorldRect();
    Rect pct = hud->textCurrentProcess->GetRectTransform()->WorldRect();
    EXPECT_LT(cur.XMax(), bar.x + 40);
    EXPECT_GT(next.x, bar.XMax() - 40);
    EXPECT_LT(pct.Center().y, bar.Center().y);
    EXPECT_GT(bar.y, 1280 * 0.75f) << "the HUD sits at the top in portrait";
}

TEST_F(UIGamePlayTest, ProgressFollowsTheBuiltBlocksAndCutsThePercentTowardZero) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    struct Case {
        int total, built;
        const char* text;
        float fill;
    };
    const Case cases[] = {
        {200, 1, "0%", 0.005f}, {200, 199, "99%", 0.995f}, {200, 200, "100%", 1.0f},
        {3, 1, "33%", 1.0f / 3}, {3, 2, "66%", 2.0f / 3}, {100, 29, "29%", 0.29f}, {7, 7, "100%", 1.0f},
    };
    for (const Case& c : cases) {
        level->total = c.total;
        level->built = c.built;
        Frame();
        EXPECT_EQ(Percent(hud), c.text) << c.built << "/" << c.total;
        EXPECT_FLOAT_EQ(Fill(hud), c.fill) << c.built << "/" << c.total;
        EXPECT_EQ(hud->lastCount, c.built);
    }
}

TEST_F(UIGamePlayTest, InitStartsEachLevelAtZeroWithItsNumbers) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->textCurrentLevel->GetText(), "1");
    EXPECT_EQ(hud->textNextLevel->GetText(), "2");
    // A finished level, then the next one loads with nothing built yet.
    level->total = level->built = 50;
    Frame();
    ASSERT_EQ(Percent(hud), "100%");
    level->displayLevel = 12;
    level->built = 0;
    level->total = 80;
    hud->Init();
    EXPECT_EQ(hud->textCurrentLevel->GetText(), "12");
    EXPECT_EQ(hud->textNextLevel->GetText(), "13");
    EXPECT_EQ(Percent(hud), "0%");
    EXPECT_EQ(Fill(hud), 0.0f);
    EXPECT_EQ(hud->lastCount, 0);
    // Nothing built: the HUD is left alone frame after frame.
    hud->textCurrentProcess->SetText("untouched");
    Frames(5);
    EXPECT_EQ(Percent(hud), "untouched");
    level->built = 8;
    Frame();
    EXPECT_EQ(Percent(hud), "10%");
}

TEST_F(UIGamePlayTest, ALevelWithoutBlocksNeverShowsANumberThatIsNot) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    level->total = 0;
    level->built = 3;  // counts from a level that is gone
    Frame();
    EXPECT_EQ(Percent(hud), "0%");
    EXPECT_EQ(Fill(hud), 0.0f);
}

TEST_F(UIGamePlayTest, AlbumButtonShowsOnlyWhileALevelIsPlayed) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->albumGo->ActiveSelf()) << "hidden until play starts";
    EventManager::Notify(QnEventType::GAMETIME_START);
    EXPECT_TRUE(hud->albumGo->ActiveSelf());
    EventManager::Notify(QnEventType::GAMETIME_END);
    EXPECT_FALSE(hud->albumGo->ActiveSelf());
    // A hidden HUD no longer listens.
    manager->HideUI(hud);
    EventManager::Notify(QnEventType::GAMETIME_START);
    EXPECT_FALSE(hud->albumGo->ActiveSelf());
    manager->ShowUI(hud);
    EventManager::Notify(QnEventType::GAMETIME_START);
    EXPECT_TRUE(hud->albumGo->ActiveSelf());
    hud->Init();
    EXPECT_FALSE(hud->albumGo->ActiveSelf()) << "a new level starts without it";
    // Destroyed while shown: the bus must not call into it afterwards.
    manager->DestroyUI(hud);
    EventManager::Notify(QnEventType::GAMETIME_START);
    EventManager::Notify(QnEventType::GAMETIME_END);
    EXPECT_FALSE(manager->HasUI("UIGamePlay"));
}

TEST_F(UIGamePlayTest, AlbumButtonFreezesTheLevelOnlyWhenTheAlbumOpens) {
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    EventManager::Notify(QnEventType::GAMETIME_START);
    ForgetSounds();
    TapOn(hud->albumGo);
    EXPECT_TRUE(SoundAsked("Sound/select_01"));
    if (manager->HasUI("UIAlbum")) {
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the level stands still behind the album";
    } else {
        // Without an album screen nothing would ever start the clock again.
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
}

TEST_F(UIGamePlayTest, LandscapePinsTheHudColumnToTheTopLeftCornerAndPortraitPutsTheAuthoredPlacementBack) {
    Orient(true);
    UIGamePlay* hud = Open();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetTransform().LocalScale(), UIGamePlay::LANDSCAPE_SCALE);
    Frames(2);
    Layout();
    auto* rt = hud->Owner().GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // The column's top-left corner is the canvas's, whatever the canvas's width, and it stays there.
    const Rect canvas = rt->ParentRect()->GetRect();
    EXPECT_NEAR(hud->GetTransform().LocalPosition().x, canvas.x, 1e-3f);
    EXPECT_NEAR(hud->GetTransform().LocalPosition().y, canvas.YMax(), 1e-3f);
    EXPECT_EQ(rt->Size(), UIGamePlay::LANDSCAPE_COLUMN);
    // Portrait leaves the authored placement alone, also for a HUD that was in landscape before.
    Orient(false);
    hud->Init();
    Layout();
    EXPECT_EQ(hud->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(rt->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rt->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rt->sizeDelta, (Vector2{0, 0})) << "the whole canvas";
}
