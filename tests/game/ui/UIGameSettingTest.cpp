// The settings panel: caption colours for every focus and sound state, the volume events, and the
// save check when it closes.
#include "UIGameTitleFixture.h"

#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "engine/platform/StoredSettings.h"
#include "game/ui/ButtonTool.h"

#include <filesystem>

using namespace titletest;
using Quillon::Library::ButtonTool;
using Quillon::Library::GamePlaySaveData;
using Quillon::Library::GameSetting;
using Sound = Quillon::Library::GameSetting::SoundState;

namespace {

// Drives the real settings panel, opened by a tap on the title's settings button, and checks its
// captions, the events it sends and what lands in storage. SetUp points the stored settings at an
// emptied directory named after the process id and switches the sound on before the title opens,
// then keeps the portrait panel in `panel`. The sound state and the current settings are shared by
// the whole process, so TearDown unhooks the storage before destroying it and puts the sound back
// on.
class SettingFixture : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("wb-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        settings = std::make_unique<StoredSettings>(dir.string());
        StoredSettings::SetCurrent(settings.get());
        GamePlaySaveData::ResetForTests();
        GameSetting::Instance()->soundState = Sound::ON;
        UseOrientation(false);
        OpenTitle();
        TapOn(&title->Btn_Setting->Owner());
        panel = title->uiGameSetting;
        Frame();
        Layout();
    }
    void TearDown() override {
        StoredSettings::SetCurrent(nullptr);
        settings.reset();
        std::filesystem::remove_all(dir);
        GameSetting::Instance()->soundState = Sound::ON;
        TitleFixture::TearDown();
    }
    Color Caption(Button* b) { return b->GetTransform().Find("Text")->Owner().GetComponent<Text>()->color; }

    std::filesystem::path dir;
    std::unique_ptr<StoredSettings> settings;
    UIGameSetting* panel = nullptr;
};

TEST_F(SettingFixture, CaptionsShowTheFocusedButtonAndTheSoundStateInForce) {
    const Color white = Color::White(), focus = panel->textColor, state = panel->textColorSelected;
    // Not white, so a row that expects a white exit caption fails if UpdateColor leaves that
    // caption alone.
    const Color mark{0.1f, 0.2f, 0.3f, 1.0f};  // what the exit caption had before
    Button* on = panel->btn_SoundON;
    Button* off = panel->btn_SoundOFF;
    Button* exit = panel->btn_Exit;
    // The focused caption takes textColor, even on the button of the state in force. An unfocused
    // sound button that matches the state takes textColorSelected, and the rest are white. With
    // the on button focused and the sound on, the state colour therefore shows nowhere; with the
    // sound off, it shows on the off button.
    struct Case {
        const char* name;
        Button* focused;
        Sound sound;
        Color on, off, exit;
    } cases[] = {
        {"on focused, sound on", on, Sound::ON, focus, white, white},
        {"on focused, sound off", on, Sound::OFF, focus, state, white},
        {"off focused, sound on", off, Sound::ON, state, focus, white},
        {"off focused, sound off", off, Sound::OFF, white, focus, white},
        {"exit focused, sound on", exit, Sound::ON, state, white, focus},
        {"exit focused, sound off", exit, Sound::OFF, white, state, focus},
        {"title button focused, sound on", title->Btn_Start, Sound::ON, state, white, white},
        {"title button focused, sound off", title->Btn_Start, Sound::OFF, white, state, white},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameSetting::Instance()->soundState = c.sound;
        exit->GetTransform().Find("Text")->Owner().GetComponent<Text>()->color = mark;
        ButtonTool::Select(c.focused);
        panel->UpdateColor();
        EXPECT_EQ(Caption(on), c.on);
        EXPECT_EQ(Caption(off), c.off);
        EXPECT_EQ(Caption(exit), c.exit);
    }
    // The focus leaving for nothing repaints the captions by the next frame.
    GameSetting::Instance()->soundState = Sound::ON;
    ButtonTool::Select(exit);
    panel->UpdateColor();
    ASSERT_EQ(Caption(exit), focus);
    // UpdateColor is not called by hand from here on: the panel has to notice the lost focus
    // during the frame. With the sound on, the exit caption drops to white and the on caption
    // keeps the state colour.
    EventSystem::Current()->SetSelectedGameObject(nullptr);
    Frame();
    EXPECT_EQ(Caption(exit), white);
    EXPECT_EQ(Caption(on), state);
}

TEST_F(SettingFixture, TheSoundButtonsSendBothVolumesAndSetTheState) {
    // Listening starts once the panel is open, so events sent while opening it are not counted.
    EventRecorder events;
    events.Listen(QnEventType::MUSIC_CHANGED);
    events.Listen(QnEventType::SOUND_CHANGED);
    // The off button pressed by pointer: it takes the focus and then switches the sound off.
    TapOn(&panel->btn_SoundOFF->Owner());
    ASSERT_EQ(events.heard.size(), 2u);
    EXPECT_EQ(events.heard[0], std::make_pair(QnEventType::MUSIC_CHANGED, 0.0f));
    EXPECT_EQ(events.heard[1], std::make_pair(QnEventType::SOUND_CHANGED, 0.0f));
    EXPECT_EQ(GameSetting::Instance()->soundState, Sound::OFF);
    // The tap left the focus on the off button, so it shows the focus colour, not the state
    // colour, although the sound is now off.
    EXPECT_EQ(Caption(panel->btn_SoundOFF), panel->textColor);
    EXPECT_EQ(Caption(panel->btn_SoundON), Color::White());

    // Twice on: the same two events twice, always with 1.0.
    events.heard.clear();
    panel->OnChangeSoundVolume(true);
    panel->OnChangeSoundVolume(true);
    ASSERT_EQ(events.heard.size(), 4u);
    // Music comes before sound in each call, so indices 0 and 2 are music and 1 and 3 are sound.
    // The second call repeats both events although the state is already on.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events.heard[i].first, i % 2 == 0 ? QnEventType::MUSIC_CHANGED : QnEventType::SOUND_CHANGED);
        EXPECT_EQ(events.heard[i].second, 1.0f);
    }
    EXPECT_EQ(GameSetting::Instance()->soundState, Sound::ON);
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
}

