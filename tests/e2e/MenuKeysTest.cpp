// Keys on the menus of the shipped main scene, timed in frames: three Down taps that land in one
// frame move the focus on the title's settings panel three steps, to where three taps in three
// frames take it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "TrialPlay.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE = "UICanvas/UIGameTitle/";
const std::string SETTINGS_BUTTON = TITLE + "uiGameTitle/ButtonsHolder/buttons/Btn_Setting";

std::string Selected() {
    EventSystem* es = EventSystem::Current();
    SceneObject* o = es ? es->CurrentSelectedGameObject() : nullptr;
    return o ? o->Name() : "";
}

class MenuKeysTest : public ::testing::Test {
protected:
    MenuKeysTest() {
        dir = fs::temp_directory_path() / ("wb-menukeys-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~MenuKeysTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Opens the settings panel from the title, then taps Down three times: each tap in a frame of
    // its own, or all three in one frame. Returns the focused button after each frame that follows.
    std::vector<std::string> FocusAfterDowns(bool inOneFrame) {
        std::vector<std::string> seen;
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        d.Click(SETTINGS_BUTTON);
        d.Then([](World& w) {
            SceneObject* panel = w.Find(TITLE + "uiGameSetting");
            SceneObject* wide = w.Find(TITLE + "uiGameSetting_LS");
            return (panel && panel->ActiveInHierarchy()) || (wide && wide->ActiveInHierarchy());
        });
        d.WaitFrames(3);
        auto tap = [] {
            Input::Current()->SimulateKeyDown(KeyCode::DownArrow);
            Input::Current()->SimulateKeyUp(KeyCode::DownArrow);
        };
        for (int i = 0; i < (inOneFrame ? 1 : 3); ++i) {
            d.Then([tap, inOneFrame](World&) {
                for (int k = 0; k < (inOneFrame ? 3 : 1); ++k) tap();
                return true;
            });
            d.WaitFrames(1);
            if (!inOneFrame)
                d.Then([&seen](World&) {
                    seen.push_back(Selected());
                    return true;
                });
        }
        // The taps held over run out within three frames; a few more show that nothing else moves.
        for (int i = 0; inOneFrame && i < 6; ++i) {
            d.Then([&seen](World&) {
                seen.push_back(Selected());
                return true;
            });
            d.WaitFrames(1);
        }
        AppOptions o;
        o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        o.frames = 600;
        EXPECT_EQ(trial::RunInProcess(d, o, o.dataRoot, dir / ("save" + std::to_string(inOneFrame))), 0);
        EXPECT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        return seen;
    }

    fs::path dir;
};

TEST_F(MenuKeysTest, ThreeDownTapsInOneFrameMoveTheFocusThreeSteps) {
    const std::vector<std::string> oneByOne = FocusAfterDowns(false);
    ASSERT_EQ(oneByOne.size(), 3u);
    // Three distinct buttons: every tap was a step of its own.
    for (const std::string& name : oneByOne) EXPECT_FALSE(name.empty());
    EXPECT_NE(oneByOne[0], oneByOne[1]);
    EXPECT_NE(oneByOne[1], oneByOne[2]);
    EXPECT_NE(oneByOne[0], oneByOne[2]);

    const std::vector<std::string> together = FocusAfterDowns(true);
    ASSERT_FALSE(together.empty());
    EXPECT_EQ(together.back(), oneByOne[2]) << "three taps in one frame did not reach the third step";
    // On the way, each frame one step: the held-over taps follow the same path.
    for (size_t i = 0; i < together.size(); ++i) {
        if (together[i] == oneByOne[2]) break;
        EXPECT_TRUE(together[i] == oneByOne[0] || together[i] == oneByOne[1]) << "frame " << i << ": " << together[i];
    }
}

}  // namespace
