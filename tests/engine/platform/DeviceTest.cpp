/*
 * Checks the process-wide Device state by setting it through one call and reading it back through
 * another. Screen supplies the size behind the orientation, and a stepped World supplies the frame
 * and time stored with a vibration. The last test builds PlatformServices on a folder of its own
 * and reads that folder again after the services are gone. Because Device and Screen outlive a
 * test, settings and records are reset around the checks.
 */
#include <gtest/gtest.h>

#include "engine/core/BuildInfo.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(DeviceTest, OrientationFollowsTheOptionOrTheScreenShape) {
    struct Case {
        const char* option;
        int w, h;
        bool landscape;
    } cases[] = {
        {"", 720, 1280, false}, {"", 1280, 720, true}, {"", 800, 800, false},
        {"landscape", 720, 1280, true}, {"portrait", 1280, 720, false},
    };
    for (const Case& c : cases) {
        // A named option wins over the size, while an empty one compares the sides: 1280x720 is
        // landscape, and the square 800x800 counts as portrait.
        Device::Configure({c.option, false});
        Screen::SetSize(c.w, c.h);
        EXPECT_EQ(Device::IsLandscape(), c.landscape) << c.option << " " << c.w << "x" << c.h;
        EXPECT_EQ(Device::ScreenWidth(), c.w);
    }
    Device::Configure({});
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Device::Kind(), PlatformKind::Desktop);
    EXPECT_FALSE(Device::IsMobile());
    EXPECT_EQ(Device::Version(), BuildInfo::VERSION);
    EXPECT_EQ(Device::Identifier(), BuildInfo::IDENTIFIER);
}

TEST(DeviceTest, UrlsAndVibrationsAreRecordedAndFrameRateReachesTheClock) {
    World world;
    Device::ClearRecords();
    Device::Configure({"", false});
    Device::OpenURL("https://store.example/details?id=com.quillon.wirebuild");
    ASSERT_EQ(Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Device::OpenedUrls()[0], "https://store.example/details?id=com.quillon.wirebuild");
    // One step of 0.5 s comes before the vibration so that its record has a frame and time other
    // than zero.
    world.Step(0.5);
    Device::Vibrate(10);
    ASSERT_EQ(Device::Vibrations().size(), 1u);
    EXPECT_EQ(Device::Vibrations()[0].milliseconds, 10);
    EXPECT_EQ(Device::Vibrations()[0].frame, 1);
    EXPECT_DOUBLE_EQ(Device::Vibrations()[0].realtime, 0.5);

    Device::SetTargetFrameRate(30);
    Device::SetVSyncCount(1);
    EXPECT_EQ(world.GetClock().targetFrameRate, 30);
    EXPECT_EQ(world.GetClock().vSyncCount, 1);
    EXPECT_EQ(Device::TargetFrameRate(), 30);
    Device::ClearRecords();
}

TEST(DeviceTest, PlatformServiceInstallsTheStoreAndSavesWhatWasLeftAtExit) {
    const std::string dir = ::testing::TempDir() + "wb-platform-service";
    std::filesystem::remove_all(dir);
    {
        PlatformOptions o;
        o.saveDir = dir;
        PlatformServices p(o);
        EXPECT_EQ(&StoredSettings::Current(), &p.Settings());
        // Destroying the services at the end of this scope must write the value out. The later
        // read passes 1 as its default, so getting 0 proves that it came from disk.
        StoredSettings::Current().SetInt("soundState", 0);  // changed, never saved by the caller
    }
    EXPECT_NE(&StoredSettings::Current(), nullptr);
    StoredSettings again(dir);
    EXPECT_EQ(again.GetInt("soundState", 1), 0);
    std::filesystem::remove_all(dir);
}
