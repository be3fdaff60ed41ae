// The command line of the program: every option read into the options, bad usage refused with 2,
// help and version answered with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace {

// Parses a command line given as words (the program name is added).
std::optional<int> Parse(std::vector<std::string> words, engine::AppOptions& o) {
    words.insert(words.begin(), "wirebuild");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto code = engine::ParseCommandLine(static_cast<int>(words.size()), argv.data(), o);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return code;
}

TEST(CommandLineTest, ReadsEveryOption) {
    engine::AppOptions o;
    auto code = Parse({"--headless", "--frames", "60", "--fixed-fps", "30", "--autoplay", "--window", "1280x720",
                       "--orientation", "landscape", "--save-dir", "s", "--data-root", "d", "--screenshot", "shot.png",
                       "--screenshot-every", "10", "--audio-out", "a.wav", "--log", "l.txt", "--summary", "out.json",
                       "--seed", "12345678901"},
                      o);
    EXPECT_FALSE(code.has_value());
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 60);
    EXPECT_DOUBLE_EQ(o.fixedFps, 30);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    EXPECT_EQ(o.orientation, "landscape");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_EQ(o.dataRoot, "d");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.audioOut, "a.wav");
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.summaryFile, "out.json");
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 12345678901ull);

    engine::AppOptions d;
    EXPECT_FALSE(Parse({}, d).has_value());
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.frames, -1);
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_EQ(d.windowWidth, 720);
    EXPECT_EQ(d.windowHeight, 1280);
}

TEST(CommandLineTest, ExitCodes) {
    struct Case {
        std::vector<std::string> words;
        std::optional<int> code;
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--bogus"}, 2},
        {{"--frames"}, 2},
        {{"--frames", "x"}, 2},
        {{"--frames", "-1"}, 2},
        {{"--fixed-fps", "0"}, 2},
        {{"--fixed-fps", "-30"}, 2},
        {{"--window", "720x"}, 2},
        {{"--window", "720x1280x3"}, 2},
        {{"--window", "32x32"}, 2},
        {{"--window", "100000x100"}, 2},
        {{"--orientation", "upside"}, 2},
        {{"--seed", "minus"}, 2},
        {{"--screenshot-every", "0"}, 2},
        {{"positional"}, 2},
        {{"--frames", "0"}, std::nullopt},
        {{"--window", "64x64"}, std::nullopt},
    };
    for (const Case& tc : cases) {
        engine::AppOptions o;
        std::string line;
        for (auto& w : tc.words) line += w + " ";
        EXPECT_EQ(Parse(tc.words, o), tc.code) << line;
    }
}

}  // namespace
