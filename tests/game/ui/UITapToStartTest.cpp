// The tap-to-start screen: the first tap closes the adverts and starts the level once, the guard
// runs on game time, and the layout and level name follow the orientation.
#include "PlayScreenFixture.h"

#include "game/ui/QuillonText.h"
#include "game/ui/TapHintPulse.h"
#include "game/ui/UITapToStart.h"
#include "game/ui/WalkHelp.h"
#include "engine/ui/RectTransform.h"

using namespace gameuitest;

namespace {

// Opens the tap-to-start screen over the play fixture and checks its taps, labels and caption.
// Open() calls Init before showing, and Init also clears the guard that stops a second start. The
// fixture counts level starts and sent events, which the tests compare after taps or direct
// OnStartGame calls. Frames are 1/30 s long, so frame counts stand for times.
class UITapToStartTest : public PlayScreenFixture {
protected:
    // Uses EXPECT because ASSERT needs a function returning void; callers must therefore check for
    // null themselves.
    UITapToStart* Open() {
        auto* tap = manager->LoadUI<UITapToStart>("UITapToStart");
        EXPECT_NE(tap, nullptr);
        if (!tap) return nullptr;
        tap->Init();
        manager->ShowUI(tap);
        return tap;
    }
};

}  // namespace

TEST_F(UITapToStartTest, QuickTapsStartTheLevelOnceAndTheGuardRunsOnGameTime) {
    UITapToStart* tap = Open();
    ASSERT_NE(tap, nullptr);
    SceneObject* area = Find(tap, "TapArea");
    ASSERT_NE(area, nullptr);
    ForgetSounds();
    TapOn(area);
    TapOn(area);
    EXPECT_EQ(level->starts, 1);
    EXPECT_EQ(sent[QnEventType::ADS_CLOSE_ALL], 1) << "the banner goes when play starts";
    EXPECT_EQ(sent[QnEventType::GAMETIME_START], 1);
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
    // Time standing still does not wear the guard down.
    engine::Time::SetTimeScale(0.0f);
    // Three seconds of real time, longer than the guard, but none of it game time.
    Frames(90);
    tap->OnStartGame();
    EXPECT_EQ(level->starts, 1);
    engine::Time::SetTimeScale(1.0f);
    Frames(59);  // 1.97 s
    tap->OnStartGame();
    EXPECT_EQ(level->starts, 1);
    // 61 frames in all, about 2.03 s, so the next start is accepted.
    Frames(2);  // past 2 s
    tap->OnStartGame();
    EXPECT_EQ(level->starts, 2);
    // Init clears the guard for the next level at once.
    tap->Init();
    tap->OnStartGame();
    EXPECT_EQ(level->starts, 3);
}

TEST_F(UITapToStartTest, LayoutAndLevelNameFollowTheOrientation) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        Orient(landscape);
        manager->DestroyAllUI();
        // Set before Open(), so the name is already right when the screen writes its label.
        level->displayLevel = 4;
        UITapToStart* tap = Open();
        ASSERT_NE(tap, nullptr);
        ASSERT_NE(tap->UI_Mobile, nullptr);
        ASSERT_NE(tap->UI_Landscape, nullptr);
        ASSERT_NE(tap->textLevel, nullptr);
        ASSERT_NE(tap->textLevel_Landscape, nullptr);
        const std::string authoredPortrait = tap->textLevel->GetText();
        EXPECT_EQ(tap->UI_Mobile->ActiveSelf(), !landscape);
        EXPECT_EQ(tap->UI_Landscape->ActiveSelf(), landscape);
        if (landscape) {
            EXPECT_EQ(tap->textLevel_Landscape->GetText(), level->LevelName());
            EXPECT_NE(tap->textLevel_Landscape->GetText().find('4'), std::string::npos);
        }
        EXPECT_EQ(tap->textLevel->GetText(), authoredPortrait) << "the portrait label is never written";
    }
}

TEST_F(UITapToStartTest, TheCaptionPulsesGentlyInRealTime) {
    UITapToStart* tap = Open();
    ASSERT_NE(tap, nullptr);
    auto* pulse = tap->UI_Mobile->GetComponentInChildren<TapHintPulse>();
    ASSERT_NE(pulse, nullptr);
    // Both begin outside the possible range, so the first sample replaces them.
    float lo = 10, hi = 0;
    engine::Time::SetTimeScale(0.0f);  // the pulse keeps going while game time stands still
    for (int i = 0; i < 45; ++i) {
        Frame();
        float s = pulse->GetTransform().LocalScale().x;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // A full swing is twice scaleAmount; the 45 sampled frames, 1.5 s, must cover more than half
    // of it.
    EXPECT_GT(hi - lo, pulse->scaleAmount) << "it visibly swings";
    EXPECT_LE(hi, 1.0f + pulse->scaleAmount + 1e-4f);
    EXPECT_GE(lo, 1.0f - pulse->scaleAmount - 1e-4f);
    // A quarter of the period is the top of the wave, where the scale is 1 plus the full amount.
    EXPECT_NEAR(pulse->ScaleAt(pulse->period / 4), 1.0f + pulse->scaleAmount, 1e-5f);
}

TEST_F(UITapToStartTest, TheHandDragsAcrossAgainAndAgainWithTheArrowKeysOnADesktop) {
    UITapToStart* tap = Open();
    ASSERT_NE(tap, nullptr);
    auto* help = tap->UI_Mobile->GetComponentInChildren<WalkHelp>();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->hand, nullptr);
    // Not a phone: the keys and the caption naming them, not the touch one.
    ASSERT_FALSE(WalkHelp::TouchOnly());
    ASSERT_NE(help->keys, nullptr);
    EXPECT_TRUE(help->keys->ActiveSelf());
    EXPECT_TRUE(help->desktopCaption->ActiveSelf());
    EXPECT_FALSE(help->touchCaption->ActiveSelf());

    // Down at the start, across while pressed, up at the end, a moment's rest back at the start
    // (unseen), and round again.
    struct Case {
        float share;  // of the loop
        engine::Vector2 at;
        float press;
    };
    const engine::Vector2 a = help->dragFrom, b = help->dragTo;
    for (const Case& c : {Case{0.0f, a, 0}, Case{0.15f, a, 1}, Case{0.45f, (a + b) * 0.5f, 1}, Case{0.75f, b, 1},
                          Case{0.95f, a, 0}, Case{1.15f, a, 1}}) {
        SCOPED_TRACE(c.share);
        const WalkHelp::Pose p = help->PoseAt(c.share * help->period);
        EXPECT_NEAR(p.at.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.at.y, c.at.y, 1e-3f);
        EXPECT_NEAR(p.press, c.press, 1e-3f);
    }
    // It moves while the game's time stands still (the screen waits in real time).
    engine::Time::SetTimeScale(0.0f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        const float x = help->hand->GetComponent<engine::RectTransform>()->anchoredPosition.x;
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    EXPECT_GT(hi - lo, (b.x - a.x) * 0.9f);
}
