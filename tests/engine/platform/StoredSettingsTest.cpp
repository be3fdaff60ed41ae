/*
 * Runs StoredSettings through save, restart, damage and competition for one folder, using real
 * files in a temporary directory. A typical test saves in an inner scope, lets that store close,
 * alters the files by hand, then opens a second store and checks how it opened, what it holds and
 * what it logged. The backup trails the main file by one save, which is why recovery tests expect
 * the value 1 after saving 1 and then 2. The last test covers the process-wide current store and
 * its in-memory fallback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Names a folder after the process id and the running test, so test processes running side by side
// do not share files. Two instances inside one test would have the same path, so one must be gone
// before the next is made.
class TempFolder {
public:
    TempFolder() {
        path_ = fs::temp_directory_path() / ("wb-settings-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run but does not create the folder; WriteText or the
        // store under test does that.
        fs::remove_all(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Sorts the names because directory iteration has no fixed order, so the result can be
    // compared with a list written in sorted order. A folder that does not exist gives an empty
    // list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (fs::exists(path_))
            for (auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// The stream is a temporary that closes at the end of its statement, so the bytes are in the file
// before a store opens it. Binary mode keeps them exactly as given.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Reads raw bytes for exact comparison. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(StoredSettingsTest, TypedValuesSurviveARestart) {
    TempFolder dir;
    // This sum has no short decimal form, so a writer that kept too few digits would bring back a
    // different float.
    const float awkward = 0.1f + 0.2f;
    {
        // The inner scope closes this store before the next one opens, which makes the second a
        // restart and not a second copy running beside the first.
        StoredSettings s(dir.str());
        EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Fresh);
        s.SetInt("levelIndex", 7);
        s.SetInt("min", std::numeric_limits<int>::min());
        s.SetFloat("volume", awkward);
        s.SetFloat("tiny", 1e-30f);
        s.SetString("DATA_SLOT_0_JSON_DATA_KEY", R"({"listString":[],"quote":"\"x\""})");
        s.SetString("unicode", "ﺱﻼﻣ 你好");
        s.SetString("empty", "");
        ASSERT_TRUE(s.Save());
        EXPECT_FALSE(s.Dirty());
    }
    StoredSettings s(dir.str());
    EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Loaded);
    EXPECT_EQ(s.GetInt("levelIndex"), 7);
    EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetFloat("volume"), awkward) << "floats come back bit for bit";
    EXPECT_EQ(s.GetFloat("tiny"), 1e-30f);
    EXPECT_EQ(s.GetString("DATA_SLOT_0_JSON_DATA_KEY"), R"({"listString":[],"quote":"\"x\""})");
    EXPECT_EQ(s.GetString("unicode"), "ﺱﻼﻣ 你好");
    // HasKey is asked here because GetString could not tell a stored empty string from a missing
    // key.
    EXPECT_TRUE(s.HasKey("empty"));
    // One value per key: reading it as another type gives the default; setting another type replaces.
    EXPECT_EQ(s.GetString("levelIndex", "none"), "none");
    EXPECT_EQ(s.GetFloat("levelIndex", -1), -1);
    // The string replaces the int under the same key, so the int read that follows falls back to
    // its default of 3.
    s.SetString("levelIndex", "seven");
    EXPECT_EQ(s.GetInt("levelIndex", 3), 3);
    s.DeleteKey("levelIndex");
    EXPECT_FALSE(s.HasKey("levelIndex"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("volume"));
    EXPECT_TRUE(s.Dirty());
}

TEST(StoredSettingsTest, SaveKeepsThePreviousFileAsBackupAndLeavesNoTemporaries) {
    TempFolder dir;
    const std::vector<std::string> kept = {"settings.json", "settings.json.bak", "settings.json.lock"};
    {
        StoredSettings s(dir.str());
        s.SetInt("n", 1);
        ASSERT_TRUE(s.Save());
        // Taken before the second save, since that save must turn exactly these bytes into the
        // backup.
        std::string first = ReadText(dir / "settings.json");
        s.SetInt("n", 2);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(ReadText(dir / "settings.json.bak"), first);
        EXPECT_EQ(dir.Files(), kept);
    }
    // A crash mid-save leaves temporaries behind; the next start removes them and reads the file.
    WriteText(dir / "settings.json.tmp-12345", "{\"format\":\"wirebuild-sett");
    // The backup is written through a temporary of its own, so both name patterns have to be
    // cleaned up.
    WriteText(dir / "settings.json.bak.tmp-12345", "{\"format\":\"wirebuild-sett");
    StoredSettings again(dir.str());
    EXPECT_EQ(again.GetInt("n"), 2);
    EXPECT_EQ(dir.Files(), kept);
}

TEST(StoredSettingsTest, AMissingFileIsRestoredFromItsBackup) {
    TempFolder dir;
    {
        StoredSettings s(dir.str());
        s.SetInt("n", 1);
        s.Save();
        s.SetInt("n", 2);
        s.Save();
    }
    // With the main file gone only the backup is left, and it holds n = 1 because the second save
    // moved the first document there.
    fs::remove(dir / "settings.json");
    // The capture has to exist before the store is built, as the warning is logged while the store
    // opens.
    ScopedLogCapture log;
    StoredSettings s(dir.str());
    EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Restored);
    EXPECT_EQ(s.GetInt("n"), 1) << "the previous good save";
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(s.Dirty()) << "written back on the next save";
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::exists(dir / "settings.json"));
}

// A second running copy of the game reads the settings but neither removes the first one's
// temporary file nor writes over its save; once the first copy is gone the folder is usable again.
TEST(StoredSettingsTest, ASecondCopyRunsWithoutSavingAndLeavesTheFirstOnesFilesAlone) {
    TempFolder dir;
    // Held by pointer so that the test can end the first copy at a chosen moment with reset().
    auto first = std::make_unique<StoredSettings>(dir.str());
    first->SetInt("n", 1);
    ASSERT_TRUE(first->Save());
    WriteText(dir / "settings.json.tmp-424242", "being written by the first copy");
    {
        ScopedLogCapture log;
        StoredSettings second(dir.str());
        EXPECT_FALSE(second.Writable());
        EXPECT_EQ(second.GetInt("n"), 1) << "it still reads the settings";
        ASSERT_EQ(log->Entries().size(), 1u);
        EXPECT_NE(log->Entries()[0].message.find("Another copy of the game is using"), std::string::npos);
        EXPECT_TRUE(fs::exists(dir / "settings.json.tmp-424242"));
        // The change stays in the second copy's memory. Its Save reports failure, and the third
        // store later finds 2, not 99.
        second.SetInt("n", 99);
        EXPECT_FALSE(second.Save());
        EXPECT_EQ(log->Entries().size(), 1u) << "said once, at the start";
    }
    first->SetInt("n", 2);
    EXPECT_TRUE(first->Save());
    // The first copy must let go of the folder before the third opens, or the third would not be
    // writable either. As sole user, the third then clears the stray temporary.
    first.reset();
    StoredSettings third(dir.str());
    EXPECT_TRUE(third.Writable());
    EXPECT_EQ(third.GetInt("n"), 2);
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp-424242"));
}

// A version 1 document may lack a checksum, whereas the table in the next test shows version 2
// without one being refused. Saving the old document again adds the checksum.
TEST(StoredSettingsTest, FilesWithoutAChecksumFromBeforeItStillRead) {
    TempFolder dir;
    WriteText(dir / "settings.json",
              R"({"format":"wirebuild-settings","version":1,"values":{"n":{"type":"int","value":4}}})");
    StoredSettings s(dir.str());
    EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Loaded);
    EXPECT_EQ(s.GetInt("n"), 4);
    s.SetInt("n", 5);
    ASSERT_TRUE(s.Save());
    EXPECT_NE(ReadText(dir / "settings.json").find("\"checksum\": \"fnv1a64:"), std::string::npos) << "written with one";
}

// Each case puts one kind of bad document in place with no backup beside it. The store must start
// empty, log one error, move the file aside and still be able to save. The entry cases use version
// 1, which needs no checksum, so the entry itself is what gets refused; 99999999999, for instance,
// is beyond the int limit of 2147483647.
TEST(StoredSettingsTest, UnreadableFileIsMovedAsideReportedOnceAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"truncated", R"({"format":"wirebuild-settings","version":1,"values":{"n":{"type":"int","va)"},
        {"not json", "\x01\x02garbage\xff"},
        {"other document", R"({"listString":[],"listInt":[]})"},
        {"wrong member types", R"({"format":7,"version":"1","values":[]})"},
        {"bad entry", R"({"format":"wirebuild-settings","version":1,"values":{"n":{"type":"int","value":"x"}}})"},
        {"int out of range", R"({"format":"wirebuild-settings","version":1,"values":{"n":{"type":"int","value":99999999999}}})"},
        {"newer version", R"({"format":"wirebuild-settings","version":99,"values":{}})"},
        {"changed by something else",
         R"({"format":"wirebuild-settings","version":2,"checksum":"fnv1a64:0123456789abcdef","values":{"n":{"type":"int","value":1}}})"},
        {"checksum missing", R"({"format":"wirebuild-settings","version":2,"values":{"n":{"type":"int","value":1}}})"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // Every pass uses the same path, and the folder is removed when the pass ends, so a file
        // moved aside by one case cannot be found by the next.
        TempFolder dir;
        WriteText(dir / "settings.json", c.text);
        ScopedLogCapture log;
        StoredSettings s(dir.str());
        EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Unreadable) << c.what;
        EXPECT_FALSE(s.HasKey("n")) << c.what;
        EXPECT_EQ(log->Count(LogLevel::Error), 1) << c.what;
        ASSERT_FALSE(s.MovedAsidePath().empty()) << c.what;
        EXPECT_NE(s.MovedAsidePath().find("settings.json.unreadable-"), std::string::npos);
        EXPECT_EQ(ReadText(s.MovedAsidePath()), c.text) << "the bad bytes are kept as they were: " << c.what;
        EXPECT_FALSE(fs::exists(dir / "settings.json")) << c.what;
        s.SetInt("fresh", 1);
        // The new document goes to settings.json, a name freed by the move, which leaves the kept
        // copy untouched.
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(ReadText(s.MovedAsidePath()), c.text) << "saving again does not touch it: " << c.what;
    }
}

// A damaged main file with a good backup opens as Recovered and logs an error, while a missing
// main file opens as Restored and logs a warning. Both load the previous save and stay dirty until
// written back.
TEST(StoredSettingsTest, UnreadableFileFallsBackToTheBackup) {
    TempFolder dir;
    {
        StoredSettings s(dir.str());
        s.SetInt("n", 1);
        s.Save();
        s.SetInt("n", 2);
        s.Save();
    }
    WriteText(dir / "settings.json", "{broken");
    ScopedLogCapture log;
    StoredSettings s(dir.str());
    EXPECT_EQ(s.HowOpened(), StoredSettings::Opened::Recovered);
    EXPECT_EQ(s.GetInt("n"), 1) << "the previous good save";
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(s.Dirty()) << "the recovered document is written back on the next save";
}

TEST(StoredSettingsTest, MemoryStoreAndCurrent) {
    // With no store installed, Current() hands out one that lives in memory, where Save succeeds
    // without a folder.
    StoredSettings& fallback = StoredSettings::Current();
    fallback.SetInt("k", 3);
    EXPECT_TRUE(fallback.Save());
    EXPECT_EQ(fallback.HowOpened(), StoredSettings::Opened::Memory);
    TempFolder dir;
    StoredSettings mine(dir.str());
    StoredSettings::SetCurrent(&mine);
    EXPECT_EQ(&StoredSettings::Current(), &mine);
    EXPECT_FALSE(StoredSettings::Current().HasKey("k"));
    // The installed store is a local of this test, so it has to be uninstalled before it goes out
    // of scope or Current() would refer to a dead object. The fallback still holds k = 3
    // afterwards.
    StoredSettings::SetCurrent(nullptr);
    EXPECT_EQ(StoredSettings::Current().GetInt("k"), 3);
    // The fallback is shared by the whole process, so its key is removed for the tests that
    // follow.
    fallback.DeleteAll();
}
