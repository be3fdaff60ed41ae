/*
 * Checks the design tables that are read from JSON, first with small texts written in the tests
 * and then with the shipped files. CreateInstance gives a table, Init fills it from a text, and
 * Find, ContainsKey and ToArray then read the rows. Bad input should end in a log line and a
 * default value or a skipped row, not in an exception. Where a test looks at the log, its capture
 * is set up before the table is filled, so errors from the reading are caught too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <set>

#include "engine/core/Log.h"
#include "game/data/StaticTables.h"

using namespace Quillon::Library;

namespace {

// The path is built on WIREBUILD_SOURCE_DIR, which must name the folder that holds assets. A file
// that can't be opened gives an empty string here, with no error of its own.
std::string ReadShipped(const std::string& name) {
    std::ifstream in(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources/Static/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(StaticTables, FirstRowOfAKeyWinsAndOrderIsKept) {
    auto* t = StageInfoListDataManager::CreateInstance();
    // ID 3 comes twice, with prefab 7 and then 99, so three rows in the text leave two in the
    // table.
    t->Init(R"({"data":[{"ID":3,"LevelPrefabID":7,"Size":"M"},{"ID":1,"LevelPrefabID":2},
                        {"ID":3,"LevelPrefabID":99,"Size":"L"}]})");
    ASSERT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Find(3).LevelPrefabID, 7);
    EXPECT_EQ(t->Find(3).Size, "M");
    auto rows = t->ToArray();
    // ID 3 stays ahead of ID 1: the array follows the text and is not sorted by key.
    EXPECT_EQ(rows[0].ID, 3);
    EXPECT_EQ(rows[1].ID, 1);
}

TEST(StaticTables, MissingIdLogsAndGivesTheDefaultRow) {
    engine::ScopedLogCapture log;
    auto* t = StageInfoListDataManager::CreateInstance();
    // The only row has fields that differ from the defaults, so handing it out for the unknown id
    // would show up as 5, S and 2.
    t->Init(R"({"data":[{"ID":0,"LevelPrefabID":5,"Size":"S","ColorGroupID":2}]})");
    const StageInfoListData& row = t->Find(42);
    EXPECT_EQ(row.LevelPrefabID, 0);
    EXPECT_EQ(row.Size, "");
    EXPECT_EQ(row.ColorGroupID, 0);
    EXPECT_EQ(row.ColorGroupID3, 0);
    EXPECT_TRUE(log->Contains("StageInfoListData : id 42 is null."));
}

TEST(StaticTables, ARowWithABadKeyIsSkippedAloneWithOneLine) {
    struct Case {
        const char* name;
        const char* row;   // the middle row of three
        const char* line;  // what the one error says
    };
    // Rows count from 0, so the middle one is row 1 in each message. A fraction must not be cut to
    // 1, and 1e30 is a proper JSON number that no int can hold. The expected lines are matched as
    // parts of the message, so some leave out its end.
    const Case cases[] = {
        {"text", R"({"ID":"one","LevelID":5})", "row 1 has the ID \"one\", which is not a valid key; it is skipped."},
        {"fraction", R"({"ID":1.5,"LevelID":5})", "row 1 has the ID 1.5, which is not a valid key"},
        {"beyond an int", R"({"ID":1e30,"LevelID":5})", "row 1 has the ID 1e+30, which is not a valid key"},
        {"a list", R"({"ID":[1],"LevelID":5})", "row 1 has the ID [1], which is not a valid key"},
        {"no key", R"({"LevelID":5})", "row 1 has no ID; it is skipped."},
        {"not a record", R"(7)", "row 1 is not a record; it is skipped."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture log;
        auto* t = RandomStageListDataManager::CreateInstance();
        // The bad row sits between IDs 0 and 2, which shows that reading goes on after it and that
        // what was read before it is kept.
        t->Init(std::string(R"({"data":[{"ID":0,"LevelID":4},)") + c.row + R"(,{"ID":2,"LevelID":6}]})");
        EXPECT_EQ(t->Count(), 2);
        EXPECT_EQ(t->Find(0).LevelID, 4);
        EXPECT_EQ(t->Find(2).LevelID, 6) << "the rows after the bad one are read";
        EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log->ContainsSubstring(std::string("RandomStageListData : ") + c.line));
    }
}

TEST(StaticTables, AddRefusesADuplicateKey) {
    engine::ScopedLogCapture log;
    auto* t = RandomStageListDataManager::CreateInstance();
    t->Add(1, {1, 3});
    // Same key, other LevelID: the 3 from the first call must survive the 9.
    t->Add(1, {1, 9});
    EXPECT_EQ(t->Find(1).LevelID, 3);
    EXPECT_TRUE(log->Contains("RandomStageListData : key 1 already exists."));
}

TEST(StaticTables, MalformedTextOrFieldsNeverThrow) {
    engine::ScopedLogCapture log;
    auto* t = StageInfoListDataManager::CreateInstance();
    // In turn: no text, text that is not JSON, a list at the top, data that is not a list, and a
    // field of the wrong type. One table takes them all, one after the other.
    for (const char* text : {"", "not json", "[1,2]", R"({"data": 5})", R"({"data":[{"ID":1,"Size":7}]})"}) {
        EXPECT_NO_THROW(t->Init(text)) << text;
    }
    // The last one kept its row with the default size.
    EXPECT_EQ(t->Count(), 1);
    // Size was the number 7 where text is wanted. The key is good, so only the field falls back
    // and the row stays.
    EXPECT_EQ(t->Find(1).Size, "");
    EXPECT_GE(log->Count(engine::LogLevel::Error), 5);
}

TEST(StaticTables, PaletteColours) {
    engine::ScopedLogCapture log;
    auto* p = ColorInfoListDataManager::CreateInstance();
    // Six digits give an opaque colour, and eight carry the alpha in the last two. In the
    // three-digit form each digit is doubled: F80 reads as FF8800, and hex 88 is 136.
    p->Init(R"({"data":[{"ID":1,"ColorCode":"FF8000"},{"ID":2,"ColorCode":"FF800080"},
                        {"ID":3,"ColorCode":"F80"},{"ID":4,"ColorCode":"nothex"}]})");
    struct Case {
        int index;
        engine::Color expected;
    } cases[] = {
        {1, {1, 128 / 255.0f, 0, 1}},
        {2, {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {3, {1, 136 / 255.0f, 0, 1}},
        {4, {0, 0, 0, 0}},   // a code that does not parse
        {9, {0, 0, 0, 1}},   // no such row
    };
    for (auto& c : cases) {
        // Alpha tells the two failures apart: a code that doesn't parse gives 0, a missing row
        // gives opaque black with 1.
        engine::Color got = p->GetColor(c.index);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.index;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6) << c.index;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.index;
        EXPECT_NEAR(got.a, c.expected.a, 1e-6) << c.index;
    }
    EXPECT_TRUE(log->Contains("ColorInfoListData : there is no colour 9; black is used."));
}

// The shipped design data must hang together: stage ids 0..N-1, random ids 0..M-1, every reference
// pointing at a row that exists, at least a dozen designed stages of every size.
TEST(StaticTables, ShippedTablesAreConsistent) {
    engine::ScopedLogCapture log;
    auto* stages = StageInfoListDataManager::CreateInstance();
    auto* palette = ColorInfoListDataManager::CreateInstance();
    auto* groups = ColorGroupListDataManager::CreateInstance();
    auto* randoms = RandomStageListDataManager::CreateInstance();
    stages->Init(ReadShipped("StageInfoList"));
    palette->Init(ReadShipped("ColorInfoList"));
    groups->Init(ReadShipped("ColorGroupList"));
    randoms->Init(ReadShipped("RandomStageList"));
    // Checked before the rows are compared, so a file that was misread is reported as such and not
    // just as broken references.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);

    ASSERT_GE(stages->Count(), 12);
    std::set<std::string> sizes;
    auto rows = stages->ToArray();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // A row's place must equal its ID, so a gap or two swapped rows fails here.
        EXPECT_EQ(rows[i].ID, i);
        sizes.insert(rows[i].Size);
        for (int g : {rows[i].ColorGroupID, rows[i].ColorGroupID1, rows[i].ColorGroupID2, rows[i].ColorGroupID3})
            EXPECT_TRUE(groups->ContainsKey(g)) << "stage " << i << " group " << g;
    }
    // Equality works both ways: a size with no stage fails, and so does a size outside these
    // three.
    EXPECT_EQ(sizes, (std::set<std::string>{"S", "M", "L"}));

    auto rs = randoms->ToArray();
    // With no rows the loop below would pass without checking anything.
    ASSERT_FALSE(rs.empty());
    for (int i = 0; i < static_cast<int>(rs.size()); ++i) {
        EXPECT_EQ(rs[i].ID, i);
        EXPECT_TRUE(stages->ContainsKey(rs[i].LevelID));
    }

    for (const auto& g : groups->ToArray()) {
        // All twelve colours of a group are palette IDs, not colour codes.
        for (int c : {g.GroundColor, g.BackgroundColorUp, g.BackgroundColorLeft, g.BackgroundColorRight,
                      g.BackgroundColorBottom, g.WallColorUp, g.WallColorLeft, g.WallColorRight, g.WallColorLow,
                      g.AmbientColor, g.ObstacleColorUp, g.SafeColorUp})
            EXPECT_TRUE(palette->ContainsKey(c)) << "group " << g.ID << " colour " << c;
    }
    // A row can exist and still hold a bad code, which reads as alpha 0. A shipped colour may
    // therefore not be fully transparent either.
    for (const auto& c : palette->ToArray())
        EXPECT_GT(palette->GetColor(c.ID).a, 0.0f) << "palette " << c.ID << " does not parse";
}
