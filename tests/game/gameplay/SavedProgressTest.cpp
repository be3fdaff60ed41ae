// Saves the game did not write as it reads them: edited by hand, cut short, or written by a build
// with more levels. Every value out of range or of the wrong type reads as the nearest playable one
// (or the new game's, where no number is near), is named in one log line, is written back for the
// next save, and PLAY then loads a level.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/core/Log.h"
#include "game/data/GameSetting.h"

using namespace gameplaytest;
using namespace Quillon::Library;
using P = PlayerPrefsForJsonData;

namespace {

class SavedProgressTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        MakeGamePlay();
        RunUntil("MENU");
        designed = StageInfoListDataManager::Instance()->Count();
        randoms = RandomStageListDataManager::Instance()->Count();
    }
    // Stores a save of a game at level 3 in which `key` holds the JSON `value` (nullptr: no such
    // key), and starts a new run of the save code on it.
    void StoreSave(const std::string& key, const char* value) {
        const std::vector<std::pair<std::string, std::string>> ints = {
            {"levelIndex", "2"}, {"displayLevel", "3"}, {"randomLevelIndex", "1"}, {"randomColorIndex", "1"},
            {"albumProgress", "2"}, {"language", "0"}, {"soundState", "1"}};
        std::string list;
        for (const auto& [k, v] : ints) {
            if (k == key && !value) continue;
            list += (list.empty() ? "" : ",") + std::string("{\"key\":\"") + k + "\",\"value\":" + (k == key ? value : v) + "}";
        }
        store_->SetString(P::SlotKey(0), "{\"listString\":[],\"listInt\":[" + list + "],\"listFlaot\":[]}");
        P::PlayerPrefsData = {};
        GamePlaySaveData::ResetForTests();
    }
    int Read(const std::string& key) const {
        if (key == "levelIndex") return gp_->levelIndex;
        if (key == "displayLevel") return gp_->displayLevel;
        if (key == "randomLevelIndex") return gp_->randomLevelIndex;
        if (key == "randomColorIndex") return gp_->randomColorIndex;
        if (key == "albumProgress") return gp_->albumProgress;
        if (key == "language") return int(GameSetting::Instance()->language);
        if (key == "soundState") return int(GameSetting::Instance()->soundState);
        ADD_FAILURE() << key;
        return -1;
    }
    int designed = 0, randoms = 0;
};

TEST_F(SavedProgressTest, OutOfRangeAndWrongTypedValuesReadAsPlayableOnesWithOneLineEachAndPlay) {
    ASSERT_GT(designed, 3);
    ASSERT_GT(randoms, 2);
    struct Case {
        const char* key;
        const char* value;  // as stored; nullptr: missing
        int reads;
    };
    const std::vector<Case> cases = {
        // A build with more levels, or an edit: the designed levels this build has, then the random phase.
        {"levelIndex", "-5", 0},
        {"levelIndex", "999", designed},
        {"levelIndex", "1e30", designed},
        {"levelIndex", "2147483647", designed},
        {"levelIndex", "2.5", 2},
        {"levelIndex", "\"4\"", 0},
        {"levelIndex", nullptr, 0},
        {"displayLevel", "0", 1},
        {"displayLevel", "-2147483648", 1},
        {"displayLevel", "true", 1},
        {"randomLevelIndex", "99", randoms - 1},
        {"randomColorIndex", "3", 2},
        {"randomColorIndex", "-1", 0},
        {"albumProgress", "500", designed},
        // A language this build does not have is English, not the last one in the list.
        {"language", "42", 0},
        {"language", "\"fr\"", 0},
        // Sound stays on unless the save says off.
        {"soundState", nullptr, 1},
        {"soundState", "7", 1},
        {"soundState", "[]", 1},
        {"soundState", "null", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(missing)"));
        StoreSave(c.key, c.value);
        ScopedLogCapture log;
        GamePlaySaveData::LoadData(0);
        EXPECT_EQ(Read(c.key), c.reads);
        std::vector<std::string> lines;
        for (auto& e : log->Entries())
            if (e.level != LogLevel::Info) lines.push_back(e.message);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        EXPECT_EQ(P::GetInt(c.key, -99), c.reads) << "the next save holds the value played";

        // PLAY loads a level from there.
        gp_->EnterGame();
        RunUntil("TAP_TO_START", 400);
        ASSERT_EQ(State(), "TAP_TO_START");
        ASSERT_NE(gp_->level, nullptr);
        EXPECT_GT(gp_->TotalBlocks(), 0);
        EXPECT_EQ(log->Count(LogLevel::Error), 0);
        gp_->OnTitleMenu({});
        RunUntil("MENU");
    }
}

// The shown level number never wraps, however high the save took it.
TEST_F(SavedProgressTest, TheHighestLevelNumberStaysThroughAClear) {
    StoreSave("displayLevel", "2147483647");
    ScopedLogCapture log;
    GamePlaySaveData::LoadData(0);
    EXPECT_EQ(log->Count(LogLevel::Warning), 0) << "the highest number is a playable one";
    ASSERT_EQ(gp_->displayLevel, INT_MAX);
    gp_->maxLevel = designed;
    gp_->ToNextLevel();
    EXPECT_EQ(gp_->displayLevel, INT_MAX);
    EXPECT_EQ(gp_->levelIndex, 3);
}

}  // namespace
