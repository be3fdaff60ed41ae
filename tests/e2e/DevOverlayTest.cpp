// The developer overlay of the shipped main scene: off without --dev (F2 does nothing); with --dev
// it is active but hidden until F2, then its window is drawn over the title; the level picker plays
// the chosen level straight from the title, and its switch builds the blocks by itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/render/Renderer.h"
#include "game/flow/GamePlayBase.h"
#include "game/gameplay/GamePlay.h"
#include "game/ui/UIDev.h"
#include "TrialPlay.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

class DevOverlayTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    DevOverlayTest() : dir(runfiles::HeadlessFolder("wb-dev")) {}
    ~DevOverlayTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int Run(Driver& driver, bool dev) {
        AppOptions o;
        o.frames = 3000;
        o.dev = dev;
        return trial::RunInProcess(driver, o, fs::path(WIREBUILD_SOURCE_DIR) / "assets", dir / "save");
    }
    static UIDev* Overlay(World& w) {
        auto all = w.FindAll<UIDev>(true);
        return all.empty() ? nullptr : all.front();
    }
    static void TapF2(Driver& d) {
        d.Then([](World&) {
            Input::Current()->SimulateKeyDown(KeyCode::F2);
            return true;
        });
        d.Then([](World&) {
            Input::Current()->SimulateKeyUp(KeyCode::F2);
            return true;
        });
        d.WaitFrames(2);
    }
    // The brightness of the picture just drawn at a spot (top-left origin), 0..1.
    static float Brightness(int x, int y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        if (!Renderer::Current() || !Renderer::Current()->ReadPixels(px, w, h) || x >= w || y >= h) return -1;
        const uint8_t* p = &px[(size_t(y) * w + x) * 4];
        return (p[0] + p[1] + p[2]) / (3.0f * 255.0f);
    }

    fs::path dir;
};

}  // namespace

TEST_F(DevOverlayTest, WithoutTheFlagTheOverlayStaysOffAndF2DoesNothing) {
    Driver d;
    bool inScene = false, active = true, shown = true;
    d.WaitForState("MENU");
    TapF2(d);
    d.Then([&](World& w) {
        UIDev* dev = Overlay(w);
        inScene = dev != nullptr;
        active = dev && dev->Owner().ActiveInHierarchy();
        shown = dev && dev->show;
        return true;
    });
    ASSERT_EQ(Run(d, false), 0);
    ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
    EXPECT_TRUE(inScene) << "the main scene carries the overlay";
    EXPECT_FALSE(active);
    EXPECT_FALSE(shown);
}

TEST_F(DevOverlayTest, F2ShowsItsWindowAndThePickerPlaysTheChosenLevel) {
    Driver d;
    bool activeHidden = false, shown = false;
    float before = -1, after = -1;
    int levelIndex = -1;
    d.WaitForState("MENU");
    d.WaitFrames(2);
    d.Then([&](World& w) {
        UIDev* dev = Overlay(w);
        activeHidden = dev && dev->Owner().ActiveInHierarchy() && !dev->show;
        // The window's corner over the title's sky: bright before, the dark window after.
        before = Brightness(30, 40);
        return true;
    });
    TapF2(d);
    // A window that sizes itself to its contents is measured in its first frame, drawn from the next.
    d.WaitFrames(3);
    d.Then([&](World& w) {
        shown = Overlay(w)->show;
        after = Brightness(30, 40);
        return true;
    });
    // The picker: the third level, straight from the title, with the blocks building themselves.
    d.Then([](World& w) {
        UIDev* dev = Overlay(w);
        dev->SetDevBuild(true);
        dev->pickLevel = 3;
        return dev->PlayPickedLevel();
    });
    d.WaitForState("TAP_TO_START");
    d.Then([&](World&) {
        levelIndex = Quillon::Library::GamePlayBase::Current()->levelIndex;
        return true;
    });
    ASSERT_EQ(Run(d, true), 0);
    ASSERT_TRUE(d.Finished()) << "stopped at step " << d.next;
    EXPECT_TRUE(activeHidden) << "--dev activates the overlay; it waits for F2";
    EXPECT_TRUE(shown);
    EXPECT_GT(before, 0.5f);
    EXPECT_LT(after, 0.35f) << "the overlay's window is drawn over the title";
    EXPECT_EQ(levelIndex, 2);
    EXPECT_TRUE(GamePlay::devBuild);
}
