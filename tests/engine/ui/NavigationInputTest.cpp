// What the keys and the controller mean to the UI, frame by frame: a tap is one step however short,
// a held key repeats after a delay, Enter, Space and pad A press (Alt+Enter does not), Escape and
// pad B go back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

struct FrameInput {
    std::vector<std::pair<KeyCode, bool>> keys;  // queued before the frame: code, down
    MoveDirection move = MoveDirection::None;
    bool submit = false, cancel = false;
};

void RunFrames(const std::vector<FrameInput>& frames, float dt = 1.0f / 30, int pad = 0) {
    World world;
    world.MakeCurrent();
    InputOptions io;
    io.useDevices = false;
    Input input(io);
    UiOptions uo;
    uo.draw = false;
    UiSystem ui(uo);
    if (pad) ASSERT_EQ(input.SimulatePadConnect(), pad);
    for (size_t i = 0; i < frames.size(); ++i) {
        for (auto [code, down] : frames[i].keys) {
            int p = 0, b = 0;
            if (DecodeJoystickButton(code, p, b)) input.SimulatePadButton(pad, b, down);
            else if (down) input.SimulateKeyDown(code);
            else input.SimulateKeyUp(code);
        }
        input.Update(dt);
        UiFrameInput out;
        ui.ReadNavigation(input, dt, out);
        EXPECT_EQ(out.move, frames[i].move) << "frame " << i;
        EXPECT_EQ(out.submit, frames[i].submit) << "frame " << i;
        EXPECT_EQ(out.cancel, frames[i].cancel) << "frame " << i;
    }
}

const KeyCode DOWN = KeyCode::DownArrow, UP = KeyCode::UpArrow;

}  // namespace

TEST(NavigationInput, EveryTapIsOneStepEvenWithinOneFrame) {
    RunFrames({
        {{{DOWN, true}, {DOWN, false}}, MoveDirection::Down},  // pressed and let go between two frames
        {{}, MoveDirection::None},
        {{{DOWN, true}}, MoveDirection::Down},
        {{{DOWN, false}}, MoveDirection::None},
        {{{UP, true}, {UP, false}}, MoveDirection::Up},
        {{{DOWN, true}, {DOWN, false}}, MoveDirection::Down},
    });
}

TEST(NavigationInput, AHeldKeyRepeatsAfterTheDelay) {
    // At 10 frames a second: the step, then nothing until 0.5 s, then every 0.1 s.
    std::vector<FrameInput> frames = {{{{DOWN, true}}, MoveDirection::Down}};
    for (int i = 1; i < 5; ++i) frames.push_back({{}, MoveDirection::None});
    for (int i = 5; i < 8; ++i) frames.push_back({{}, MoveDirection::Down});
    // A second key pressed while the first is held is a step of its own; letting it go is not.
    frames.push_back({{{KeyCode::RightArrow, true}}, MoveDirection::Right});
    frames.push_back({{{KeyCode::RightArrow, false}}, MoveDirection::None});
    frames.push_back({{{DOWN, false}}, MoveDirection::None});
    RunFrames(frames, 0.1f);
}

TEST(NavigationInput, EnterSpaceAndPadAPressButAltEnterDoesNot) {
    RunFrames({
        {{{KeyCode::Return, true}}, MoveDirection::None, true},
        {{{KeyCode::Return, false}}},
        {{{KeyCode::Space, true}, {KeyCode::Space, false}}, MoveDirection::None, true},
        {{{KeyCode::LeftAlt, true}}},
        {{{KeyCode::Return, true}}, MoveDirection::None, false},
        {{{KeyCode::Return, false}, {KeyCode::LeftAlt, false}}},
        // The whole chord between two frames.
        {{{KeyCode::LeftAlt, true}, {KeyCode::Return, true}, {KeyCode::Return, false}, {KeyCode::LeftAlt, false}},
         MoveDirection::None, false},
        {{{KeyCode::Escape, true}}, MoveDirection::None, false, true},
        {{{KeyCode::Escape, false}}},
    });
}

TEST(NavigationInput, ThePadsDpadStepsAndItsFaceButtonsPressAndGoBack) {
    RunFrames(
        {
            {{{JoystickButton(1, 11), true}, {JoystickButton(1, 11), false}}, MoveDirection::Down},
            {{{JoystickButton(1, 13), true}}, MoveDirection::Right},
            {{{JoystickButton(1, 13), false}}},
            {{{JoystickButton(1, 0), true}}, MoveDirection::None, true},
            {{{JoystickButton(1, 0), false}, {JoystickButton(1, 1), true}}, MoveDirection::None, false, true},
        },
        1.0f / 30, 1);
}

TEST(NavigationInput, TheStickStepsWhenPushedPastHalfWayInANewDirection) {
    World world;
    world.MakeCurrent();
    InputOptions io;
    io.useDevices = false;
    Input input(io);
    UiOptions uo;
    uo.draw = false;
    UiSystem ui(uo);
    const int pad = input.SimulatePadConnect();
    auto frame = [&](float x, float y) {
        input.SimulatePadAxis(pad, PadAxis::LeftX, x);
        input.SimulatePadAxis(pad, PadAxis::LeftY, y);
        input.Update(1.0f / 30);
        UiFrameInput out;
        ui.ReadNavigation(input, 1.0f / 30, out);
        return out.move;
    };
    EXPECT_EQ(frame(0.3f, 0), MoveDirection::None);
    EXPECT_EQ(frame(0.8f, 0), MoveDirection::Right);
    EXPECT_EQ(frame(0.9f, 0), MoveDirection::None);
    EXPECT_EQ(frame(0, -0.9f), MoveDirection::Down);
    EXPECT_EQ(frame(0, 0), MoveDirection::None);
    EXPECT_EQ(frame(0, -0.9f), MoveDirection::Down);
}