TEST_F(SettingFixture, ClosingSavesOnceASecondAndReenablesTheTitle) {
    panel->OnChangeSoundVolume(false);
    Frame(1.5);  // past the first second of the run
    TapOn(&panel->btn_Exit->Owner());
    EXPECT_FALSE(panel->Owner().ActiveSelf());
    EXPECT_TRUE(title->Btn_Start->IsEnabled());
    EXPECT_TRUE(title->Btn_Setting->IsEnabled());
    // Cleared means the close wrote the data at once and left nothing pending.
    EXPECT_FALSE(GamePlaySaveData::neededSave);
    // What was written: the sound switched off, read back from storage.
    StoredSettings reread(dir.string());
    EXPECT_NE(reread.GetString(Quillon::Library::PlayerPrefsForJsonData::SlotKey(0), "").find(
                  R"({"key":"soundState","value":0})"),
              std::string::npos);

    // A second close within the second only marks that a save is needed.
    TapOn(&title->Btn_Setting->Owner());
    // Keeps the second close well inside the one-second limit that the first close started, so it
    // has to leave the flag set.
    Frame(0.1);
    Layout();
    TapOn(&panel->btn_Exit->Owner());
    EXPECT_TRUE(GamePlaySaveData::neededSave);
}

TEST_F(SettingFixture, TheHouseAdsSwitchSaysItsStateAndIsSavedWithTheSettings) {
    ASSERT_NE(panel->btn_HouseAds, nullptr);
    // Looks the caption up at each call, so the checks before and after the tap both read the text
    // of that moment.
    auto words = [&] { return panel->btn_HouseAds->GetTransform().Find("Text")->Owner().GetComponent<Text>()->GetText(); };
    EXPECT_EQ(words(), "ADS: ON");
    TapOn(&panel->btn_HouseAds->Owner());
    EXPECT_FALSE(GameSetting::Instance()->houseAds);
    EXPECT_EQ(words(), "ADS: OFF");
    // As in the closing test, the run must be past its first second, or the close would only mark
    // the save as needed.
    Frame(1.5);
    TapOn(&panel->btn_Exit->Owner());
    StoredSettings reread(dir.string());
    EXPECT_NE(reread.GetString(Quillon::Library::PlayerPrefsForJsonData::SlotKey(0), "").find(
                  R"({"key":"houseAds","value":0})"),
              std::string::npos);
    // Read back; and a save from before the switch existed has them on.
    GameSetting::Instance()->houseAds = true;
    GameSetting::Instance()->GetData();
    EXPECT_FALSE(GameSetting::Instance()->houseAds);
    // Dropping the stored integers imitates a save without the houseAds key. The value in memory
    // is false at this point, so the true that follows is the default, and it also leaves the
    // shared setting on.
    Quillon::Library::PlayerPrefsForJsonData::PlayerPrefsData.listInt.clear();
    GameSetting::Instance()->GetData();
    EXPECT_TRUE(GameSetting::Instance()->houseAds);
}

TEST_F(SettingFixture, OnAPhoneMovingTheFocusRecoloursWithoutASound) {
    DeviceOptions d;
    d.system = DeviceSystem::Android;
    d.kind = PlatformKind::Phone;
    Device::Configure(d);
    // SoundAsked looks a name up among the clips requested so far, so a tick from opening the
    // panel would spoil the check below.
    ForgetSounds();
    panel->OnSelect(panel->btn_Exit);
    EXPECT_EQ(Caption(panel->btn_Exit), panel->textColor);
    EXPECT_FALSE(SoundAsked("Sound/select_01"));
    // Back to the default device: the same kind of call now does ask for the tick, which shows
    // that the phone setting was what kept it silent.
    Device::Configure({});
    panel->OnSelect(panel->btn_SoundON);
    EXPECT_EQ(Caption(panel->btn_SoundON), panel->textColor);
    EXPECT_TRUE(SoundAsked("Sound/select_01"));
}

TEST_F(SettingFixture, ThePanelOpensWithCaptionsForTheStoredSoundState) {
    // A run that read "sound off" from the save: the first opening already shows it.
    manager->DestroyAllUI();
    GameSetting::Instance()->soundState = Sound::OFF;
    OpenTitle();
    TapOn(&title->Btn_Setting->Owner());
    Frame();
    UIGameSetting* fresh = title->uiGameSetting;
    EXPECT_EQ(Caption(fresh->btn_SoundOFF), fresh->textColorSelected);
    EXPECT_EQ(Caption(fresh->btn_SoundON), Color::White());
}

}  // namespace
