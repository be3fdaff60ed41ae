// The shared limits on outside data: JSON text is judged by a scan before it is parsed, files by
// their size before they are read.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/LimitedRead.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Gives depth opening brackets followed by as many closing ones, so Nested(2) is "[[]]" and the
// deepest level equals the argument.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(LimitedReadTest, JsonTextIsJudgedByItsSizeNestingAndValuesBeforeParsing) {
    TextLimits small;
    // Limits this small let each row below sit exactly on a limit or one step past it.
    small.maxBytes = 200;
    small.maxDepth = 4;
    small.maxValues = 10;
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // "" when it passes
    };
    // Values are not counted as plain elements: ten numbers in one array pass at a limit of 10,
    // while six empty arrays inside an outer one are already over it. The size row is 300 letters
    // plus two quotes, hence 302 bytes.
    const Case cases[] = {
        {"at the depth limit", Nested(4), ""},
        {"one level deeper", Nested(5), "nests deeper than the limit of 4 levels"},
        {"objects nest too", R"({"a":{"b":{"c":{"d":{}}}}})", "nests deeper than the limit of 4 levels"},
        {"brackets inside strings do not count", R"(["[[[[[[", "{{{{{{{", "\"[[[["])", ""},
        {"an escaped quote does not end the string", R"(["\"[[[[[[[["])", ""},
        {"at the value limit", "[1,2,3,4,5,6,7,8,9,10]", ""},
        {"one value more", "[1,2,3,4,5,6,7,8,9,10,11]", "more than the limit of 10 values"},
        {"empty containers count as values", "[[],[],[],[],[],[]]", "more than the limit of 10 values"},
        {"too big", "\"" + std::string(300, 'x') + "\"", "302 bytes, more than the limit of 200"},
        {"unclosed nesting is left to the parser", "[[[", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto problem = CheckJsonText(c.text, small);
        // An empty expected text starts with the terminating zero, so this picks the rows that
        // must be refused.
        if (*c.problem) {
            ASSERT_TRUE(problem);
            EXPECT_THAT(*problem, HasSubstr(c.problem));
        } else {
            // The message is evaluated only when the expectation fails, which is when there is a
            // problem to dereference.
            EXPECT_FALSE(problem) << *problem;
        }
    }
}

TEST(LimitedReadTest, ParsingWithinTheLimitsRefusesWhatTheStackCouldNotHold) {
    std::string problem;
    // 80,000 levels would overflow any recursive walk of the parsed value (copy, compare, write).
    EXPECT_FALSE(ParseJsonWithin<nlohmann::ordered_json>(Nested(80'000), TextLimits{}, &problem));
    EXPECT_THAT(problem, HasSubstr("nests deeper than the limit of 64 levels"));
    // This text is within the limits but cut short, so the refusal comes from parsing and has its
    // own wording.
    EXPECT_FALSE(ParseJsonWithin(R"({"a": )", TextLimits{}, &problem));
    EXPECT_EQ(problem, "it is not valid JSON");
    auto doc = ParseJsonWithin(R"({"data": [1, {"b": [2]}]})", TextLimits{}, &problem);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["data"][1]["b"][0], 2);
}

TEST(LimitedReadTest, AFileOverTheLimitIsRefusedByItsSizeAndNothingIsRead) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("wb-limited-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "table.json").string();
    // The temporary stream is closed at the end of this statement, so all 1000 bytes are in the
    // file before its size is checked.
    std::ofstream(file) << std::string(1000, ' ');
    // The old content shows that a refused read empties the output instead of leaving an earlier
    // result in it.
    std::string out = "stale", problem;
    EXPECT_FALSE(ReadFileWithin(file, 999, out, problem));
    EXPECT_EQ(problem, "the file is 1000 bytes, more than the limit of 999");
    EXPECT_TRUE(out.empty());
    // The limit is inclusive: 1000 bytes pass at 1000 and were refused at 999.
    EXPECT_TRUE(ReadFileWithin(file, 1000, out, problem));
    EXPECT_EQ(out.size(), 1000u);
    EXPECT_FALSE(ReadFileWithin((dir / "missing.json").string(), 1000, out, problem));
    EXPECT_EQ(problem, "the file cannot be opened");
    std::filesystem::remove_all(dir);
}

TEST(LimitedReadTest, WhatIsNoOrdinaryFileIsNamedForWhatItIs) {
    const auto dir = std::filesystem::temp_directory_path() / ("wb-limited-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.json");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so the
    // kind must be known before any blocking open.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* problem;
    };
    for (const Case& c : {Case{(dir / "folder.json").string(), "it is a folder, not a file"},
                          Case{(dir / "pipe.json").string(), "it is not an ordinary file"},
                          Case{"/dev/zero", "it is not an ordinary file"}}) {
        SCOPED_TRACE(c.path);
        std::string out = "stale", problem;
        EXPECT_FALSE(ReadFileWithin(c.path, 1000, out, problem));
        EXPECT_EQ(problem, c.problem);
        EXPECT_TRUE(out.empty());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
