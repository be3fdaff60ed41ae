// The clear screen: next level and restart share a two-second press guard on game time, one
// layout per orientation, and selection sounds only away from phones.
#include "PlayScreenFixture.h"

#include "engine/ui/Button.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/UIGameClear.h"

using namespace gameuitest;

namespace {

// Opens the clear screen from its asset and presses its buttons in whichever layout the current
// orientation selects. Next level and restart go through one guard in the screen, so the order of
// presses matters: the first one sends its event and the others are dropped until two seconds of
// game time have passed or Init runs again. The count of sent events shows which presses got
// through, and the selection tests check that moving the focus sends none.
class UIGameClearTest : public PlayScreenFixture {
protected:
    // Init comes before showing and also clears the press guard, so each Open starts with a screen
    // that accepts a press. EXPECT is used with an explicit return because the ASSERT macros work
    // only in functions returning void.
    UIGameClear* Open() {
        auto* clear = manager->LoadUI<UIGameClear>("UIGameClear");
        EXPECT_NE(clear, nullptr);
        if (!clear) return nullptr;
        clear->Init();
        manager->ShowUI(clear);
        return clear;
    }
    // The layout is chosen anew at each call, so the orientation must be set before a button is
    // looked up. Inside this class the name hides the Layout without arguments.
    SceneObject* Layout(UIGameClear* clear) { return Device::IsLandscape() ? clear->UI_NS : clear->UI_Mobile; }
    SceneObject* Next(UIGameClear* clear) { return Find(Layout(clear), "NextButton"); }
    SceneObject* RestartButton(UIGameClear* clear) { return Find(Layout(clear), "RestartButton"); }
    // The path is relative to the given object, which must not be null; a path that leads nowhere
    // gives null.
    SceneObject* Find(SceneObject* o, const std::string& path) {
        Transform* t = o->GetTransform().Find(path);
        return t ? &t->Owner() : nullptr;
    }
};

}  // namespace

TEST_F(UIGameClearTest, QuickPressesSendOneEventAndTheGuardLastsTwoSecondsOfGameTime) {
    UIGameClear* clear = Open();
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(Next(clear), nullptr);
    ASSERT_NE(RestartButton(clear), nullptr);
    ForgetSounds();
    TapOn(Next(clear));
    TapOn(Next(clear));
    TapOn(RestartButton(clear));
    EXPECT_EQ(sent[QnEventType::NEXT_LEVEL], 1);
    EXPECT_EQ(sent[QnEventType::RESTART], 0) << "restart shares the guard";
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
    // An interstitial stopping time stops the guard with it.
    engine::Time::SetTimeScale(0.0f);
    Frames(100);
    // Called directly and not by a tap, which shows that the guard sits in the method itself. With
    // time scale 0 the 100 frames have added nothing to the two seconds.
    clear->Restart();
    EXPECT_EQ(sent[QnEventType::RESTART], 0);
    engine::Time::SetTimeScale(1.0f);
    // These frames together have to last just over two seconds of game time, so the number depends
    // on the frame length of the fixture.
    Frames(61);
    TapOn(RestartButton(clear));
    EXPECT_EQ(sent[QnEventType::RESTART], 1) << "after two seconds a press counts again";
    // Opening the screen again clears the guard at once.
    clear->Init();
    clear->ToNextLevel();
    EXPECT_EQ(sent[QnEventType::NEXT_LEVEL], 2);
}

TEST_F(UIGameClearTest, OnlyTheLayoutOfTheOrientationIsActive) {
    // The third round goes back to portrait, so a layout that was switched on for landscape must
    // also be switched off again.
    for (bool landscape : {false, true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        Orient(landscape);
        UIGameClear* clear = Open();  // the same screen, opened again
        ASSERT_NE(clear, nullptr);
        ASSERT_NE(clear->UI_Mobile, nullptr);
        ASSERT_NE(clear->UI_NS, nullptr);
        EXPECT_EQ(clear->UI_NS->ActiveSelf(), landscape);
        EXPECT_EQ(clear->UI_Mobile->ActiveSelf(), !landscape);
        EXPECT_EQ(ButtonTool::CurrentSelectedButton(), nullptr) << "opening selects nothing by itself";
        manager->HideUI(clear);
    }
}

TEST_F(UIGameClearTest, SelectingAButtonSoundsOnlyAwayFromPhones) {
    struct Case {
        bool phone;
        bool sound;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.phone ? "phone" : "desktop");
        Orient(true);
        if (c.phone) OnPhone();
        UIGameClear* clear = Open();
        ASSERT_NE(clear, nullptr);
        auto* next = Next(clear)->GetComponent<engine::Button>();
        ForgetSounds();
        clear->OnSelect(next);
        EXPECT_EQ(SoundAsked("Sound/select_01"), c.sound);
        // The focus moves on both kinds of device; only the sound differs.
        EXPECT_EQ(ButtonTool::curButton(), next);
        EXPECT_EQ(sent[QnEventType::NEXT_LEVEL], 0) << "selecting is not pressing";
    }
}
