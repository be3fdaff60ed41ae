/*
 * Checks the path from player roles to real input: axis names, the button codes of each player's
 * pad, and the adaptor that reads them. It also covers the platform helpers for vibration, the
 * store page, asset paths and frame rate. Input is simulated on a pad and becomes readable after a
 * world step. Device settings and records are shared by all tests in the process, so the tests
 * that change the settings put the defaults back.
 */
#include <gtest/gtest.h>

#include "engine/core/BuildInfo.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "game/library/AxisName.h"
#include "game/library/InputAdaptor.h"
#include "game/library/JoystickInput.h"
#include "game/library/NintendoSwitchCore.h"
#include "game/library/PlatformUtility.h"

using namespace Quillon::Library;
using engine::KeyCode;

namespace {

// A world with a synthetic input service and one pad plugged in.
struct Rig {
    engine::World world;
    // Real devices are switched off, so a pad attached to the test machine can't change the
    // results.
    engine::Input input{[] {
        engine::InputOptions o;
        o.useDevices = false;
        return o;
    }()};
    int pad = 0;
    Rig() {
        world.AddSystem(&input);
        pad = input.SimulatePadConnect();
        // One step lets the input service take in the new pad before a test asks for it.
        world.Step(0.02);
    }
    // The input member is destroyed before the world, so it is taken out first and the world never
    // holds a dead pointer.
    ~Rig() { world.RemoveSystem(&input); }
    void Frame() { world.Step(0.02); }
};

}  // namespace

