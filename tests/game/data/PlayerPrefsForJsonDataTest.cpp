/*
 * Runs the save-game code against a real settings file in a temporary folder, so that what a
 * restart would bring back can be checked. Typed calls work on one static document,
 * PlayerPrefsData; Save turns it into a JSON string under the key of the slot in SlotIndex, and
 * Load reads such a string back. The document and the slot number are shared by the whole process,
 * so the fixture resets them and installs its own store before each test. Reopening the store
 * drops whatever was not flushed. PlayerPrefsManager uses the same store but keeps separate
 * entries, and Serialization needs no store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/data/PlayerPrefsManager.h"
#include "game/data/Serialization.h"

using namespace Quillon::Library;
using engine::StoredSettings;
namespace fs = std::filesystem;

namespace {

// A stored-settings file of its own for each test, installed as the current store.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together make the folder unique, so two runs of the test
        // program at the same time do not write into each other's file.
        dir_ = fs::temp_directory_path() /
               ("wb-prefs-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run with the same process id may have left. It has to
        // come before Reopen, because a new store reads the file that is there.
        fs::remove_all(dir_);
        Reopen();
        // These statics outlive the fixture; without the reset, keys and the slot number of one
        // test would show up in the next.
        PlayerPrefsForJsonData::PlayerPrefsData = JsonData{};
        PlayerPrefsForJsonData::SlotIndex = 0;
    }
    void TearDown() override {
        // The current-store pointer does not own the store, so it is cleared before the store is
        // destroyed; otherwise it would dangle until the next SetUp.
        StoredSettings::SetCurrent(nullptr);
        store_.reset();
        fs::remove_all(dir_);
    }
    // As after a restart of the program: a new store reads the file.
    void Reopen() {
        StoredSettings::SetCurrent(nullptr);
        // Destroys the old store before the new one is built. The assignment below alone would
        // construct the new store first, leaving two stores on one file for a moment.
        store_.reset();
        store_ = std::make_unique<StoredSettings>(dir_.string());
        StoredSettings::SetCurrent(store_.get());
    }
    // Gives the raw text of slot 0 as the store holds it, bypassing the parser, so tests can
    // compare the exact format.
    std::string Slot0() const { return store_->GetString("DATA_SLOT_0_JSON_DATA_KEY"); }

    fs::path dir_;
    std::unique_ptr<StoredSettings> store_;
};

using P = PlayerPrefsForJsonData;

}  // namespace

TEST_F(SaveStoreTest, FirstSaveStoresTheCompactDocumentInFieldOrder) {
    P::SetInt("levelIndex", 0);
    P::Save();
    Reopen();  // the flush reached the file
    // Compared character by character: the member order, the missing spaces and the spelling
    // listFlaot all belong to the saved format. Under another spelling, the floats of existing
    // saves would no longer be found.
    EXPECT_EQ(Slot0(), R"({"listString":[],"listInt":[{"key":"levelIndex","value":0}],"listFlaot":[]})");
    EXPECT_TRUE(P::HasSlot(0));
    EXPECT_FALSE(P::HasSlot(1));
}

TEST_F(SaveStoreTest, TypedAccessCreatesMissingKeysAndKeepsPositions) {
    // Reading an absent key returns the default and also adds the key with it. That is why
    // "missing" stands first in listInt further down, ahead of "a" and "b".
    EXPECT_EQ(P::GetInt("missing", 5), 5);
    P::SetInt("a", 1);
    P::SetInt("b", 2);
    P::SetInt("missing", 9);  // replaced in place, first in the list
    P::SetString("name", "");
    P::SetFloat("half", 0.5f);
    P::SetBool("flag", true);
    // Only three lists exist, so other types are folded in: a bool becomes 0 or 1 in listInt, and
    // a 64-bit value becomes decimal text in listString, here 2^40 as "1099511627776".
    P::SetLong("big", int64_t(1) << 40);
    P::Save();
    EXPECT_EQ(Slot0(), R"({"listString":[{"key":"name","value":""},{"key":"big","value":"1099511627776"}],)"
                       R"("listInt":[{"key":"missing","value":9},{"key":"a","value":1},{"key":"b","value":2},)"
                       R"({"key":"flag","value":1}],"listFlaot":[{"key":"half","value":"0.5"}]})");
    EXPECT_TRUE(P::HasIntKey("flag"));
    EXPECT_EQ(P::GetInt("flag", 0), 1);
    EXPECT_TRUE(P::GetBool("flag", false));
    EXPECT_EQ(P::GetLong("big", 0), int64_t(1) << 40);
    EXPECT_FALSE(P::HasStringKey("flag")) << "each type has its own list";
    // Keys are exact and case-sensitive.
    EXPECT_FALSE(P::HasIntKey("A"));
    P::DeleteIntKey("a");
    // Deleting a key that is not there is allowed and changes nothing.
    P::DeleteIntKey("never there");
    EXPECT_FALSE(P::HasIntKey("a"));
    EXPECT_TRUE(P::HasIntKey("b"));
}

TEST_F(SaveStoreTest, FloatsAreWrittenWithAPointAndReadInEitherForm) {
    // Text that is not a number as a whole reads as 0: "1.5abc" does not give 1.5, and "1,5,0"
    // fails because of its second separator.
    struct Case {
        const char* text;
        float value;
    } reads[] = {{"0.5", 0.5f}, {"0,5", 0.5f}, {"-12.25", -12.25f}, {"1E-05", 1e-5f}, {"3", 3.0f},
                 {"1.5abc", 0.0f}, {"", 0.0f}, {"abc", 0.0f}, {"1,5,0", 0.0f}};
    for (const Case& c : reads) {
        // Puts the raw text straight into the list, since SetFloat could not produce forms such as
        // "0,5" or "abc".
        P::PlayerPrefsData.listFlaot = {FloatData{{"f"}, c.text}};
        // The default of 99 would appear only if the key were absent; an existing entry with bad
        // text gives 0 instead.
        EXPECT_EQ(P::GetFloat("f", 99), c.value) << c.text;
    }
    // NaN is unequal to itself, so it cannot be a row in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(TextToFloat("NaN")));
    // Text is limited to seven significant digits: 12345678 is rounded to 1.234568E+07, and 1/3
    // ends after seven threes.
    struct Write {
        float value;
        const char* text;
    } writes[] = {{0.5f, "0.5"}, {0.1f, "0.1"}, {1.0f / 3.0f, "0.3333333"}, {100.0f, "100"}, {1e-5f, "1E-05"},
                  {12345678.0f, "1.234568E+07"}, {-2.0f, "-2"}};
    for (const Write& w : writes) EXPECT_EQ(FloatToText(w.value), w.text) << w.value;
    P::SetFloat("third", 1.0f / 3.0f);
    // Those seven digits lose a little, so the value read back is close to 1/3 but need not be the
    // same float.
    EXPECT_NEAR(P::GetFloat("third", 0), 1.0f / 3.0f, 1e-7);
    P::PlayerPrefsData.listString = {StringData{{"l"}, "12x"}};
    EXPECT_EQ(P::GetLong("l", 7), 0) << "unparsable 64-bit text reads as 0";
}

TEST_F(SaveStoreTest, ColoursAreFourFloatEntries) {
    engine::Color c{0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(P::GetColor("tint", c), c) << "missing: stored with the default";
    for (const char* s : {"tint_R", "tint_G", "tint_B", "tint_A"}) EXPECT_TRUE(P::HasFloatKey(s)) << s;
    EXPECT_EQ(P::PlayerPrefsData.listFlaot.size(), 4u);
    EXPECT_EQ(P::PlayerPrefsData.listFlaot[0].key, "tint_R");
    P::DeleteFloatKey("tint_B");
    // White has blue 1, yet the result has blue 0: once some components exist, a missing one is
    // not taken from the caller's default.
    engine::Color read = P::GetColor("tint", engine::Color::White());
    EXPECT_EQ(read, (engine::Color{0.25f, 0.5f, 0.0f, 1.0f})) << "a missing component reads as 0";
    EXPECT_TRUE(P::HasFloatKey("tint_B")) << "and is created";
    // Removes all four component entries, including the tint_B that the read above has just
    // created again.
    P::DeleteColorKey("tint");
    EXPECT_TRUE(P::PlayerPrefsData.listFlaot.empty());
}

TEST_F(SaveStoreTest, SlotsLoadDeleteAndSurviveRestarts) {
    // Loading an empty slot returns false but still selects it and leaves an empty document, so
    // the next Save goes to slot 3.
    EXPECT_FALSE(P::Load(3));
    EXPECT_EQ(P::SlotIndex, 3);
    EXPECT_TRUE(P::PlayerPrefsData.listInt.empty());
    P::SetInt("levelIndex", 4);
    P::Save();  // into slot 3
    Reopen();
    // Empties the document in memory, so the 4 found below can only have come from the file.
    P::PlayerPrefsData = JsonData{};
    EXPECT_FALSE(P::Load(0));
    ASSERT_TRUE(P::Load(3));
    EXPECT_EQ(P::GetInt("levelIndex", 0), 4);
    P::Delete(3);
    EXPECT_TRUE(P::PlayerPrefsData.listInt.empty());
    EXPECT_FALSE(P::HasSlot(3));
    Reopen();
    // The slot was removed from the store in memory only, so the reopened store still finds it in
    // the file.
    EXPECT_TRUE(P::HasSlot(3)) << "Delete does not flush";
}

TEST_F(SaveStoreTest, DocumentsReadLeniently) {
    struct Case {
        const char* what;
        const char* text;
        // Expected number of entries per list after reading. An entry with a mistyped or absent
        // member is kept and counted; an array element that is not an object is dropped.
        size_t strings, ints, floats;
    } cases[] = {
        {"missing lists", R"({"listInt":[{"key":"a","value":1}]})", 0, 1, 0},
        {"mistyped members", R"({"listString":[{"key":1,"value":2}],"listInt":[{"key":"a","value":"x"}],"listFlaot":[{"key":"f","value":0.5}]})", 1, 1, 1},
        {"non-object entries", R"({"listInt":[1,null,{"key":"a"}],"listString":"no"})", 0, 1, 0},
        {"huge int", R"({"listInt":[{"key":"a","value":99999999999999}]})", 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto doc = JsonData::FromJson(c.text);
        ASSERT_TRUE(doc) << c.what;
        EXPECT_EQ(doc->listString.size(), c.strings) << c.what;
        EXPECT_EQ(doc->listInt.size(), c.ints) << c.what;
        EXPECT_EQ(doc->listFlaot.size(), c.floats) << c.what;
    }
    // A number beyond 32 bits is clamped, not wrapped: 99999999999999 becomes 2147483647.
    EXPECT_EQ(JsonData::FromJson(R"({"listInt":[{"key":"a","value":99999999999999}]})")->listInt[0].value, INT32_MAX);
    EXPECT_EQ(JsonData::FromJson(R"({"listFlaot":[{"key":"f","value":0.5}]})")->listFlaot[0].value, "0.5");
    // Leniency ends at the root: an array or broken JSON gives no document at all, which is
    // different from an empty one.
    EXPECT_FALSE(JsonData::FromJson("[1,2]"));
    EXPECT_FALSE(JsonData::FromJson("{\"listInt\":"));
}

TEST_F(SaveStoreTest, UnreadableSlotIsKeptAsideAndReportedOnce) {
    // Cut off in the middle of an entry, as a half-written save would be.
    store_->SetString("DATA_SLOT_0_JSON_DATA_KEY", "{\"listInt\":[{\"key\":");
    engine::ScopedLogCapture log;
    EXPECT_FALSE(P::Load(0)) << "the game starts as a new game";
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    P::SetInt("levelIndex", 0);
    P::Save();
    Reopen();
    // The bad text survives the new game's save, under a key that says what it is.
    std::vector<std::string> kept;
    // Matches by prefix only, because the part after "unreadable-" is not fixed by this test.
    for (const std::string& k : store_->Keys())
        if (k.rfind("DATA_SLOT_0_JSON_DATA_KEY.unreadable-", 0) == 0) kept.push_back(k);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(store_->GetString(kept[0]), "{\"listInt\":[{\"key\":");
    // The slot's own key now holds the new game's document, so loading works again.
    EXPECT_TRUE(P::Load(0));
}

TEST_F(SaveStoreTest, PlayerPrefsManagerTypesEntries) {
    using M = PlayerPrefsManager;
    M::SetKey("s", std::string("text"));
    M::SetKey("i", 42);
    M::SetKey("f", 2.5f);
    // Needs more than 32 bits, so a value cut down to int on the way would be noticed.
    M::SetKey("l", int64_t(-5000000000));
    M::SetKey("b", true);
    // A literal is a pointer, which C++ converts to bool more readily than to std::string; this
    // entry has to end up as text.
    M::SetKey("literal", "lit");
    M::SetKey("null", static_cast<const char*>(nullptr));
    M::SetKey("double", 2.5);  // not a stored type
    EXPECT_EQ(M::GetKey<std::string>("s"), "text");
    EXPECT_EQ(M::GetKey<int32_t>("i"), 42);
    EXPECT_EQ(M::GetKey<float>("f"), 2.5f);
    EXPECT_EQ(M::GetKey<int64_t>("l"), -5000000000);
    EXPECT_EQ(store_->GetString("b"), "True");
    EXPECT_TRUE(M::GetKey<bool>("b"));
    EXPECT_EQ(M::GetKey<std::string>("literal"), "lit");
    EXPECT_FALSE(store_->HasKey("null"));
    EXPECT_FALSE(store_->HasKey("double"));
    store_->SetString("upper", "TRUE");
    EXPECT_TRUE(M::GetKey<bool>("upper")) << "any letter case";
    EXPECT_FALSE(M::GetKey<bool>("missing"));
    EXPECT_EQ(M::GetOrCreateKey<int32_t>("new", 7), 7);
    EXPECT_EQ(store_->GetInt("new"), 7);
    // The first call stored its default of 7, so the second one returns that and ignores its own
    // 8.
    EXPECT_EQ(M::GetOrCreateKey<int32_t>("new", 8), 7);
    M::DeleteKey("new");
    EXPECT_FALSE(store_->HasKey("new"));
}

TEST(SerializationTest, ListsAndMapsRoundTrip) {
    Serialization<int> list({3, 1, 2});
    EXPECT_EQ(list.ToJson(), R"({"target":[3,1,2]})");
    auto back = Serialization<int>::FromJson(list.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToList(), (std::vector<int>{3, 1, 2}));
    // One element of the wrong type rejects the whole list, unlike the save document, which keeps
    // what it can.
    EXPECT_FALSE(Serialization<int>::FromJson(R"({"target":["x"]})"));

    Serialization<std::string, int> map(std::map<std::string, int>{{"b", 2}, {"a", 1}});
    EXPECT_EQ(map.ToJson(), R"({"keys":["a","b"],"values":[1,2]})");
    // Keys and values are paired by position and the surplus is dropped: "z" has no third value,
    // so it is left out.
    auto uneven = Serialization<std::string, int>::FromJson(R"({"keys":["x","y","z"],"values":[7,8]})");
    ASSERT_TRUE(uneven);
    EXPECT_EQ(uneven->ToDictionary(), (std::map<std::string, int>{{"x", 7}, {"y", 8}}));
}
