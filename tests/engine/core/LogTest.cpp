// Logging: {0}-style placeholders, messages without arguments written as they stand, the capturing
// sink that tests read, and the file sink of --log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace {

// Sends messages through Log and reads them back from its two kinds of sink. A ScopedLogCapture
// collects entries from its construction to the end of its scope, and its arrow operator reaches
// the sink that holds them. The file sink runs from OpenFile to CloseFile, whatever captures are
// active meanwhile.
TEST(LogTest, FormatsPlaceholdersAndKeepsLevels) {
    engine::ScopedLogCapture log;
    engine::Log::Info("[GamePlaySaveData] Save Game");
    engine::Log::Warning("Failed to load AssetBundle! {0}", "Level/level_003.ab");
    // Placeholders go by index and not by order: {1} takes the 2 and {0} takes "first".
    engine::Log::Error("{1} before {0}", "first", 2);
    engine::Log::Info("braces {0} stay when nothing is passed");
    auto e = log->Entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].message, "[GamePlaySaveData] Save Game");
    EXPECT_EQ(e[0].level, engine::LogLevel::Info);
    EXPECT_EQ(e[1].message, "Failed to load AssetBundle! Level/level_003.ab");
    EXPECT_EQ(e[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(e[2].message, "2 before first");
    EXPECT_EQ(e[2].level, engine::LogLevel::Error);
    EXPECT_EQ(e[3].message, "braces {0} stay when nothing is passed");
    EXPECT_TRUE(log->Contains("2 before first"));
    // Contains matches a whole message, so a mere beginning of one is not found.
    EXPECT_FALSE(log->Contains("2 before"));
    EXPECT_TRUE(log->ContainsSubstring("AssetBundle"));
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    log->Clear();
    EXPECT_TRUE(log->Entries().empty());
}

TEST(LogTest, CapturesEndWithTheirScopeAndTheFileGetsEveryMessage) {
    auto path = std::filesystem::temp_directory_path() / ("wb-log-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(engine::Log::OpenFile(path.string()));
    std::shared_ptr<engine::CaptureSink> outer;
    {
        engine::ScopedLogCapture a;
        {
            engine::ScopedLogCapture b;
            engine::Log::Warning("to both");
            EXPECT_TRUE(b->Contains("to both"));
        }
        engine::Log::Error("to a only");
        // The inner capture did not take messages away from the outer one.
        EXPECT_TRUE(a->Contains("to both"));
        EXPECT_TRUE(a->Contains("to a only"));
    }
    // Close before reading back, so that nothing is still waiting in a buffer.
    engine::Log::CloseFile();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("to both"), std::string::npos);
    EXPECT_NE(text.str().find("to a only"), std::string::npos);
    std::filesystem::remove(path);
    // A missing folder makes opening fail; it is not created.
    EXPECT_FALSE(engine::Log::OpenFile("/nonexistent-dir/wb/log.txt"));
}

}  // namespace
