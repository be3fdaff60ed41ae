/*
 * Covers the way of the static tables from file to memory: finding the file, refusing what is too
 * big or too deep, and handing the text to the table managers. StaticDataLoader::Instance() loads
 * as soon as it creates the loader, so folders and read limits have to be set beforehand. Both are
 * settings of the whole process and stay in force until changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/data/StaticDataLoader.h"
#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"

using namespace Quillon::Library;

TEST(StaticDataLoader, ProgressIsZeroUntilEveryTableIsIn) {
    // Built directly and not through Instance(), so the test can set the counter of loaded tables
    // by hand.
    StaticDataLoader loader;
    ASSERT_EQ(loader.dictAllStatic.size(), 4u);
    EXPECT_EQ(loader.dictAllStatic[0].second, "StageInfoList");
    EXPECT_EQ(loader.dictAllStatic[3].second, "RandomStageList");
    for (int loaded : {0, 1, 3}) {
        loader.nowSchedule = loaded;
        // Progress is all or nothing: three of four tables still give 0, not 0.75.
        EXPECT_EQ(loader.Progress(), 0.0f) << loaded;
        EXPECT_FALSE(loader.IsLoadDone());
    }
    loader.nowSchedule = 4;
    EXPECT_EQ(loader.Progress(), 1.0f);
    loader.dictAllStatic.clear();
    loader.nowSchedule = 0;
    EXPECT_TRUE(loader.IsLoadDone()) << "with no tables there is nothing to wait for";
}

TEST(StaticDataLoader, CreatingItLoadsTheShippedTablesAtOnce) {
    engine::World world;
    TextLoader::SetFolders(std::string(WIREBUILD_SOURCE_DIR) + "/assets", ::testing::TempDir());
    engine::ScopedLogCapture log;
    StaticDataLoader* loader = StaticDataLoader::Instance();
    EXPECT_TRUE(loader->IsLoadDone());
    EXPECT_GE(StageInfoListDataManager::Instance()->Count(), 12);
    EXPECT_GT(ColorInfoListDataManager::Instance()->Count(), 0);
    EXPECT_GT(ColorGroupListDataManager::Instance()->Count(), 0);
    EXPECT_GT(RandomStageListDataManager::Instance()->Count(), 0);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(loader->Owner().Name(), "(singleton)StaticDataLoader");
}

TEST(TextLoader, PathsAndRefusals) {
    TextLoader::SetFolders("/data", "/home/p");
    // The flag picks the root: true means the first folder with Resources/Static below it, false
    // the second folder with only Static.
    EXPECT_EQ(TextLoader::GetFullFilename("StageInfoList", true), "/data/Resources/Static/StageInfoList.json");
    EXPECT_EQ(TextLoader::GetFullFilename("StageInfoList", false), "/home/p/Static/StageInfoList.json");
    engine::ScopedLogCapture log;
    EXPECT_FALSE(TextLoader::BuiltInText("../../etc/passwd"));
    // An absent file gives empty text here, while the JSON variant below gives no result.
    EXPECT_EQ(TextLoader::LoadFile("NoSuchTable", true), "");
    EXPECT_FALSE(TextLoader::LoadJsonFile("NoSuchTable", true));
    // A lower bound, since the test does not fix how many errors each refused call logs.
    EXPECT_GE(log->Count(engine::LogLevel::Error), 2);
    TextLoader::SetFolders("", "");
}

TEST(StaticDataLoader, HostileTablesAreEachRefusedWithOneErrorAndLeftEmpty) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / ("wb-tables-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources/Static");
    // Returns the full path because the expected messages quote it. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before anything reads it.
    auto write = [&](const char* table, const std::string& text) {
        std::ofstream(root / "Resources/Static" / (std::string(table) + ".json")) << text;
        return (root / "Resources/Static" / (std::string(table) + ".json")).string();
    };
    // Deep enough to overflow the stack of any recursive reader; too big for the (lowered) limit;
    // the wrong shape; and one table missing altogether.
    const std::string deep = write("StageInfoList", "{\"data\": " + std::string(80'000, '[') + std::string(80'000, ']') + "}");
    const std::string huge = write("ColorInfoList", "{\"data\": [" + std::string(200'000, ' ') + "]}");
    write("ColorGroupList", R"({"data": {"ID": 1}})");
    engine::ReadLimits limits;
    // The deep table has 9 + 160,000 + 1 = 160,010 bytes and stays below this limit, so only its
    // nesting can refuse it. The padded one has 10 + 200,000 + 2 = 200,012 bytes and is just over.
    limits.text.maxBytes = 200'000;
    engine::ReadLimits::SetCurrent(limits);
    TextLoader::SetFolders(root.string(), root.string());
    {
        engine::World world;
        engine::ScopedLogCapture log;
        StaticDataLoader* loader = StaticDataLoader::Instance();
        // A refused table still counts as handled; otherwise one bad file would keep the game
        // waiting for ever.
        EXPECT_TRUE(loader->IsLoadDone());
        for (int count : {StageInfoListDataManager::Instance()->Count(), ColorInfoListDataManager::Instance()->Count(),
                          ColorGroupListDataManager::Instance()->Count(), RandomStageListDataManager::Instance()->Count()})
            EXPECT_EQ(count, 0);
        // One error for each table, so a failure is neither silent nor reported twice.
        ASSERT_EQ(log->Count(engine::LogLevel::Error), 4);
        EXPECT_TRUE(log->Contains(deep + ": it nests deeper than the limit of 64 levels; the table stays empty"));
        EXPECT_TRUE(log->Contains(huge + ": the file is 200012 bytes, more than the limit of 200000"));
        EXPECT_TRUE(log->Contains("ColorGroupListData : the table is not a JSON object with a \"data\" array."));
        EXPECT_TRUE(log->Contains("The text asset Static/RandomStageList is missing"));
    }
    // Runs after the inner scope has destroyed the world, and restores the defaults so that later
    // tests do not inherit the lowered limit.
    engine::ReadLimits::SetCurrent(engine::ReadLimits{});
    TextLoader::SetFolders("", "");
    fs::remove_all(root);
}
