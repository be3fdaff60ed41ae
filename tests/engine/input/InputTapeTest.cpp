#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "engine/input/detail/InputEvents.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

InputOptions Synthetic() {
    InputOptions o;
    // Without real devices, input comes only from the Simulate calls or the tape, so runs can be
    // compared.
    o.useDevices = false;
    return o;
}

struct Seen {
    bool pointerDown, keyDown, keyHeld;
    Vector2 pointer;
    float horizontal;
    // Floats are compared exactly here: a replay has to give the same values, not merely close
    // ones.
    bool operator==(const Seen&) const = default;
};

Seen Look(const Input& in) {
    return {in.PointerDown(), in.GetKeyDown(KeyCode::Space), in.GetKey(KeyCode::LeftArrow), in.PointerPosition(),
            in.GetAxis("Horizontal")};
}

// Plays a small scripted run on `in` (synthetic input queued on some frames) and returns what the
// game would have seen in each frame.
std::vector<Seen> Script(Input& in, bool inject) {
    std::vector<Seen> seen;
    for (int f = 0; f < 12; ++f) {
        if (inject) {
            if (f == 1) in.SimulatePointerDown({100.5f, 200.25f});
            if (f == 3) in.SimulatePointerMove({140, 260});
            if (f == 4) in.SimulateKeyDown(KeyCode::Space), in.SimulateKeyDown(KeyCode::LeftArrow);
            if (f == 5) in.SimulateKeyUp(KeyCode::Space);
            if (f == 7) in.SimulatePointerUp(), in.SimulateKeyUp(KeyCode::LeftArrow);
            if (f == 8) in.SimulatePadConnect(), in.SimulatePadAxis(1, PadAxis::LeftX, 0.75f);
            if (f == 9)  // two taps in one frame: the second is held over to the next
                for (int tap = 0; tap < 2; ++tap) in.SimulateKeyDown(KeyCode::Space), in.SimulateKeyUp(KeyCode::Space);
        }
        in.Update(0.05f);
        seen.push_back(Look(in));
    }
    return seen;
}