// Indices count from 0 and names from 1, so index 3 gives "Vertical 4". SINGLE_INDEX drops the
// number, and an index or axis out of range gives an empty name.
TEST(AxisNameTest, PerPlayerAndSinglePlayerNames) {
    struct Case {
        AxisType axis;
        int index;
        const char* name;
    } cases[] = {
        {AxisType::HORIZONTAL, 0, "Horizontal 1"}, {AxisType::HORIZONTAL, 1, "Horizontal 2"},
        {AxisType::VERTICAL, 3, "Vertical 4"},     {AxisType::HORIZONTAL_R, 2, "HorizontalR 3"},
        {AxisType::VERTICAL_R, AxisName::SINGLE_INDEX, "VerticalR"},
        {AxisType::VERTICAL, 5, ""},               {static_cast<AxisType>(4), 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AxisName::GetAxisName(c.axis, c.index), c.name) << c.name;
    EXPECT_EQ(AxisName::GetAxisName(AxisType::VERTICAL_R), "VerticalR");
    EXPECT_EQ(AxisName::GetAxisName(AxisType::HORIZONTAL), "Horizontal");
    EXPECT_EQ(AxisName::GetAxisName(static_cast<AxisType>(-1)), "");
}

TEST(JoystickInputTest, RolesMapToEachPlayersPadButtons) {
    JoystickInput in;
    ASSERT_EQ(in.listJoystickController.size(), 1u);
    // A new JoystickInput has one controller; Init makes one for each player.
    in.Init(4);
    ASSERT_EQ(in.listJoystickController.size(), 4u);
    // Player 0 keeps the code that any pad answers to, and player n from 1 on gets the code of
    // joystick n: button 5 for player 2 becomes Joystick2Button5.
    struct Case {
        int player;
        KeyCode role, real;
    } cases[] = {
        {0, KeyCode::JoystickButton0, KeyCode::JoystickButton0}, {1, KeyCode::JoystickButton2, KeyCode::Joystick1Button2},
        {2, KeyCode::JoystickButton5, KeyCode::Joystick2Button5}, {3, KeyCode::JoystickButton3, KeyCode::Joystick3Button3},
    };
    for (const Case& c : cases) {
        KeyCode real = KeyCode::None;
        ASSERT_TRUE(in.listJoystickController[c.player].ToJoystickButton(real, c.role));
        EXPECT_EQ(real, c.real) << "player " << c.player;
        EXPECT_EQ(in.listJoystickController[c.player].id, c.player);
        EXPECT_EQ(in.listJoystickController[c.player].buttonSetting, KeyCode::Escape);
    }
    KeyCode real = KeyCode::None;
    // Neither a keyboard key nor pad button 6 is a role, so the call returns false and no mapping
    // is made.
    EXPECT_FALSE(in.listJoystickController[0].ToJoystickButton(real, KeyCode::Space));
    EXPECT_FALSE(in.listJoystickController[0].ToJoystickButton(real, KeyCode::JoystickButton6));
    EXPECT_EQ(GeneralInput::buttonsName[2], "X");
}

TEST(InputAdaptorTest, OnePlayerReadsAnyPadAndIgnoresOtherCodes) {
    Rig rig;
    InputAdaptor* adaptor = InputAdaptor::Instance();
    EXPECT_TRUE(adaptor->IsOnlyOnePlayer());
    EXPECT_TRUE(adaptor->AreControllersReady(1));
    EXPECT_FALSE(adaptor->AreControllersReady(2));

    rig.input.SimulatePadButton(rig.pad, 0, true);
    rig.Frame();
    // The press shows as a down edge in this frame and also as a held key; the release below gives
    // the up edge.
    EXPECT_TRUE(adaptor->GetKeyDown(KeyCode::JoystickButton0, 0));
    EXPECT_TRUE(adaptor->GetKey(KeyCode::JoystickButton0, 0));
    EXPECT_TRUE(adaptor->AnyKeyDown());
    EXPECT_FALSE(adaptor->GetKeyDown(KeyCode::JoystickButton0, 1)) << "there is no second player";
    rig.input.SimulatePadButton(rig.pad, 0, false);
    rig.Frame();
    EXPECT_TRUE(adaptor->GetKeyUp(KeyCode::JoystickButton0, 0));

    // Only button A of a player counts as "any key"; keyboard codes are not role codes.
    rig.input.SimulateKeyDown(KeyCode::Space);
    // Pressed in the same frame as Space, so AnyKeyDown has two candidates and must still say no,
    // while the button itself reads as pressed.
    rig.input.SimulatePadButton(rig.pad, 1, true);
    rig.Frame();
    EXPECT_FALSE(adaptor->AnyKeyDown());
    EXPECT_FALSE(adaptor->GetKeyDown(KeyCode::Space, 0));
    EXPECT_TRUE(adaptor->GetKeyDown(KeyCode::JoystickButton1, 0));

    rig.input.SimulatePadAxis(rig.pad, engine::PadAxis::LeftX, -0.6f);
    rig.Frame();
    EXPECT_FLOAT_EQ(adaptor->GetAxis(AxisType::HORIZONTAL, 3), -0.6f) << "one player: the single-player axis";
}

TEST(PlatformUtilityTest, VibrationReachesOnlyAndroidPhones) {
    engine::World world;
    struct Case {
        engine::PlatformKind kind;
        engine::DeviceSystem system;
        bool delivered;
    } cases[] = {
        {engine::PlatformKind::Phone, engine::DeviceSystem::Android, true},
        {engine::PlatformKind::Phone, engine::DeviceSystem::IOS, false},
        {engine::PlatformKind::Desktop, engine::DeviceSystem::Desktop, false},
    };
    for (const Case& c : cases) {
        engine::DeviceOptions o;
        o.kind = c.kind;
        o.system = c.system;
        engine::Device::Configure(o);
        // Cleared for each case, or the vibration delivered in the first would be counted again in
        // the next ones.
        engine::Device::ClearRecords();
        InputAdaptor::Instance()->VibrateAll(0.3f);
        int delivered = 0;
        for (const auto& v : engine::Device::Vibrations()) {
            EXPECT_EQ(v.milliseconds, 10);
            // A request can be recorded without being delivered, so the flags are added up rather
            // than the entries.
            delivered += v.delivered;
        }
        EXPECT_EQ(delivered, c.delivered ? 1 : 0) << static_cast<int>(c.system);
        EXPECT_EQ(PlatformUtility::IsMobile(), c.kind == engine::PlatformKind::Phone);
    }
    // Puts the default device back, which counts as standalone, for the tests that follow.
    engine::Device::Configure({});
    EXPECT_TRUE(PlatformUtility::IsStandalone());
    engine::Device::ClearRecords();
}

TEST(PlatformUtilityTest, StorePageDataPathAndFrameRate) {
    engine::World world;
    engine::Device::ClearRecords();
    PlatformUtility::StoreReview();
    ASSERT_EQ(engine::Device::OpenedUrls().size(), 1u);
    const std::string& url = engine::Device::OpenedUrls()[0];
    const std::string tail = std::string("?id=") + engine::BuildInfo::IDENTIFIER;
    // Without this check a shorter address would make the unsigned subtraction below wrap around
    // and substr throw.
    ASSERT_GE(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail);
    EXPECT_EQ(url.substr(0, PlatformUtility::storePageAddress.size()), PlatformUtility::storePageAddress);

    // A relative path is placed under the assets root, while an absolute one, as below, comes back
    // unchanged.
    std::string p = PlatformUtility::GetStreamingAssetsPath("Album/Level_001.png");
    EXPECT_EQ(p.substr(p.size() - std::string("!assets/Album/Level_001.png").size()), "!assets/Album/Level_001.png");
    EXPECT_EQ(PlatformUtility::GetStreamingAssetsPath("/abs/file"), "/abs/file");

    // Starts from no set frame rate, so the 30 found below must come from creating the instance.
    world.GetClock().targetFrameRate = -1;
    NintendoSwitchCore::Instance();
    EXPECT_EQ(world.GetClock().targetFrameRate, 30);
    EXPECT_EQ(world.GetClock().vSyncCount, 1);
    EXPECT_TRUE(NintendoSwitchCore::Instance()->IsTVMode());
    engine::Device::ClearRecords();
}

TEST(PlatformUtilityTest, PhoneVibrationPatternRunsOnGameTime) {
    engine::World world;
    engine::DeviceOptions o;
    o.kind = engine::PlatformKind::Phone;
    o.system = engine::DeviceSystem::Android;
    engine::Device::Configure(o);
    engine::Device::ClearRecords();
    PlatformUtility* u = PlatformUtility::Instance();
    // Four pulses over one second are 1.0 / 4 = 0.25 s apart.
    u->Vibrate(1.0f, 4);  // at 0, 0.25, 0.5, 0.75 s
    u->Vibrate(1.0f, 0);  // refused, no endless loop
    // Sixty steps of 0.05 s make 3 s, well past the last pulse at 0.75 s, so a pattern that kept
    // going would show as extra entries.
    for (int i = 0; i < 60; ++i) world.Step(0.05);
    EXPECT_EQ(engine::Device::Vibrations().size(), 4u);
    engine::Device::Configure({});
    engine::Device::ClearRecords();
}
