// Levels that cannot be loaded, played by the bot on the shipped binary over a data root of the
// trial level: a broken level in the middle of the stage table is skipped with a notice and the run
// goes on with the next stage, the skip is not saved as a clear, and a run that ends with fewer
// clears than --levels asked exits non-zero; a stage table of nothing but broken levels ends on the
// error screen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/TrialPlay.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetSettings.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

const std::string AUTOPLAY = "--headless --no-render --autoplay --dev-build --fixed-fps 30 --window 180x320 --seed 5 ";

// The trial level's archive again as level file 3 (its template is named after its file).
void CopyAsLevelThree(const fs::path& levels) {
    auto trialLevel = engine::AssetArchive::Open((levels / "level_001.ab").string(), engine::AssetSettings{}, nullptr);
    ASSERT_TRUE(trialLevel);
    engine::AssetArchiveWriter copy;
    for (const std::string& entry : trialLevel->Entries()) {
        std::optional<std::string> bytes = trialLevel->ReadEntry(entry);
        ASSERT_TRUE(bytes) << entry;
        std::string name = entry;
        if (name.rfind("level_001", 0) == 0) name.replace(0, 9, "level_003");
        copy.Add(name, *bytes);
    }
    ASSERT_TRUE(copy.Write((levels / "level_003.ab").string()));
}

// A stage row of the trial's small stage playing level file `model`.
std::string Row(int id, int model) {
    return "{\"ID\": " + std::to_string(id) + ", \"LevelPrefabID\": " + std::to_string(model) +
           R"(, "Size": "S", "ColorGroupID": 0, "ColorGroupID1": 4, "ColorGroupID2": 6, "ColorGroupID3": 1})";
}

class BrokenLevelsTest : public ::testing::Test {
protected:
    BrokenLevelsTest() : dir(HeadlessFolder("wb-broken-levels")) {}
    ~BrokenLevelsTest() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
    // The trial level as level files 1 and 3; `stages` and `randoms` are the tables' rows.
    void MakeRoot(const std::string& stages, const std::string& randoms) {
        trial::MakeDataRoot(dir / "root");
        const fs::path levels = dir / "root" / "data" / "Standalone" / "Level";
        ASSERT_NO_FATAL_FAILURE(CopyAsLevelThree(levels));
        std::ofstream(dir / "root" / "Resources" / "Static" / "StageInfoList.json") << "{\"data\": [" << stages << "]}";
        std::ofstream(dir / "root" / "Resources" / "Static" / "RandomStageList.json") << "{\"data\": [" << randoms << "]}";
    }
    int Run(const std::string& args, std::string* out) {
        return RunProgram(dir, AUTOPLAY + "--data-root root --save-dir save --log run.log --summary run.json " + args, out);
    }

    fs::path dir;
};

}  // namespace

// Level file 2 is missing (stage 1) and the random stage names it too: after the two clears nothing
// is left to play.
TEST_F(BrokenLevelsTest, ABrokenLevelInTheMiddleIsSkippedTheOtherTwoAreClearedAndTheRunExitsNonZero) {
    ASSERT_NO_FATAL_FAILURE(MakeRoot(Row(0, 1) + ", " + Row(1, 2) + ", " + Row(2, 3), R"({"ID": 0, "LevelID": 1})"));
    std::string out;
    const int code = Run("--levels 3 --frames 30000", &out);
    EXPECT_NE(code, 0) << out;
    const std::string log = ReadFile(dir / "run.log");

    nlohmann::json summary = ReadJson(dir / "run.json");
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["levels_cleared"], 2);
    ASSERT_EQ(summary["levels"].size(), 2u) << summary.dump(1);
    EXPECT_EQ(summary["levels"][0]["model"], 1);
    EXPECT_EQ(summary["levels"][1]["model"], 3);
    EXPECT_EQ(summary["levels"][1]["name"], "Level-3");
    // The skip does not count: the level after it shows the next number.
    EXPECT_EQ(summary["levels"][0]["shown"], "LEVEL 1");
    EXPECT_EQ(summary["levels"][1]["shown"], "LEVEL 2");
    ASSERT_GE(summary["skipped"].size(), 1u) << summary.dump(1);
    EXPECT_EQ(summary["skipped"][0]["model"], 2);
    EXPECT_EQ(summary["skipped"][0]["random"], false);

    // The player was told, and the banner of the failed load closed before the next one opened.
    EXPECT_GE(Count(log, "Failed to load AssetBundle! Standalone/Level/level_002.ab"), 1u) << log;
    EXPECT_GE(Count(log, "[GamePlay] Level-2 is skipped; the game goes on with the next stage"), 1u) << log;
    const size_t failed = log.find("level_002.ab");
    ASSERT_NE(failed, std::string::npos);
    const size_t closed = log.find("[QnIronsource] OnAdCloseAll", failed);
    EXPECT_LT(closed, log.find("[QnIronsource] OnAdOpenBannerAd", failed)) << log;

    // What was saved is the last clear's progress, never the skip: the last save points at the
    // random phase (past level 3), and no level number was spent on level 2.
    auto progress = StoredProgress(dir / "save");
    EXPECT_EQ(progress["levelIndex"], 3);
    EXPECT_EQ(progress["displayLevel"], 3);
    // Every stage left names the broken level: the game says so on its error screen.
    EXPECT_EQ(code, 3) << out;
    EXPECT_NE(log.find("StageInfoList.json: none of its 3 levels and 1 random stages can be loaded"), std::string::npos)
        << log;
}

TEST_F(BrokenLevelsTest, AStageTableOfBrokenLevelsEndsOnTheErrorScreen) {
    MakeRoot(Row(0, 7) + ", " + Row(1, 8), R"({"ID": 0, "LevelID": 1})");
    std::string out;
    EXPECT_EQ(Run("--levels 1 --frames 3000", &out), 3) << out;
    const std::string log = ReadFile(dir / "run.log");
    EXPECT_NE(log.find("[Fatal]"), std::string::npos) << log;
    EXPECT_NE(log.find("StageInfoList.json: none of its 2 levels and 1 random stages can be loaded"), std::string::npos)
        << log;
    nlohmann::json summary = ReadJson(dir / "run.json");
    EXPECT_EQ(summary["levels_cleared"], 0) << out;
    EXPECT_EQ(summary["levels"].size(), 0u) << summary.dump(1);
}

// A run that stops before its quota (here the frame limit, long before a clear) says so and exits 4.
TEST_F(BrokenLevelsTest, ARunEndingShortOfItsQuotaExitsNonZero) {
    MakeRoot(Row(0, 1), R"({"ID": 0, "LevelID": 0})");
    std::string out;
    EXPECT_EQ(Run("--levels 2 --frames 60", &out), 4) << out;
    EXPECT_NE(ReadFile(dir / "run.log").find("[RunRecord] The run ended with 0 of the 2 levels asked for cleared"),
              std::string::npos)
        << out;
}
