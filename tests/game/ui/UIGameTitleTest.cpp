// The title screen: its layouts in both orientations, the start button's order of loading screen
// and level entry, the settings panel locking the title's buttons, the advert button.
#include "UIGameTitleFixture.h"

#include "engine/platform/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace titletest;

namespace {

// Opens the shipped title screen, taps or calls its buttons, and checks the layout, the loading
// screen, the level controller's notes, the events and the requested sounds. The orientation or
// device is configured before the title opens, since the screen adapts to it while opening. Tests
// that loop over several set-ups destroy the UI at the end of each pass, so the next pass loads a
// new title under its own settings.
Vector3 LocalPos(SceneObject* o) { return o->GetTransform().LocalPosition(); }

TEST_F(TitleFixture, EachOrientationGetsItsLayoutBeforeTheFirstFrame) {
    struct Case {
        bool landscape;
    } cases[] = {{false}, {true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
        UseOrientation(c.landscape);
        // The screen asset as authored, to compare with what the screen makes of it.
        auto authored = store->Load<Prefab>("Prefab/UI/UIGameTitle");
        ASSERT_TRUE(authored);
        auto* asset = authored->Root()->GetComponent<UIGameTitle>();
        // Copied before the screen opens, so the portrait checks compare against the authored
        // sizes and not against numbers repeated here.
        const int startSize = asset->textStart->fontSize, settingSize = asset->textSetting->fontSize;

        OpenTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->textVersion->GetText(), "ver. " + Device::Version());
        // Another frame with layout: what the screen set must survive the layout pass.
        Frame();
        Layout();
        if (c.landscape) {
            EXPECT_EQ(title->BG->texture, title->spSwitchBG);
            EXPECT_EQ(LocalPos(title->buttons), Vector3(215.0f, 93.0f, 0.0f));
            EXPECT_EQ(title->buttons->GetTransform().LocalScale(), Vector3(0.85f, 0.85f, 1.0f));
            EXPECT_EQ(title->textStart->fontSize, 72);
            EXPECT_EQ(title->textSetting->fontSize, 72);
        } else {
            EXPECT_NE(title->BG->texture, title->spSwitchBG);
            EXPECT_EQ(title->buttons->GetTransform().LocalScale(), Vector3(1, 1, 1));
            EXPECT_EQ(title->textStart->fontSize, startSize);
            EXPECT_EQ(title->textSetting->fontSize, settingSize);
        }
        // Either way the start button sits on the screen's middle line, below the name.
        Rect start = title->Btn_Start->Owner().GetComponent<RectTransform>()->WorldRect();
        // The middle is x = 360 on the 720 wide portrait screen and 640 on the 1280 wide landscape
        // one. World y grows upwards, so YMax is the button's top edge: it must stay under 640 in
        // portrait and 360 in landscape, with the bottom edge still on the screen.
        EXPECT_NEAR(start.Center().x, Screen::Width() / 2.0f, 1.0f);
        EXPECT_LT(start.YMax(), Screen::Height() / 2.0f);
        EXPECT_GT(start.y, 0.0f);
        manager->DestroyAllUI();
    }
}

TEST_F(TitleFixture, StartShowsTheLoadingScreenFirstAndEntersTheGameAfterItIsDrawn) {
    UseOrientation(false);
    RecordingLevelController* level = AddLevelController();
    OpenTitle();
    TapOn(&title->Btn_Start->Owner());
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(level->enterCalls, 0);  // not before the frame has ended
    Frame();
    EXPECT_EQ(level->enterCalls, 1);
    // Noted inside EnterGame itself, so it proves that the loading screen was up at that moment
    // and not merely before or after it.
    EXPECT_TRUE(level->loadingShownAtEnter);
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
}

TEST_F(TitleFixture, StartWithoutALevelControllerTakesTheLoadingScreenAwayAgain) {
    UseOrientation(false);
    OpenTitle();
    // Capturing starts before the tap, so the message is caught whether it is logged during the
    // tap or in the frame after it.
    ScopedLogCapture log;
    TapOn(&title->Btn_Start->Owner());
    Frame();
    EXPECT_TRUE(log->Contains("[UIGameTitle] There is no level controller to enter the game"));
    EXPECT_FALSE(LoadingShown());
}

TEST_F(TitleFixture, TheSettingsPanelOfTheOrientationOpensAndLocksTheTitleButtonsUntilItCloses) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        UseOrientation(landscape);
        // Each pass adds its own controller and destroys it at the end, so the count starts at 0
        // and the world never holds two of them.
        RecordingLevelController* level = AddLevelController();
        OpenTitle();
        TapOn(&title->Btn_Setting->Owner());
        UIGameSetting* open = landscape ? title->uiGameSetting_LS : title->uiGameSetting;
        UIGameSetting* closed = landscape ? title->uiGameSetting : title->uiGameSetting_LS;
        EXPECT_TRUE(open->Owner().ActiveInHierarchy());
        EXPECT_FALSE(closed->Owner().ActiveInHierarchy());
        EXPECT_EQ(open->UIGameTitle, title);

