// The failure screen: the built percentage with one decimal in the layout of the orientation, one
// accepted press per opening, and selection without automatic default.
#include "PlayScreenFixture.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIGameOver.h"

using namespace gameuitest;

namespace {

// Drives the failure screen through its number, its buttons and its selection. Init does the work
// for each opening: it picks the layout, writes the percentage, hides the play HUD and clears the
// press guard, so the tests call it again to stand for a new opening. Taps and Back end in flow
// events, which the base fixture counts in sent.
class UIGameOverTest : public PlayScreenFixture {
protected:
    UIGameOver* Open() {
        auto* over = manager->LoadUI<UIGameOver>("UIGameOver");
        // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded
        // here and null is handed back for the caller to assert on.
        EXPECT_NE(over, nullptr);
        if (!over) return nullptr;
        over->Init();
        manager->ShowUI(over);
        return over;
    }
    // Searches only the layout of the current orientation, so a test never taps a button in the
    // hidden one. Gives null when the name isn't there.
    SceneObject* InLayout(UIGameOver* over, const std::string& name) {
        SceneObject* layout = Device::IsLandscape() ? over->UI_NS : over->UI_Mobile;
        Transform* t = layout->GetTransform().Find(name);
        return t ? &t->Owner() : nullptr;
    }
};

}  // namespace

TEST(UIGameOverFormat, OneDecimalOfTheFractionTimesAHundred) {
    struct Case {
        float fraction;
        const char* text;
    };
    // The value is rounded, not cut: 0.9996 is 99.96 and shows as 100.0%, while 0.0004 is 0.04 and
    // shows as 0.0%. NAN, which 0 / 0 would give, has to read as 0.0% too.
    const Case cases[] = {{0.4567f, "45.7%"}, {2.0f / 3, "66.7%"}, {0.0f, "0.0%"},  {1.0f, "100.0%"},
                          {0.0004f, "0.0%"},  {0.9996f, "100.0%"}, {NAN, "0.0%"}, {0.125f, "12.5%"}};
    for (const Case& c : cases) EXPECT_EQ(UIGameOver::FormatProgress(c.fraction), c.text) << c.fraction;
}

TEST_F(UIGameOverTest, InitWritesThePercentageToTheLabelOfTheOrientationOnly) {
    struct Case {
        bool landscape;
        int built, total;
        const char* text;
    };
    // The last case has blocks built but a total of 0, which must give 0.0% and not the result of
    // a division by zero.
    const Case cases[] = {{false, 2, 3, "66.7%"}, {true, 2, 3, "66.7%"}, {false, 0, 3, "0.0%"},
                          {true, 457, 1000, "45.7%"}, {false, 5, 0, "0.0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.landscape ? "landscape " : "portrait ") + c.text);
        Orient(c.landscape);
        // Drops the screen of the previous case so that each one starts from a freshly loaded
        // copy.
        manager->DestroyAllUI();
        level->built = c.built;
        level->total = c.total;
        auto* over = manager->LoadUI<UIGameOver>("UIGameOver");
        ASSERT_NE(over, nullptr);
        ASSERT_NE(over->textLevelProgress, nullptr);
        ASSERT_NE(over->textLevelProgress_NS, nullptr);
        // A mark Init would never write, so a label that still shows it was not touched.
        over->textLevelProgress->SetText("-");
        over->textLevelProgress_NS->SetText("-");
        over->Init();
        QuillonText* written = c.landscape ? over->textLevelProgress_NS : over->textLevelProgress;
        QuillonText* other = c.landscape ? over->textLevelProgress : over->textLevelProgress_NS;
        EXPECT_EQ(written->GetText(), c.text);
        EXPECT_EQ(other->GetText(), "-") << "the hidden layout's label is left alone";
        EXPECT_EQ(over->UI_NS->ActiveSelf(), c.landscape);
        EXPECT_EQ(over->UI_Mobile->ActiveSelf(), !c.landscape);
    }
}

TEST_F(UIGameOverTest, InitHidesThePlayHud) {
    // The HUD has to be showing beforehand, or finding it inactive at the end would prove nothing.
    BaseUI* hud = manager->LoadUI("UIGamePlay", false);
    ASSERT_NE(hud, nullptr);
    manager->ShowUI(hud);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(hud->Owner().ActiveSelf());
}

TEST_F(UIGameOverTest, RetryThenHomeSendsOnlyRestartUntilTheNextOpening) {
    UIGameOver* over = Open();
    ASSERT_NE(over, nullptr);
    SceneObject* retry = InLayout(over, "RetryButton");
    SceneObject* home = InLayout(over, "HomeButton");
    ASSERT_NE(retry, nullptr);
    ASSERT_NE(home, nullptr);
    ForgetSounds();
    TapOn(retry);
    // The tap on RETRY has already set the guard, so this one must send nothing.
    TapOn(home);
    EXPECT_EQ(sent[QnEventType::RESTART], 1);
    EXPECT_EQ(sent[QnEventType::TITLE_MENU], 0);
    EXPECT_TRUE(SoundAsked("Sound/press_01"));
    // About 6.7 seconds at 30 frames a second.
    Frames(200);  // no timer: the guard holds however long the screen stays
    TapOn(retry);
    EXPECT_EQ(sent[QnEventType::RESTART], 1);
    // Init alone lifts the guard; the screen does not have to be hidden and shown again.
    over->Init();
    TapOn(home);
    EXPECT_EQ(sent[QnEventType::TITLE_MENU], 1);
    // Back (Escape) is the default button, RETRY, under the same guard.
    over->Init();
    EXPECT_TRUE(over->OnBack());
    // The second Back still reports that it was handled, but the guard stops its event: RESTART
    // goes from 1 to 2 and not to 3.
    EXPECT_TRUE(over->OnBack());
    EXPECT_EQ(sent[QnEventType::RESTART], 2);
    EXPECT_EQ(sent[QnEventType::TITLE_MENU], 1);
}

TEST_F(UIGameOverTest, SelectionSoundsAwayFromPhonesAndNothingIsSelectedByOpening) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        Orient(true);
        // Has to follow Orient, which configures the device afresh and would drop the phone
        // setting. OnPhone itself keeps the orientation.
        if (phone) OnPhone();
        manager->DestroyAllUI();
        UIGameOver* over = Open();
        ASSERT_NE(over, nullptr);
        ASSERT_NE(over->DefaultButton, nullptr);
        EXPECT_EQ(ButtonTool::CurrentSelectedButton(), nullptr) << "landscape opening selects nothing";
        ForgetSounds();
        over->DefaultSelect();
        EXPECT_EQ(ButtonTool::curButton(), over->DefaultButton);
        auto* home = InLayout(over, "HomeButton")->GetComponent<engine::Button>();
        // Cleared again so that only the sound of OnSelect counts, not one from DefaultSelect.
        ForgetSounds();
        over->OnSelect(home);
        EXPECT_EQ(ButtonTool::curButton(), home);
        EXPECT_EQ(SoundAsked("Sound/select_01"), !phone);
    }
}

TEST_F(UIGameOverTest, DefaultSelectLeavesAnInactiveDefaultButtonAlone) {
    UIGameOver* over = Open();
    ASSERT_NE(over, nullptr);
    auto* retry = InLayout(over, "RetryButton")->GetComponent<engine::Button>();
    ButtonTool::Select(retry);
    over->DefaultButton->Owner().SetActive(false);
    // With its button inactive, this must neither move the selection nor clear it.
    over->DefaultSelect();
    EXPECT_EQ(ButtonTool::curButton(), retry);
}
