// The developer overlay's toggle, play-time counter and scaled button style.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "game/core/EventManager.h"
#include "game/ui/UIDev.h"
#include "support/GameSettingsScope.h"

using namespace engine;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

namespace {
// The dev panel reads the game through static sources the tests point at stand-ins.
class UIDevTest : public flowtest::GameSettingsTest {};

// A world with keyboard input that comes only from the test: real devices are off, so a key held
// on the machine can't disturb the result.
struct DevScene {
    DevScene() {
        world.MakeCurrent();
        InputOptions o;
        o.useDevices = false;
        input = std::make_unique<Input>(o);
        world.AddSystem(input.get());
    }
    // The world was given a bare pointer to the input, so it must forget it before the input is
    // destroyed.
    ~DevScene() { world.RemoveSystem(input.get()); }
    // One step sees the key go down and a second sees it released; without the release the next
    // call would not be a new press.
    void PressF2() {
        input->SimulateKeyDown(KeyCode::F2);
        world.Step(0.1);
        input->SimulateKeyUp(KeyCode::F2);
        world.Step(0.1);
    }
    World world;
    // Declared after the world, so it is destroyed before it.
    std::unique_ptr<Input> input;
};
}  // namespace

TEST_F(UIDevTest, StartsInactiveAndToggledByF2OnlyWhileActive) {
    DevScene s;
    UIDev* dev = s.world.CreateObject("Dev")->AddComponent<UIDev>();
    EXPECT_FALSE(dev->Owner().ActiveSelf());
    // The object is inactive, so the key must go unheard.
    s.PressF2();
    EXPECT_FALSE(dev->show);
    dev->Owner().SetActive(true);
    s.PressF2();
    EXPECT_TRUE(dev->show);
    // Switches the panel just as F2 does: it was open, so this closes it.
    dev->OnOpenDevUI();
    EXPECT_FALSE(dev->show);
    dev->Owner().SetActive(false);
}

TEST_F(UIDevTest, PlayTimeRunsBetweenStartAndEnd) {
    DevScene s;
    UIDev* dev = s.world.CreateObject("Dev")->AddComponent<UIDev>();
    dev->Owner().SetActive(true);
    EventManager::Notify(QnEventType::GAMETIME_START);
    // Ten steps of 0.1 s add up to 1 s, compared with a tolerance because the sum of floats is not
    // exact.
    for (int i = 0; i < 10; ++i) s.world.Step(0.1);
    EXPECT_NEAR(dev->gametime, 1.0f, 1e-3f);
    EventManager::Notify(QnEventType::GAMETIME_END);
    for (int i = 0; i < 5; ++i) s.world.Step(0.1);
    EXPECT_NEAR(dev->gametime, 1.0f, 1e-3f);  // frozen
    EventManager::Notify(QnEventType::GAMETIME_START);
    // The start event itself resets the counter, before another step has run.
    EXPECT_FLOAT_EQ(dev->gametime, 0.0f);
    s.world.Step(0.1);
    EXPECT_NEAR(dev->gametime, 0.1f, 1e-3f);
    dev->Owner().SetActive(false);
    EventManager::Notify(QnEventType::GAMETIME_END);  // no longer listening
    // The flag is still set from the last start, which shows that the end event did not reach the
    // inactive panel.
    EXPECT_TRUE(dev->gametimeStart);
}

TEST_F(UIDevTest, ButtonStyleScalesWithTheScreenWidth) {
    DevScene s;
    // Set before the component is added, since the sizes are checked without a frame in between.
    // 1440 is twice the usual 720, so the scale is 2.
    Screen::SetSize(1440, 2560);
    UIDev* dev = s.world.CreateObject("Dev")->AddComponent<UIDev>();
    EXPECT_FLOAT_EQ(dev->scale, 2.0f);
    EXPECT_FLOAT_EQ(dev->buttonWidth, 300.0f);
    EXPECT_FLOAT_EQ(dev->buttonHeight, 100.0f);
    EXPECT_EQ(dev->fontSize, 40);
    UIDev::levelPlayingSource = [] { return true; };
    dev->OnGui();
    ASSERT_NE(dev->style, nullptr);
    EXPECT_EQ(dev->style->name, "Button");
    EXPECT_EQ(dev->style->fontSize, 40);
    EXPECT_EQ(dev->style->normalTextColor, Color::White());
    // The screen size is static and outlives this test, so the usual one is put back.
    Screen::SetSize(720, 1280);
}

TEST_F(UIDevTest, ThePickerPlaysALevelWithinTheCountAndTheSwitchReachesTheGame) {
    DevScene s;
    UIDev* dev = s.world.CreateObject("Dev")->AddComponent<UIDev>();
    std::vector<int> played;
    bool build = false;
    UIDev::levelCountSource = [] { return 12; };
    UIDev::playLevelSink = [&](int index) {
        played.push_back(index);
        return true;
    };
    UIDev::devBuildSource = [&] { return build; };
    UIDev::devBuildSink = [&](bool on) { build = on; };
    // Picks count from 1 and the game's index from 0: 1 gives 0, 5 gives 4, 40 is held to 12 and
    // gives 11, and -3 is held to 1 and gives 0.
    for (int pick : {1, 5, 40, -3}) {
        dev->pickLevel = pick;
        EXPECT_TRUE(dev->PlayPickedLevel());
    }
    EXPECT_EQ(played, (std::vector<int>{0, 4, 11, 0})) << "picks outside the levels are held to the first and last";
    dev->SetDevBuild(true);
    EXPECT_TRUE(build);
    EXPECT_TRUE(dev->DevBuild());
    dev->SetDevBuild(false);
    EXPECT_FALSE(dev->DevBuild());
    // Without levels (the tables not read) the picker plays nothing.
    UIDev::levelCountSource = [] { return 0; };
    EXPECT_FALSE(dev->PlayPickedLevel());
    // Still the four plays from before, so the sink was not called with a count of 0.
    EXPECT_EQ(played.size(), 4u);
}
