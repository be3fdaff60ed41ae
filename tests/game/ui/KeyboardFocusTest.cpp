// Keys and controllers on the shipped screens: a desktop title starts with PLAY focused and Enter
// starts the game; arrows move one step at a time and never onto a button under a panel; one focus
// ring shows at a time; Back closes the settings panel (focus returns to its button) and asks to
// quit on the title; a phone in portrait keeps no focus; under the loading screen nothing is
// focused. Also the buttons' navigation set-up of ButtonTool.
#include "UIGameTitleFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include "game/ui/ConfirmUI.h"
#include "game/ui/UIEventSystem.h"

using namespace titletest;
using Quillon::Library::ButtonTool;

namespace {

class KeyboardFixture : public TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        keeper = events->Owner().AddComponent<UIEventSystem>();
    }
    // A button of its own under the canvas, away from the title's.
    Button* MakeStandaloneButton() {
        SceneObject* o = world.CreateObject("Standalone", &canvasObject->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {40, 40};
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    // One frame with a key: the event system's navigation, then the frame (where the keeper runs).
    void Key(MoveDirection move, bool submit = false, bool cancel = false) {
        Layout();
        UiFrameInput in;
        in.move = move;
        in.submit = submit;
        events->Process(in);
        if (cancel) UIEventSystem::GoBack();
        Frame();
        Layout();
    }
    SceneObject* Selected() { return events->CurrentSelectedGameObject(); }
    std::string SelectedName() { return Selected() ? Selected()->Name() : std::string("nothing"); }
    // The buttons showing their focus ring (their "Glow").
    std::vector<std::string> Rings() {
        std::vector<std::string> out;
        for (Button* b : world.FindAll<Button>(false))
            if (b->selectedLook && b->selectedLook->ActiveInHierarchy()) out.push_back(b->Owner().Name());
        return out;
    }
    ConfirmUI* Confirm() {
        if (!manager->HasUI(UIManager::CONFIRM_UI)) return nullptr;
        auto* c = manager->LoadUI<ConfirmUI>(UIManager::CONFIRM_UI, true);
        return c && c->Owner().ActiveInHierarchy() ? c : nullptr;
    }

    UIEventSystem* keeper = nullptr;
};

}  // namespace

TEST_F(KeyboardFixture, AFreshDesktopTitleFocusesPlayAndEnterStartsTheGame) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        UseOrientation(landscape);
        RecordingLevelController* level = AddLevelController();
        OpenTitle();
        Frame();
        EXPECT_EQ(SelectedName(), "Btn_Start");
        EXPECT_EQ(Rings(), std::vector<std::string>{"Btn_Start"});
        Key(MoveDirection::None, true);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(level->enterCalls, 1);
        EXPECT_TRUE(LoadingShown());
        // Under the loading screen nothing is focused, so a second Enter starts nothing.
        EXPECT_EQ(SelectedName(), "nothing");
        Key(MoveDirection::None, true);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(level->enterCalls, 1);
        manager->DestroyAllUI();
        world.DestroyImmediate(&level->Owner());
        Frame();
    }
}

TEST_F(KeyboardFixture, ArrowsStepOnceAndBackClosesTheSettingsPanel) {
    UseOrientation(false);
    OpenTitle();
    Frame();
    ASSERT_EQ(SelectedName(), "Btn_Start");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "Btn_Setting");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "Btn_Setting") << "nothing lies below";
    Key(MoveDirection::None, true);
    ASSERT_TRUE(title->uiGameSetting->Owner().ActiveInHierarchy());
    EXPECT_EQ(SelectedName(), "btn_SoundON") << "the panel's own default";
    // The AD button lies under the panel's dimmed background: the keys can't reach it.
    for (int i = 0; i < 3; ++i) Key(MoveDirection::Up);
    EXPECT_EQ(SelectedName(), "btn_SoundON");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "btn_SoundOFF");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "btn_Lang1") << "the language in the middle of its row";
    Key(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "btn_Lang2");
    Key(MoveDirection::Right);
    EXPECT_EQ(SelectedName(), "btn_LangNext") << "the row's page arrow";
    Key(MoveDirection::Left);
    EXPECT_EQ(SelectedName(), "btn_Lang2");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "btn_HouseAds");
    Key(MoveDirection::Down);
    EXPECT_EQ(SelectedName(), "btn_Exit");
    EXPECT_EQ(Rings(), std::vector<std::string>{"btn_Exit"});
    Key(MoveDirection::None, false, true);
    EXPECT_FALSE(title->uiGameSetting->Owner().ActiveInHierarchy());
    EXPECT_EQ(SelectedName(), "Btn_Setting") << "focus comes back to the button that opened the panel";
    EXPECT_EQ(Rings(), std::vector<std::string>{"Btn_Setting"});
}

