// The ad overlay follows the house-ads service: the interstitial with its seconds while one is up,
// clicks on it reaching the service, the banner strip at the requested edge, and it covers the
// game's UI so a click meant for the ad never reaches a screen below.
#include "UIGameTitleFixture.h"

#include "engine/platform/AdService.h"
#include "engine/render/Render.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/HouseAdOverlay.h"

#include <cstdlib>

using namespace titletest;

namespace {

class OverlayFixture : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        world.AddSystem(&ads);
        ads.Init("test");
        // The main scene's overlay canvas, drawn and hit above the screens' canvas.
        SceneObject* canvas = world.CreateObject("AdCanvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->sortingOrder = 100;
        canvas->AddComponent<CanvasScaler>();
        auto prefab = store->Load<Prefab>("Prefab/Ads/HouseAdOverlay");
        ASSERT_TRUE(prefab);
        overlay = prefab->Instantiate(world, &canvas->GetTransform())->GetComponent<HouseAdOverlay>();
        ASSERT_NE(overlay, nullptr);
        Frames(10);  // initialised, interstitial loaded
        ASSERT_TRUE(ads.IsInterstitialReady());
    }
    void TearDown() override {
        world.RemoveSystem(&ads);
        TitleFixture::TearDown();
    }
    static AdServiceSettings Fast() {
        AdServiceSettings s;
        s.initialiseSeconds = 0;
        s.loadSeconds = 0.05f;
        s.interstitialSeconds = 3.0f;
        s.bannerLoadSeconds = 0;
        return s;
    }
    void Frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    SceneObject* Part(const char* path) { return &overlay->GetTransform().Find(path)->Owner(); }

    AdService ads{Fast()};
    HouseAdOverlay* overlay = nullptr;
};

TEST(HouseAdOverlayLabel, SecondsLeftAreWholeSecondsRoundedUp) {
    const std::pair<float, const char*> cases[] = {{3.0f, "3"}, {2.01f, "3"}, {2.0f, "2"}, {0.2f, "1"}, {0.0f, "0"},
                                                   {-1.0f, "0"}};
    for (auto [seconds, label] : cases) EXPECT_EQ(HouseAdOverlay::SecondsLabel(seconds), label) << seconds;
}

TEST_F(OverlayFixture, TheInterstitialIsShownWhileTheServiceHasItUpAndCountsDown) {
    SceneObject* ad = Part("Interstitial");
    EXPECT_FALSE(ad->ActiveSelf());
    int closed = 0;
    ads.Events().interstitialClosed.push_back([&] { ++closed; });
    ads.ShowInterstitial("DefaultInterstitial", 0, 0, false);
    Frame();
    EXPECT_TRUE(ad->ActiveInHierarchy());
    EXPECT_EQ(overlay->secondsText->GetText(), "3");
    Frames(45);  // 1.5 s
    EXPECT_EQ(overlay->secondsText->GetText(), HouseAdOverlay::SecondsLabel(ads.InterstitialSecondsLeft()));
    EXPECT_EQ(overlay->secondsText->GetText(), "2");
    Frames(60);  // past the three seconds: the service closes it by itself
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ad->ActiveSelf());
}

TEST_F(OverlayFixture, ClicksOnTheCardOrItsCloseButtonReachTheServiceAndNothingBelow) {
    UseOrientation(false);
    RecordingLevelController* level = AddLevelController();
    OpenTitle();
    for (const char* part : {"Interstitial/Card/Close", "Interstitial/Card/Install", "Interstitial/Card"}) {
        SCOPED_TRACE(part);
        Frames(5);  // the next interstitial loads
        ASSERT_TRUE(ads.IsInterstitialReady());
        int clicked = 0;
        ads.Events().interstitialClicked.clear();
        ads.Events().interstitialClicked.push_back([&] { ++clicked; });
        ads.ShowInterstitial("DefaultInterstitial", 0, 0, false);
        Frame();
        TapOn(Part(part));
        EXPECT_EQ(clicked, 1);
        EXPECT_FALSE(ads.InterstitialOnScreen());
        EXPECT_FALSE(Part("Interstitial")->ActiveSelf());
    }
    // While an ad is up, a press on the title's advert button (outside the card) lands on the
    // ad's backdrop: the screen below hears nothing and the ad stays.
    EventRecorder events;
    events.Listen(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
    Frames(5);
    ads.ShowInterstitial("DefaultInterstitial", 0, 0, false);
    Frame();
    Rect card = Part("Interstitial/Card")->GetComponent<RectTransform>()->WorldRect();
    SceneObject* adButton = &title->GetTransform().Find("uiGameTitle/Btn_AD")->Owner();
    Vector2 p = adButton->GetComponent<RectTransform>()->WorldRect().Center();
    ASSERT_FALSE(card.Contains(p)) << "the test needs a point outside the card";
    TapOn(adButton);
    Frame();
    EXPECT_EQ(events.Count(QnEventType::ADS_OPEN_INTERSTITIAL_AD), 0);
    EXPECT_EQ(level->enterCalls, 0);
    EXPECT_TRUE(ads.InterstitialOnScreen());
}

TEST_F(OverlayFixture, TheBannerStripSitsAtTheRequestedEdge) {
    SceneObject* banner = Part("Banner");
    EXPECT_FALSE(banner->ActiveSelf());
    struct Case {
        BannerPosition where;
        BannerSize size;
        float height;
    } cases[] = {{BannerPosition::Bottom, BannerSize::Banner, overlay->bannerHeight},
                 {BannerPosition::Top, BannerSize::Large, overlay->largeBannerHeight},
                 {BannerPosition::Bottom, BannerSize::Rectangle, overlay->rectangleBannerHeight}};
    for (auto c : cases) {
        ads.HideBanner();
        ads.RequestBanner(c.size, c.where);
        ads.ShowBanner("DefaultBanner", 0, 0, false);
        Frames(3);
        ASSERT_TRUE(ads.BannerVisible());
        EXPECT_TRUE(banner->ActiveInHierarchy());
        Layout();
        Rect r = banner->GetComponent<RectTransform>()->WorldRect();
        const float scale = Screen::Width() / 720.0f;
        EXPECT_NEAR(r.height, c.height * scale, 1.0f);
        EXPECT_NEAR(r.width, float(Screen::Width()), 1.0f);
        if (c.where == BannerPosition::Top) EXPECT_NEAR(r.YMax(), float(Screen::Height()), 1.0f);
        else EXPECT_NEAR(r.y, 0.0f, 1.0f);
    }
    // A full-screen ad covers the strip; it comes back when the ad closes.
    ads.ShowInterstitial("DefaultInterstitial", 0, 0, false);
    Frame();
    EXPECT_FALSE(banner->ActiveSelf());
    ads.ClickInterstitial();
    Frame();
    EXPECT_TRUE(banner->ActiveSelf());
    ads.HideBanner();
    Frame();
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST_F(OverlayFixture, WithoutAServiceNothingIsShownAndAStrayClickIsHarmless) {
    ads.ShowInterstitial("DefaultInterstitial", 0, 0, false);
    Frame();
    { AdService replaced; }  // the program's service is gone (the last one made went away)
    ASSERT_EQ(AdService::Current(), nullptr);
    Frame();
    EXPECT_FALSE(Part("Interstitial")->ActiveSelf());
    EXPECT_FALSE(Part("Banner")->ActiveSelf());
    overlay->OnClickInterstitial();
}

}  // namespace
