// The command line of the program: every option read into the options, mistakes refused with 2 and
// one plain line, help and version answered with 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace {

// Parses a command line given as words (the program name is added).
std::optional<int> Parse(std::vector<std::string> words, engine::AppOptions& o) {
    // The name goes in before any pointer is taken, because the insert can move the strings and
    // short ones keep their characters inside the string object. The words came by value, so argv
    // points into this function's own writable copy, which lives until the return.
    words.insert(words.begin(), "wirebuild");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // Ends the array with a null pointer, as argv is in main. The count handed over is taken from
    // the words, so it leaves this extra entry out.
    argv.push_back(nullptr);
    // Both streams are captured and the text thrown away, which keeps help or error lines out of
    // the test's own output. Each capture started here has to be ended by its matching Get call
    // after the parse.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto code = engine::ParseCommandLine(static_cast<int>(words.size()), argv.data(), o);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return code;
}

// Sets the options in a single call and compares each field, then parses an empty command line
// into a second object to pin the defaults. An empty result means that the program should go on,
// while a number is the exit code to stop with.
TEST(CommandLineTest, ReadsEveryOption) {
    engine::AppOptions o;
    auto code = Parse({"--headless", "--no-render", "--frames", "60", "--fixed-fps", "30", "--autoplay", "--window", "1280x720",
                       "--orientation", "landscape", "--save-dir", "s", "--data-root", "d", "--screenshot", "shot.png",
                       "--screenshot-every", "10", "--audio-out", "a.wav", "--log", "l.txt", "--summary", "out.json",
                       "--seed", "12345678901"},
                      o);
    EXPECT_FALSE(code.has_value());
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.render);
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
    // 12345678901 is larger than 4294967295, the top of 32 bits, so a seed squeezed through a
    // 32-bit number on the way would come out different here.
    EXPECT_EQ(*o.seed, 12345678901ull);

    engine::AppOptions d;
    EXPECT_FALSE(Parse({}, d).has_value());
    EXPECT_FALSE(d.headless);
    // Without the option the count stays at -1, a value that --frames itself refuses, so it can't
    // be mistaken for a count somebody gave.
    EXPECT_EQ(d.frames, -1);
    EXPECT_FALSE(d.seed.has_value());
    // The default is upright, 720 wide and 1280 high, the reverse of the 1280x720 parsed above, so
    // swapped width and height would show in both checks.
    EXPECT_EQ(d.windowWidth, 720);
    EXPECT_EQ(d.windowHeight, 1280);
}

// Each mistake is refused with 2 and one line that says what the option wants and what it got.
TEST(CommandLineTest, MistakesAreRefusedWithOnePlainLine) {
    struct Case {
        std::vector<std::string> words;
        // 2 for a mistake, 0 for an answered request such as help, and no value when parsing
        // succeeds and the program goes on.
        std::optional<int> code;
        std::string says;  // part of the one line (empty: nothing printed is checked)
    };
    // Several rows sit on or next to a limit. 18446744073709551615 is the largest 64-bit seed, so
    // the number one higher is refused while 0 passes; 64x64 is the smallest window and passes,
    // 32x32 doesn't. 1e400 is too large for a double, and nan compares false with both bounds, so
    // a plain range check could miss it. --frames=5 shows that a value may be joined with an
    // equals sign, which a bare flag like --headless refuses.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "--headless"},
        {{"--version"}, 0, "wirebuild "},
        {{"--bogus"}, 2, "there is no option --bogus"},
        {{"-x"}, 2, "there is no option -x"},
        {{"positional"}, 2, "unexpected word \"positional\""},
        {{"--frames"}, 2, "--frames wants a value after it"},
        {{"--frames", "abc"}, 2, "--frames wants a whole number \u2265 1, got \"abc\""},
        {{"--frames", "0"}, 2, "--frames wants a whole number \u2265 1, got \"0\""},
        {{"--frames", "-1"}, 2, "got \"-1\""},
        {{"--frames", "3.5"}, 2, "got \"3.5\""},
        {{"--frames", "99999999999999999999"}, 2, "got \"99999999999999999999\""},
        {{"--fixed-fps", "0"}, 2, "--fixed-fps wants a number of frames per second > 0 and \u2264 1000, got \"0\""},
        {{"--fixed-fps", "-30"}, 2, "got \"-30\""},
        {{"--fixed-fps", "1e400"}, 2, "got \"1e400\""},
        {{"--fixed-fps", "nan"}, 2, "got \"nan\""},
        {{"--window", "720x"}, 2, "--window wants a size WxH from 64x64 to 8192x8192"},
        {{"--window", "720x1280x3"}, 2, "got \"720x1280x3\""},
        {{"--window", "32x32"}, 2, "got \"32x32\""},
        {{"--window", "100000x100"}, 2, "got \"100000x100\""},
        {{"--orientation", "upside"}, 2, "--orientation wants portrait or landscape, got \"upside\""},
        {{"--seed", "minus"}, 2, "--seed wants a whole number from 0 to 18446744073709551615, got \"minus\""},
        {{"--seed", "-1"}, 2, "got \"-1\""},
        {{"--seed", "18446744073709551616"}, 2, "got \"18446744073709551616\""},
        {{"--screenshot-every", "0"}, 2, "--screenshot-every wants a whole number \u2265 1"},
        {{"--levels", "0"}, 2, "--levels wants a whole number \u2265 1"},
        {{"--save-dir", ""}, 2, "--save-dir wants a name that is not empty"},
        {{"--headless=yes"}, 2, "--headless takes no value"},
        {{"--autoplay", "--replay", "r.tape"}, 2, "--replay and --autoplay can't be used together"},
        {{"--frames=5"}, std::nullopt, ""},
        {{"--frames", "1"}, std::nullopt, ""},
        {{"--window", "64x64"}, std::nullopt, ""},
        {{"--seed", "0"}, std::nullopt, ""},
        {{"--dev"}, std::nullopt, ""},
    };
    for (const Case& tc : cases) {
        engine::AppOptions o;
        std::string line;
        for (auto& w : tc.words) line += w + " ";
        // The cases are const but argv needs writable characters, so each round parses a copy of
        // its words.
        std::vector<std::string> words = tc.words;
        words.insert(words.begin(), "wirebuild");
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        std::string text;
        // The message comes back in a string here, so unlike Parse this loop needs no capture of
        // the streams.
        EXPECT_EQ(engine::ParseCommandLine(static_cast<int>(words.size()), argv.data(), o, text), tc.code) << line;
        EXPECT_NE(text.find(tc.says), std::string::npos) << line << "\n" << text;
        // The line comes without a newline at its end as well, since a newline anywhere in the
        // text fails the check.
        if (tc.code == 2) EXPECT_EQ(text.find('\n'), std::string::npos) << "more than one line for " << line;
        if (tc.code == 2) EXPECT_LT(text.size(), 200u) << line;
    }
}

TEST(CommandLineTest, TheDevFlagAndAGivenWindowAreRemembered) {
    engine::AppOptions o;
    EXPECT_FALSE(Parse({"--dev", "--window", "800x600"}, o).has_value());
    EXPECT_TRUE(o.dev);
    // The size alone can't tell whether it was asked for: --window 720x1280 leaves the same
    // numbers as no option at all. The separate flag keeps the two apart.
    EXPECT_TRUE(o.windowGiven);
    engine::AppOptions d;
    EXPECT_FALSE(Parse({}, d).has_value());
    EXPECT_FALSE(d.dev);
    EXPECT_FALSE(d.windowGiven);
}

}  // namespace
