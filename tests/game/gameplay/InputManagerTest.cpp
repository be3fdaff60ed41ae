/*
 * Checks the key tables for one and four players, the any-key test and the vibration requests,
 * using simulated keys. The input is a world system, so a simulated key is followed by a world
 * step before it is queried.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "game/gameplay/InputManager.h"

using engine::KeyCode;

TEST(InputManagerTest, KeyMapsPerPlayerAndAnyKeyIsPlayerOnesSpace) {
    engine::World world;
    engine::InputOptions o;
    // Keeps keys pressed on the real machine out of the result.
    o.useDevices = false;
    engine::Input input(o);
    world.AddSystem(&input);
    InputManager* m = InputManager::Instance();
    ASSERT_EQ(m->listPlayerInputController.size(), 1u);
    EXPECT_EQ(m->listPlayerInputController[0].buttonA, KeyCode::Space);
    EXPECT_EQ(m->listPlayerInputController[0].buttonR, KeyCode::X);
    EXPECT_EQ(m->listPlayerInputController[0].buttonSetting, KeyCode::Escape);

    struct Case {
        KeyCode key;
        bool anyKey;
    } cases[] = {{KeyCode::Space, true}, {KeyCode::A, false}, {KeyCode::P, false}, {KeyCode::JoystickButton0, false}};
    for (const Case& c : cases) {
        input.SimulateKeyDown(c.key);
        world.Step(0.02);
        EXPECT_EQ(m->AnyKeyDown(), c.anyKey) << engine::KeyName(c.key);
        // Releasing and stepping again keeps one case's key from counting in the next.
        input.SimulateKeyUp(c.key);
        world.Step(0.02);
        EXPECT_FALSE(m->AnyKeyDown());
    }

    // Four players: rows of the table; the defaults of a fresh record are pad buttons.
    InputManager four;
    // A separate manager, so m keeps its single player for the vibration count below.
    four.Init(4);
    ASSERT_EQ(four.listPlayerInputController.size(), 4u);
    EXPECT_EQ(four.listPlayerInputController[1].buttonA, KeyCode::A);
    EXPECT_EQ(four.listPlayerInputController[3].buttonY, KeyCode::E);
    EXPECT_EQ(PlayerInputController{}.buttonY, KeyCode::JoystickButton2);

    engine::Device::ClearRecords();
    m->VibrateAll();
    EXPECT_EQ(engine::Device::Vibrations().size(), 1u) << "one request per player";
    engine::Device::ClearRecords();
    // input is destroyed before world, so it must be removed first.
    world.RemoveSystem(&input);
}
