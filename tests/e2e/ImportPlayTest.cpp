// The player's own model played on the shipped program: --import makes the level in the levels
// folder beside the save, the bot plays it to a clear with the developer switch building, and the
// sequence of designed levels is left where it was. A file that cannot be used is one error line
// and the game runs on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/ModelFiles.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

const std::string AUTOPLAY = "--headless --no-render --autoplay --dev-build --fixed-fps 30 --window 180x320 --seed 3 "
                             "--save-dir save --log run.log --summary run.json ";

class ImportPlayTest : public ::testing::Test {
protected:
    ImportPlayTest() : dir(HeadlessFolder("wb-import-play")) {}
    ~ImportPlayTest() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

TEST_F(ImportPlayTest, AnImportedVoxModelIsPlayedToAClearAndKept) {
    modelfiles::Write(dir / "art.vox", modelfiles::VoxTwoModels());
    std::string out;
    ASSERT_EQ(RunProgram(dir, AUTOPLAY + "--import art.vox --size small --levels 1 --frames 20000", &out), 0) << out;
    const nlohmann::json summary = ReadJson(dir / "run.json");
    ASSERT_TRUE(summary.is_object()) << out;
    EXPECT_EQ(summary["levels_cleared"], 1);
    // The two models' 27 + 16 voxels, block for block.
    EXPECT_EQ(summary["blocks_built"], 43);
    ASSERT_EQ(summary["levels"].size(), 1u);
    EXPECT_EQ(summary["levels"][0]["total_blocks"], 43);
    EXPECT_TRUE(fs::exists(dir / "save" / "levels" / "art.ab"));
    const std::string log = ReadFile(dir / "run.log");
    EXPECT_NE(log.find("Imported art.vox as"), std::string::npos) << log;
    // The clear of an own level does not move the designed levels on.
    EXPECT_EQ(StoredProgress(dir / "save")["levelIndex"], 0);
}

TEST_F(ImportPlayTest, AFileThatCannotBeUsedIsOneErrorAndTheGameRunsOn) {
    modelfiles::Write(dir / "broken.vox", "VOX but nothing more");
    std::string out;
    ASSERT_EQ(RunProgram(dir, AUTOPLAY + "--import broken.vox --frames 90", &out), 0) << out;
    const std::string log = ReadFile(dir / "run.log");
    EXPECT_EQ(Count(log, "broken.vox cannot be made into a level: "), 1u) << log;
    EXPECT_FALSE(fs::exists(dir / "save" / "levels" / "broken.ab"));
}