        // Presses on the title's buttons do nothing while the panel is open, even by code.
        title->Btn_Start->Press();
        title->Btn_Setting->Press();
        // Entering the game happens a frame after the press, so without this frame a start that
        // slipped through would go unnoticed.
        Frame();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(level->enterCalls, 0);

        Layout();
        TapOn(&open->btn_Exit->Owner());
        EXPECT_FALSE(open->Owner().ActiveSelf());
        EXPECT_TRUE(title->Btn_Start->IsEnabled());
        EXPECT_TRUE(title->Btn_Setting->IsEnabled());
        // The same button that was dead a moment ago now enters the game, and the count of 1 also
        // shows that the earlier press was not kept for later.
        TapOn(&title->Btn_Start->Owner());
        Frame();
        EXPECT_EQ(level->enterCalls, 1);
        manager->DestroyAllUI();
        world.DestroyImmediate(&level->Owner());
    }
}

TEST_F(TitleFixture, TheAdvertButtonAsksForAnInterstitial) {
    UseOrientation(false);
    OpenTitle();
    // Recording begins after the title has opened, so the single event counted below belongs to
    // the tap.
    EventRecorder events;
    events.Listen(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
    ScopedLogCapture log;
    Transform* ad = title->GetTransform().Find("uiGameTitle/Btn_AD");
    ASSERT_NE(ad, nullptr);
    TapOn(&ad->Owner());
    EXPECT_EQ(events.Count(QnEventType::ADS_OPEN_INTERSTITIAL_AD), 1);
    EXPECT_TRUE(log->Contains("[AD] OnClick_PlayAD"));
}

TEST_F(TitleFixture, SelectingATitleButtonTicksOnDesktopsButNotOnPhones) {
    struct Case {
        DeviceSystem system;
        bool ticks;
    } cases[] = {{DeviceSystem::Desktop, true}, {DeviceSystem::Android, false}, {DeviceSystem::IOS, false}};
    for (auto c : cases) {
        // Built by hand because UseOrientation configures the device from fresh options and would
        // drop the system and kind chosen here.
        DeviceOptions d;
        d.orientation = "landscape";
        d.system = c.system;
        d.kind = c.system == DeviceSystem::Desktop ? PlatformKind::Desktop : PlatformKind::Phone;
        Device::Configure(d);
        Screen::SetSize(1280, 720);
        OpenTitle();
        // In landscape the title selects its start button on opening, and a tick from that would
        // be mistaken for the one under test.
        ForgetSounds();
        title->OnSelect(title->Btn_Setting);
        EXPECT_EQ(SoundAsked("Sound/select_01"), c.ticks) << int(c.system);
        // The selection moves on every system in the table; only the sound depends on the device.
        EXPECT_EQ(Quillon::Library::ButtonTool::curButton(), title->Btn_Setting);
        manager->DestroyAllUI();
    }
}

TEST_F(TitleFixture, InLandscapeTheStartButtonIsSelectedWhenTheTitleOpens) {
    UseOrientation(true);
    OpenTitle();
    EXPECT_EQ(Quillon::Library::ButtonTool::CurrentSelectedButton(), title->Btn_Start);
}

}  // namespace
