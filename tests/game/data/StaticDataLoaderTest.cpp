#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/data/StaticDataLoader.h"
#include "game/data/StaticTables.h"
#include "game/data/TextLoader.h"

using namespace Quillon::Library;

TEST(StaticDataLoader, ProgressIsZeroUntilEveryTableIsIn) {
    StaticDataLoader loader;
    ASSERT_EQ(loader.dictAllStatic.size(), 4u);
    EXPECT_EQ(loader.dictAllStatic[0].second, "StageInfoList");
    EXPECT_EQ(loader.dictAllStatic[3].second, "RandomStageList");
    for (int loaded : {0, 1, 3}) {
        loader.nowSchedule = loaded;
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
    EXPECT_EQ(TextLoader::GetFullFilename("StageInfoList", true), "/data/Resources/Static/StageInfoList.json");
    EXPECT_EQ(TextLoader::GetFullFilename("StageInfoList", false), "/home/p/Static/StageInfoList.json");
    engine::ScopedLogCapture log;
    EXPECT_FALSE(TextLoader::BuiltInText("../../etc/passwd"));
    EXPECT_EQ(TextLoader::LoadFile("NoSuchTable", true), "");
    EXPECT_FALSE(TextLoader::LoadJsonFile("NoSuchTable", true));
    EXPECT_GE(log->Count(engine::LogLevel::Error), 2);
    TextLoader::SetFolders("", "");
}
