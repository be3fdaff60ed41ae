/*
 * Drives the input service frame by frame and checks what a game would read from it. Most tests
 * queue synthetic events with the Simulate calls; nothing shows in the queries until Update takes
 * the queue and builds the state of the next frame, so each check follows an Update. Down and up
 * edges last for one frame, while held state carries on until a release. One test pushes real SDL
 * events instead, to cover the translation of keys, mouse and quit, and the key name and point
 * conversion tests need no input object at all.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEvents.h"

using namespace engine;

namespace {

// With devices off, the tests here depend only on what they queue themselves. The SDL test builds
// its own options because it needs the device path. The screen is upright, so (360, 640) is its
// middle.
InputOptions Synthetic() {
    InputOptions o;
    o.useDevices = false;
    o.screenWidth = 720;
    o.screenHeight = 1280;
    return o;
}

// What the three queries answer for one key in one frame: held, went down, went up.
struct Frame {
    bool held, down, up;
};

}  // namespace

TEST(KeyCodeTest, NamesRoundTripAndPadCodesDecode) {
    struct Case {
        const char* name;
        KeyCode code;
    } cases[] = {
        {"Space", KeyCode::Space},           {"P", KeyCode::P},
        {"Escape", KeyCode::Escape},         {"F2", KeyCode::F2},
        {"UpArrow", KeyCode::UpArrow},       {"Alpha7", KeyCode::Alpha7},
        {"Mouse0", KeyCode::Mouse0},         {"JoystickButton0", KeyCode::JoystickButton0},
        {"Joystick1Button5", KeyCode::Joystick1Button5}, {"Joystick3Button2", KeyCode::Joystick3Button2},
    };
    // Both directions are checked, so each name listed must be the exact spelling KeyName gives
    // back. Lookup is looser, as the lower-case "space" below shows.
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromName(c.name), c.code) << c.name;
        EXPECT_EQ(KeyName(c.code), c.name);
    }
    EXPECT_EQ(KeyFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);

    // Pads count from 1 and buttons from 0. Pad 0 means any pad, so JoystickButton(0, 3) is the
    // plain JoystickButton3, and a pad number past MAX_PADS gives None instead of running into
    // another key's code.
    int pad = -1, button = -1;
    ASSERT_TRUE(DecodeJoystickButton(KeyCode::Joystick2Button4, pad, button));
    EXPECT_EQ(pad, 2);
    EXPECT_EQ(button, 4);
    EXPECT_EQ(JoystickButton(0, 3), KeyCode::JoystickButton3);
    EXPECT_EQ(JoystickButton(MAX_PADS + 1, 0), KeyCode::None);
    EXPECT_FALSE(DecodeJoystickButton(KeyCode::Space, pad, button));
}

TEST(InputTest, KeyGoesDownIsHeldAndGoesUpOnFrameBoundaries) {
    Input in(Synthetic());
    std::vector<Frame> seen;
    // Advances one frame and notes the state of Space in it. Events queued before a call belong to
    // that frame.
    auto frame = [&] {
        in.Update(1 / 60.0f);
        seen.push_back({in.GetKey(KeyCode::Space), in.GetKeyDown(KeyCode::Space), in.GetKeyUp(KeyCode::Space)});
    };
    in.SimulateKeyDown(KeyCode::Space);
    frame();
    frame();
    in.SimulateKeyUp(KeyCode::Space);
    frame();
    frame();
    // A tap inside one frame still shows both edges.
    in.SimulateKeyDown(KeyCode::Space);
    in.SimulateKeyUp(KeyCode::Space);
    frame();
    // Frame by frame: pressed, still held, released, idle, then the tap. In the tap's frame both
    // edges are set but held is false, because the key is already up when the frame ends.
    std::vector<Frame> expected = {
        {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}, {false, true, true}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i;
        EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i;
        EXPECT_EQ(seen[i].up, expected[i].up) << "frame " << i;
    }
    // No Update has run since the tap, so its down edge can still be read by name, while no key
    // counts as held.
    EXPECT_TRUE(in.GetKeyDown("Space"));
    EXPECT_FALSE(in.AnyKey());
}

TEST(InputTest, EveryPressIsAStepEvenWhenSeveralLandInOneFrame) {
    // Three taps of Down and two of a pad's A in one slow frame, a held Space among them: one tap
    // a frame, in the order they came.
    Input in(Synthetic());
    // The pad is connected in a frame of its own, so its button events below meet a pad that is
    // already there.
    const int pad = in.SimulatePadConnect();
    in.Update(1 / 60.0f);
    in.SimulateKeyDown(KeyCode::Space);
    for (int i = 0; i < 3; ++i) {
        in.SimulateKeyDown(KeyCode::DownArrow);
        in.SimulateKeyUp(KeyCode::DownArrow);
    }
    for (int i = 0; i < 2; ++i) {
        in.SimulatePadButton(pad, 0, true);
        in.SimulatePadButton(pad, 0, false);
    }
    // Whole runs are collected and compared at once, so a failure prints the full pattern of
    // frames. Space and the first Down tap land in frame 0, the other Down taps in frames 1 and 2,
    // and the pad's taps in frames 3 and 4.
    std::vector<int> downs, pads, spaces;
    for (int frame = 0; frame < 5; ++frame) {
        in.Update(1 / 60.0f);
        downs.push_back(in.GetKeyDown(KeyCode::DownArrow));
        pads.push_back(in.GetKeyDown(JoystickButton(pad, 0)));
        spaces.push_back(in.GetKey(KeyCode::Space));
    }
    EXPECT_EQ(downs, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(pads, (std::vector<int>{0, 0, 0, 1, 1})) << "the pad's taps come after the keys' taps";
    EXPECT_EQ(spaces, (std::vector<int>{1, 1, 1, 1, 1})) << "a held key is not held over";
    EXPECT_FALSE(in.GetKey(KeyCode::DownArrow));

    // A tap of Down then one of Return: Down first, Return the frame after. Held together (a
    // modifier and its key), they go down in one frame.
    in.SimulateKeyDown(KeyCode::DownArrow);
    in.SimulateKeyUp(KeyCode::DownArrow);
    in.SimulateKeyDown(KeyCode::Return);
    in.SimulateKeyUp(KeyCode::Return);
    in.Update(1 / 60.0f);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::DownArrow) && !in.GetKeyDown(KeyCode::Return));
    in.Update(1 / 60.0f);
    EXPECT_TRUE(!in.GetKeyDown(KeyCode::DownArrow) && in.GetKeyDown(KeyCode::Return));
    // Neither key is released here, so there is no finished tap to keep apart from the next press
    // and both can share the frame.
    in.SimulateKeyDown(KeyCode::LeftAlt);
    in.SimulateKeyDown(KeyCode::Return);
    in.Update(1 / 60.0f);
    EXPECT_TRUE(in.GetKey(KeyCode::LeftAlt) && in.GetKeyDown(KeyCode::Return));
}

TEST(InputTest, SyntheticDragReadsBackAsPointerPositions) {
    Input in(Synthetic());
    // One point comes twice in a row: a step without movement must keep the pointer down and in
    // place.
    const std::vector<Vector2> path = {{100, 200}, {110, 230}, {130, 260}, {130, 260}, {90, 300}};
    in.SimulatePointerDown(path[0]);
    in.Update(0.02f);
    EXPECT_TRUE(in.PointerDown());
    EXPECT_TRUE(in.PointerWentDown());
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.PointerPosition(), path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        in.SimulatePointerMove(path[i]);
        in.Update(0.02f);
        EXPECT_TRUE(in.PointerDown());
        EXPECT_FALSE(in.PointerWentDown());
        EXPECT_EQ(in.PointerPosition(), path[i]) << "step " << i;
    }
    // The release carries no position; the pointer stays at the last one, (90, 300).
    in.SimulatePointerUp();
    in.Update(0.02f);
    EXPECT_FALSE(in.PointerDown());
    EXPECT_TRUE(in.PointerWentUp());
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.PointerPosition(), path.back());
    ASSERT_EQ(in.FramePointerEvents().size(), 1u);
    EXPECT_EQ(in.FramePointerEvents()[0].type, PointerEventType::Up);
}

TEST(InputTest, UiClaimHidesTheGestureFromTheGameUntilReleased) {
    Input in(Synthetic());
    in.SimulatePointerDown({360, 640});
    in.Update(0.02f);
    ASSERT_EQ(in.FramePointerEvents().size(), 1u);
    EXPECT_EQ(in.FramePointerEvents()[0].type, PointerEventType::Down);
    EXPECT_TRUE(in.FramePointerEvents()[0].primary);
    // The claim comes after Update, in the same frame as the press, and takes effect at once: the
    // raw pointer stays down while the game's view of it goes up.
    in.ClaimPointer();  // what the UI does for a press on a button
    EXPECT_TRUE(in.PointerDown());
    EXPECT_FALSE(in.GamePointerDown());
    in.SimulatePointerMove({400, 700});
    in.Update(0.02f);
    EXPECT_FALSE(in.GamePointerDown()) << "the claim lasts for the whole gesture";
    in.SimulatePointerUp();
    in.Update(0.02f);
    EXPECT_TRUE(in.PointerClaimed()) << "the release still belongs to the UI";
    // Only a new press shows that the claim is over. Had it ended with the release, the game could
    // have taken the end of a UI press for its own.
    in.SimulatePointerDown({10, 10});
    in.Update(0.02f);
    EXPECT_FALSE(in.PointerClaimed());
    EXPECT_TRUE(in.GamePointerDown());
}

TEST(InputTest, PadButtonsByPadAndByAnyPadAndUnplugReleases) {
    Input in(Synthetic());
    // Pads get their numbers from 1 in the order they connect, and these numbers are used in key
    // codes, axis names and the Simulate calls.
    int p1 = in.SimulatePadConnect("one");
    int p2 = in.SimulatePadConnect("two");
    in.Update(0.02f);
    ASSERT_EQ(p1, 1);
    ASSERT_EQ(p2, 2);
    EXPECT_EQ(in.ConnectedPadCount(), 2);

    // One press sets two codes, that of pad 2 and the any-pad one, but not the code of pad 1.
    in.SimulatePadButton(2, 0, true);
    in.Update(0.02f);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::JoystickButton0));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Joystick2Button0));
    EXPECT_FALSE(in.GetKey(KeyCode::Joystick1Button0));
    EXPECT_TRUE(in.AnyKeyDown());

    // A second pad pressing the same button: the any-pad code stays held, goes down again.
    in.SimulatePadButton(1, 0, true);
    in.Update(0.02f);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::JoystickButton0));
    // The any-pad code goes up only when the last pad holding the button lets go, so this release
    // gives no up edge.
    in.SimulatePadButton(2, 0, false);
    in.Update(0.02f);
    EXPECT_TRUE(in.GetKey(KeyCode::JoystickButton0)) << "pad 1 still holds it";
    EXPECT_FALSE(in.GetKeyUp(KeyCode::JoystickButton0));

    in.SimulatePadAxis(1, PadAxis::LeftX, 0.8f);
    in.Update(0.02f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal 1"), 0.8f);
    // Pad 1 is unplugged with button 0 held and its stick at 0.8. Both must be undone, with a
    // proper up edge, or the game would go on seeing a held button and a pushed stick.
    in.SimulatePadDisconnect(1);
    in.Update(0.02f);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Joystick1Button0));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::JoystickButton0));
    EXPECT_FALSE(in.AnyKey());
    EXPECT_EQ(in.GetAxis("Horizontal 1"), 0.0f);
    // Buttons of a pad that is gone are ignored.
    in.SimulatePadButton(1, 3, true);
    in.Update(0.02f);
    EXPECT_FALSE(in.GetKey(KeyCode::JoystickButton3));
}

TEST(InputTest, NamedAxesFromKeysAndSticks) {
    Input in(Synthetic());
    ScopedLogCapture log;
    int pad = in.SimulatePadConnect();
    in.Update(0.1f);

    in.SimulateKeyDown(KeyCode::RightArrow);
    in.Update(0.1f);
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5) << "keys ramp at 3 per second";
    // Another half second would add 1.5 to the 0.3 reached so far; the axis stops at 1.
    in.Update(0.5f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 1.0f);
    in.SimulateKeyUp(KeyCode::RightArrow);
    in.SimulateKeyDown(KeyCode::A);
    in.Update(0.1f);
    // The axis stood at 1 when the direction changed. It drops to 0 first and then ramps for 0.1
    // seconds, giving -0.3; without the snap it would still be at 0.7.
    EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-5) << "a reversal snaps through zero";
    // The reset works at once, without an Update and with A still held. A is then released so that
    // the keys add nothing to the stick readings below.
    in.ResetAxes();
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    in.SimulateKeyUp(KeyCode::A);
    in.Update(0.1f);

    // A bare name reads the connected pad, and a number after it picks one pad, so "VerticalR 2"
    // is 0 with only pad 1 there. A small push of 0.1 reads as 0, while 0.5 comes back as it is,
    // not rescaled.
    struct Case {
        PadAxis axis;
        float value;
        const char* name;
        float expected;
    } cases[] = {
        {PadAxis::LeftY, 0.5f, "Vertical", 0.5f},    {PadAxis::LeftY, 0.5f, "Vertical 1", 0.5f},
        {PadAxis::RightX, -0.7f, "HorizontalR", -0.7f}, {PadAxis::RightY, 0.1f, "VerticalR", 0.0f},
        {PadAxis::RightY, 0.9f, "VerticalR 2", 0.0f},
    };
    for (const Case& c : cases) {
        in.SimulatePadAxis(pad, c.axis, c.value);
        in.Update(0.02f);
        EXPECT_FLOAT_EQ(in.GetAxis(c.name), c.expected) << c.name;
        // Centres the stick again, so a value left from one row cannot show up in the next.
        in.SimulatePadAxis(pad, c.axis, 0);
        in.Update(0.02f);
    }
    EXPECT_EQ(in.GetAxis("Sideways"), 0.0f);
    EXPECT_EQ(in.GetAxis("Sideways"), 0.0f);
    // The count covers the whole test, so reading "VerticalR 2" for a pad that is not connected
    // must not have warned either. An axis can exist without its pad, as the next check shows.
    EXPECT_EQ(log->Count(LogLevel::Warning), 1) << "one warning per unknown axis";
    EXPECT_TRUE(in.HasAxis("HorizontalR 4"));
}

TEST(InputTest, SdlEventsAreTranslatedAndQuitReachesTheWorld) {
    // The input is not handed this world, yet the quit event has to reach it, so the world must be
    // alive when Update runs.
    World world;
    InputOptions o;
    o.screenWidth = 400;
    o.screenHeight = 300;
    Input in(o);
    // Zeroing the event leaves no stray values in the fields the test does not set. SDL copies it
    // into its queue when it is pushed.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F2;
    SDL_PushEvent(&e);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 50;
    m.button.y = 100;
    SDL_PushEvent(&m);
    in.Update(0.02f);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::F2));
    EXPECT_TRUE(in.PointerDown());
    // SDL measures y from the top, so 100 on a screen 300 high becomes 300 - 100 = 200.
    EXPECT_EQ(in.PointerPosition(), Vector2(50, 200)) << "y is flipped to grow upward";
    // At least two, not exactly two, since SDL may queue events of its own beside the pushed ones.
    EXPECT_GE(FrameSdlEvents(in).size(), 2u);
    EXPECT_FALSE(world.QuitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    in.Update(0.02f);
    EXPECT_TRUE(world.QuitRequested());
}

TEST(InputTest, AnyKeyDownSeesKeysMouseAndPadsButNotHolding) {
    Input in(Synthetic());
    in.SimulateKeyDown(KeyCode::Z);
    in.Update(0.02f);
    EXPECT_TRUE(in.AnyKeyDown());
    // With nothing new queued, this frame only ends the down edge of Z. Z stays held, so the next
    // press must be noticed while another key is down.
    in.Update(0.02f);
    EXPECT_FALSE(in.AnyKeyDown());
    EXPECT_TRUE(in.AnyKey());
    in.SimulateKeyDown(KeyCode::Mouse1);
    in.Update(0.02f);
    EXPECT_TRUE(in.AnyKeyDown());
    EXPECT_TRUE(in.GetMouseButton(1));
    EXPECT_FALSE(in.PointerDown()) << "only the left button is the pointer";
}

// On a scaled display the window system reports the mouse in points while the game draws in
// pixels; a click must land on the pixel under the pointer, with y flipped to grow upward.
TEST(InputTest, WindowPointsBecomeScreenPixelsOnScaledDisplays) {
    struct Case {
        float x, y;
        int pointsW, pointsH, pixelsW, pixelsH;
        Vector2 want;
    };
    const Case cases[] = {
        {50, 100, 400, 300, 400, 300, {50, 200}},      // unscaled
        {50, 100, 400, 300, 800, 600, {100, 400}},     // scale 2
        {0, 0, 540, 960, 810, 1440, {0, 1440}},        // scale 1.5, top-left corner
        {540, 960, 540, 960, 810, 1440, {810, 0}},     // bottom-right corner
        {10, 10, 0, 0, 0, 0, {10, -10}},               // no sizes known: taken as they are
    };
    for (const Case& c : cases) {
        // Each axis is scaled by pixels over points, then y is taken from the pixel height. In the
        // scale 2 row, x is 50 * 800 / 400 = 100 and y is 600 - 100 * 600 / 300 = 400. With all
        // sizes zero there is nothing to divide by, so the scale is 1 and the height 0, which
        // turns y = 10 into -10.
        Vector2 p = Input::WindowPointToScreen(c.x, c.y, c.pointsW, c.pointsH, c.pixelsW, c.pixelsH);
        EXPECT_NEAR(p.x, c.want.x, 1e-4) << c.x << "," << c.y << " in " << c.pointsW << "x" << c.pointsH;
        EXPECT_NEAR(p.y, c.want.y, 1e-4) << c.x << "," << c.y << " in " << c.pointsW << "x" << c.pointsH;
    }
}