class InputTapeTest : public ::testing::Test {
protected:
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("wirebuild-tape-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

}  // namespace

TEST_F(InputTapeTest, AReplayFeedsTheSameEventsInTheSameFramesAndKeepsTheHeader) {
    const std::string path = (dir / "run.tape").string();
    std::vector<Seen> recorded;
    {
        Input in(Synthetic());
        std::string error;
        Json header = {{"seed", 7}, {"fixed_fps", 30.0}};
        auto tape = InputTape::Record(path, header, error);
        ASSERT_TRUE(tape) << error;
        in.SetTape(std::move(tape));
        recorded = Script(in, true);
    }
    Input replay(Synthetic());
    std::string error;
    auto tape = InputTape::Replay(path, error);
    ASSERT_TRUE(tape) << error;
    EXPECT_EQ(tape->Header()["seed"], 7);
    EXPECT_EQ(tape->Header()["wirebuild_input"], InputTape::VERSION);
    EXPECT_EQ(tape->LastFrame(), 9);
    replay.SetTape(std::move(tape));
    EXPECT_EQ(Script(replay, false), recorded);
    // The run really moved: the pointer went down and came back up, the stick was read.
    EXPECT_TRUE(recorded[2].pointerDown);
    EXPECT_FALSE(recorded[9].pointerDown);
    EXPECT_FLOAT_EQ(recorded[11].horizontal, 0.75f);
    EXPECT_TRUE(recorded[9].keyDown && recorded[10].keyDown && !recorded[11].keyDown);
}

TEST_F(InputTapeTest, EveryKindOfEventSurvivesTheFile) {
    using K = Input::RawEvent::Kind;
    struct Case {
        K kind;
    } cases[] = {{K::KeyDown},   {K::KeyUp},     {K::PointerDown},   {K::PointerMove}, {K::PointerUp},
                 {K::MouseButton}, {K::Scroll},  {K::PadConnect},    {K::PadDisconnect}, {K::PadButton},
                 {K::PadAxis},   {K::Resize},    {K::Quit}};
    for (const Case& c : cases) {
        Input::RawEvent e;
        e.kind = c.kind;
        e.code = c.kind == K::MouseButton ? KeyCode::Mouse1 : KeyCode::Return;
        e.position = {12.5f, -3.25f};
        e.pointerId = 42;
        e.pad = 2, e.button = 3, e.width = 640, e.height = 480;
        e.axis = PadAxis::RightY;
        e.value = -0.5f;
        e.down = true;
        e.name = "Pad";
        Json j = InputTape::EntryToJson({17, e, 0.125, 0.8});
        InputTape::Entry back;
        ASSERT_TRUE(InputTape::EntryFromJson(Json::parse(j.dump()), back)) << j.dump();
        EXPECT_EQ(back.frame, 17);
        EXPECT_EQ(back.event.kind, e.kind);
        EXPECT_EQ(InputTape::EntryToJson(back), j);
    }
}

TEST_F(InputTapeTest, ABrokenRecordingIsRefusedNamingFileAndLine) {
    const std::string header = "{\"wirebuild_input\":1}\n";
    struct Case {
        const char* name;
        std::string text;
        std::string expect;  // part of the error
    } cases[] = {
        {"empty", "", "is empty"},
        {"not a tape", "{\"hello\":1}\n", ":1: not a wirebuild input recording"},
        {"other version", "{\"wirebuild_input\":99}\n", ":1: a recording of another version"},
        {"garbage", header + "[0,\"key_down\",\n", ":2: not JSON"},
        {"unknown kind", header + "[0,\"teleport\"]\n", ":2: not an input event"},
        {"unknown key", header + "[0,\"key_down\",\"NoSuchKey\"]\n", ":2: not an input event"},
        {"bad pad", header + "[0,\"pad_button\",99,1,true]\n", ":2: not an input event"},
        {"negative frame", header + "[-1,\"quit\"]\n", ":2: not an input event"},
        {"out of order", header + "[5,\"quit\"]\n[4,\"quit\"]\n", ":3: an event out of frame order"},
        {"a header nested 100,000 deep", "{\"wirebuild_input\":" + std::string(100'000, '[') + "\n",
         ":1: it nests deeper than the limit of 64 levels"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputTape::Replay(Write("t.tape", c.text), error)) << c.name;
        // Looks for a part of the message only, since the full text also holds the path, which
        // changes with the process id.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(InputTape::Replay((dir / "missing.tape").string(), error));
    EXPECT_NE(error.find("couldn't be read"), std::string::npos) << error;
    // Record does not create missing folders; it returns nothing.
    EXPECT_FALSE(InputTape::Record((dir / "no/such/folder/t.tape").string(), Json::object(), error));
}

// Positions go on the tape in the screen's units, so a replay on a screen of another size taps the
// same places; the header holds the screen the first frame saw, not the one asked for; a resize
// while recording changes what later positions are measured in.
TEST_F(InputTapeTest, PositionsAreKeptInTheScreensUnitsAndPlacedOnTheReplayingScreen) {
    const std::string path = (dir / "sized.tape").string();
    {
        InputOptions o = Synthetic();
        o.screenWidth = 720, o.screenHeight = 1280;  // asked for; the "window" came out smaller
        Input in(o);
        in.SetScreenSize(360, 640);
        std::string error;
        auto tape = InputTape::Record(path, Json::object(), error);
        ASSERT_TRUE(tape) << error;
        in.SetTape(std::move(tape));
        in.SimulatePointerDown({90, 160});
        in.Update(0.05f);
        in.SimulatePointerMove({180, 320});
        in.Update(0.05f);
        // Frame 2 as the input service writes a window's resize: the frame started at 360x640, the
        // resize came first, and the move after it is measured on 720x1280.
        using K = Input::RawEvent::Kind;
        Input::RawEvent grown, moved;
        grown.kind = K::Resize, grown.width = 720, grown.height = 1280;
        moved.kind = K::PointerMove, moved.position = {360, 960}, moved.pointerId = MOUSE_POINTER_ID;
        in.Tape()->Write(2, {grown, moved}, 360, 640);
        std::vector<Input::RawEvent> up(1);
        up[0].kind = K::PointerUp, up[0].position = {360, 960}, up[0].pointerId = MOUSE_POINTER_ID;
        in.Tape()->Write(3, up, 720, 1280);
    }
    std::string error;
    auto tape = InputTape::Replay(path, error);
    ASSERT_TRUE(tape) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(tape->RecordedScreen(w, h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(360, 640));
    EXPECT_EQ(tape->Header()["window_width"], 360);

    struct Case {
        int width, height;
        Vector2 seen[3];  // where the pointer is in frames 0, 1 and 2
    } cases[] = {
        {360, 640, {{90, 160}, {180, 320}, {180, 480}}},
        {540, 960, {{135, 240}, {270, 480}, {270, 720}}},
        {1080, 1920, {{270, 480}, {540, 960}, {540, 1440}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto again = InputTape::Replay(path, error);
        ASSERT_TRUE(again) << error;
        InputOptions o = Synthetic();
        o.screenWidth = c.width, o.screenHeight = c.height;
        Input replay(o);
        replay.SetTape(std::move(again));
        for (int f = 0; f < 3; ++f) {
            replay.Update(0.05f);
            EXPECT_TRUE(replay.PointerDown());
            EXPECT_FLOAT_EQ(replay.PointerPosition().x, c.seen[f].x) << f;
            EXPECT_FLOAT_EQ(replay.PointerPosition().y, c.seen[f].y) << f;
        }
        replay.Update(0.05f);
        EXPECT_FALSE(replay.PointerDown());
        // The replaying screen keeps its size: the recorded window's resize is not its own.
        EXPECT_EQ(replay.ScreenWidth(), c.width);
    }
}

// A tape of the first version held pixels of the window its header states (turned to its
// orientation, changed by its resizes); it still replays, placed on the screen there is.
TEST_F(InputTapeTest, AFirstVersionTapeReadsItsPixelsAsPixelsOfItsStatedWindow) {
    const std::string path = Write("v1.tape",
                                   "{\"wirebuild_input\":1,\"window_width\":1280,\"window_height\":720,"
                                   "\"orientation\":\"portrait\"}\n"
                                   "[0,\"pointer_down\",360,640,-1]\n"
                                   "[1,\"resize\",360,640]\n"
                                   "[1,\"pointer_move\",90,480,-1]\n");
    std::string error;
    auto tape = InputTape::Replay(path, error);
    ASSERT_TRUE(tape) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(tape->RecordedScreen(w, h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(720, 1280));
    InputOptions o = Synthetic();
    o.screenWidth = 540, o.screenHeight = 960;
    Input replay(o);
    replay.SetTape(std::move(tape));
    replay.Update(0.05f);
    EXPECT_FLOAT_EQ(replay.PointerPosition().x, 270);
    EXPECT_FLOAT_EQ(replay.PointerPosition().y, 480);
    replay.Update(0.05f);
    EXPECT_FLOAT_EQ(replay.PointerPosition().x, 135);
    EXPECT_FLOAT_EQ(replay.PointerPosition().y, 720);
}