TEST_F(KeyboardFixture, BackOnTheTitleAsksToQuitAndOnlyYesQuits) {
    UseOrientation(false);
    OpenTitle();
    Frame();
    Key(MoveDirection::None, false, true);
    ConfirmUI* ask = Confirm();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(SelectedName(), "CancelButton") << "a question starts on NO";
    // Enter by reflex answers no.
    Key(MoveDirection::None, true);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_FALSE(world.QuitRequested());
    Key(MoveDirection::None, false, true);
    ASSERT_NE(Confirm(), nullptr);
    // Back on the question is "no".
    Key(MoveDirection::None, false, true);
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_FALSE(world.QuitRequested());
    EXPECT_EQ(SelectedName(), "Btn_Start");
    Key(MoveDirection::None, false, true);
    ASSERT_NE(Confirm(), nullptr);
    Key(MoveDirection::Left);
    EXPECT_EQ(SelectedName(), "ConfirmButton");
    Key(MoveDirection::None, true);
    EXPECT_TRUE(world.QuitRequested());
}

TEST_F(KeyboardFixture, BackOnTheTitleOfAPageThatCannotQuitAsksNothing) {
    UseOrientation(false);
    DeviceOptions d;
    d.orientation = "portrait";
    d.canQuit = false;  // the browser's page
    Device::Configure(d);
    OpenTitle();
    Frame();
    for (int i = 0; i < 2; ++i) {
        Key(MoveDirection::None, false, true);
        EXPECT_EQ(Confirm(), nullptr);
    }
    EXPECT_FALSE(world.QuitRequested());
    EXPECT_EQ(SelectedName(), "Btn_Start") << "the title keeps its focus";
}

TEST_F(KeyboardFixture, APhoneInPortraitKeepsNoFocusButInLandscapeItDoes) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        DeviceOptions d;
        d.kind = PlatformKind::Phone;
        d.system = DeviceSystem::Android;
        d.orientation = landscape ? "landscape" : "portrait";
        Device::Configure(d);
        Screen::SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
        OpenTitle();
        Frame();
        EXPECT_EQ(SelectedName(), landscape ? "Btn_Start" : "nothing");
        manager->DestroyAllUI();
        Frame();
    }
}

TEST_F(KeyboardFixture, AButtonHiddenWhileFocusedComesBackWithoutItsRing) {
    UseOrientation(false);
    OpenTitle();
    Frame();
    ASSERT_EQ(Rings(), std::vector<std::string>{"Btn_Start"});
    manager->HideUI("UIGameTitle");
    Frame();
    // Something else takes the event system's selection meanwhile (the hidden button hears no
    // deselect event); the title comes back afterwards.
    Button* other = MakeStandaloneButton();
    events->SetSelectedGameObject(&other->Owner());
    manager->ShowUI("UIGameTitle");
    Layout();
    std::vector<std::string> rings = Rings();
    EXPECT_EQ(std::count(rings.begin(), rings.end(), "Btn_Start"), 0);
}

TEST_F(KeyboardFixture, NavigationIsLimitedToAPanelAndRestored) {
    UseOrientation(false);
    OpenTitle();
    title->uiGameSetting->Owner().SetActive(true);
    Frame();
    ButtonTool::ChangeButtonNavigation(&title->uiGameSetting->Owner());
    for (Button* b : world.FindAll<Button>(false)) {
        const bool inPanel = b->GetTransform().IsChildOf(title->uiGameSetting->GetTransform());
        EXPECT_EQ(b->navigation.mode, inPanel ? NavigationMode::Automatic : NavigationMode::None) << b->Owner().Name();
        EXPECT_EQ(b->navigation.selectOnUp, nullptr);
    }
    EXPECT_EQ(ButtonTool::AryButton().size(), world.FindAll<Button>(false).size());
    // A captured button destroyed meanwhile is left alone when navigation comes back.
    Button* ad = world.Find("UICanvas/UIGameTitle/uiGameTitle/Btn_AD")->GetComponent<Button>();
    world.DestroyImmediate(&ad->Owner());
    ButtonTool::RevertButtonNavigation();
    for (Button* b : world.FindAll<Button>(false)) EXPECT_EQ(b->navigation.mode, NavigationMode::Automatic) << b->Owner().Name();
    // No root: every button loses navigation.
    ButtonTool::ChangeButtonNavigation(nullptr);
    for (Button* b : world.FindAll<Button>(false)) EXPECT_EQ(b->navigation.mode, NavigationMode::None);
    ButtonTool::RevertButtonNavigation();
}

TEST_F(KeyboardFixture, APressOnEmptySpaceKeepsTheLastButtonSelected) {
    UseOrientation(false);
    OpenTitle();
    Frame();
    Key(MoveDirection::Down);
    ASSERT_EQ(SelectedName(), "Btn_Setting");
    // The background picture catches nothing: a press there clears the event system's selection.
    UiFrameInput in;
    in.pointer = {{UiPointerEvent::Type::Down, {5, 640}}, {UiPointerEvent::Type::Up, {5, 640}}};
    events->Process(in);
    Frame();
    EXPECT_EQ(SelectedName(), "Btn_Setting");
    EXPECT_EQ(keeper->previousButton(), title->Btn_Setting);
}
