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
    o.useDevices = false;
    return o;
}

struct Seen {
    bool pointerDown, keyDown, keyHeld;
    Vector2 pointer;
    float horizontal;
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
        Json j = InputTape::EventToJson(17, e);
        int64_t frame = 0;
        Input::RawEvent back;
        ASSERT_TRUE(InputTape::EventFromJson(Json::parse(j.dump()), frame, back)) << j.dump();
        EXPECT_EQ(frame, 17);
        EXPECT_EQ(back.kind, e.kind);
        EXPECT_EQ(InputTape::EventToJson(frame, back), j);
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
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(InputTape::Replay((dir / "missing.tape").string(), error));
    EXPECT_NE(error.find("couldn't be read"), std::string::npos) << error;
    EXPECT_FALSE(InputTape::Record((dir / "no/such/folder/t.tape").string(), Json::object(), error));
}
