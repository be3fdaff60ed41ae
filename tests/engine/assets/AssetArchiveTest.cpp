// Level archives: written by the writer, read back and placed; hostile or broken zips refused with
// one error naming the file and the entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include "AssetTestKit.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace assets_test;
using ::testing::HasSubstr;

namespace {

// Reads in binary mode so that the bytes of a zip arrive unchanged. A file that can't be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A zip made with libzip directly, so names the writer would refuse can be tried.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries, bool store = false) {
    // One file name per process is enough, since each call removes the file again once its bytes
    // are read.
    const std::string temp = (fs::temp_directory_path() / ("wb-archive-" + std::to_string(::getpid()) + ".zip")).string();
    fs::remove(temp);
    int err = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (auto& [name, bytes] : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them only when the
        // archive is closed, so the entries must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        // The raw flag takes the name as it is, without guessing its encoding. On success the
        // archive owns the source, so it isn't freed here.
        zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
        EXPECT_GE(i, 0) << name;
        // Stored entries keep their document as plain bytes inside the archive, where a case can
        // find and alter them.
        if (store) zip_set_file_compression(z, i, ZIP_CM_STORE, 0);
    }
    // This is the step that writes the file; before it there is nothing to read back.
    EXPECT_EQ(zip_close(z), 0);
    std::string out = ReadFile(temp);
    fs::remove(temp);
    return out;
}

// Replaces every occurrence (names sit in both the local and the central header).
std::string Patch(std::string bytes, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in, so a replacement that contains the searched
    // text isn't replaced again. Callers pass texts of equal length, because a zip records offsets
    // and name lengths that a longer or shorter text would put out of step.
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Gives each test its own content folder, a store over it and a world to place things in. The
// settings stay a member so that a test can change them and build another store. Members go in
// reverse order, so the store is gone before the content folder.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        content.Write("Text/Sign.txt", "welcome");
        settings.workerThreads = 0;
        store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
    }
    ContentFolder content;
    AssetSettings settings;
    std::unique_ptr<AssetStore> store;
    World world;
};

TEST_F(ArchiveTest, ALevelWrittenByTheWriterIsReadBackAndPlaced) {
    // A level built in code: pieces with blocks, an inactive revealed child, references and an asset.
    World workshop;
    SceneObject* level = workshop.CreateObject("level_007");
    SceneObject* piece = workshop.CreateObject("Roof", &level->GetTransform());
    SceneObject* hidden = workshop.CreateObject("Hidden", &piece->GetTransform());
    // An object that starts inactive has to come back inactive, and paths must still find it; both
    // are checked after placing.
    hidden->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        SceneObject* b = workshop.CreateObject("b" + std::to_string(i), &piece->GetTransform());
        b->SetTag("BlockObject");
        b->GetTransform().SetLocalPosition({float(i), 1, 0});
        b->AddComponent<Gadget>()->label = "block";
    }
    auto* g = level->AddComponent<Gadget>();
    g->target = hidden;
    // Hidden is child 0 of the roof and b0 follows it, so child 2 is b1, the name expected at the
    // end.
    g->partner = piece->GetTransform().GetChild(2)->Owner().GetComponent<Gadget>();
    g->notes = store->Load<TextAsset>("Text/Sign");
    // Taken before the archive is written, as the measure for the placed copy. Comparing whole
    // documents covers names, tags, positions and references in one check.
    const Json expected = PrefabWriter::WritePrefab(*level);

    AssetArchiveWriter writer;
    writer.AddPrefab("level_007", *level);
    fs::create_directories(content.Data() + "/Standalone/Level");
    const std::string file = content.Data() + "/Standalone/Level/level_007.ab";
    std::string why;
    ASSERT_TRUE(writer.Write(file, &why)) << why;
    // A second write of the same writer must match byte for byte, so nothing that changes between
    // writes, such as the time, may get into the file.
    ASSERT_TRUE(writer.Write(file + ".again"));
    EXPECT_EQ(ReadFile(file), ReadFile(file + ".again")) << "the same content gives the same bytes";

    auto archive = store->OpenArchive("Standalone/Level/level_007.ab");
    ASSERT_TRUE(archive);
    // The writer added the extension to the name it was given; LoadTemplate below takes the name
    // without it.
    EXPECT_THAT(archive->Entries(), ::testing::ElementsAre("level_007.prefab.json"));
    auto prefab = archive->LoadTemplate("level_007");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(archive->LoadTemplate("level_007"), prefab) << "taken twice, the same template";
    // Closed and let go before the template is used, so placing it can't lean on the open archive.
    archive->Close();
    archive.reset();

    // Closing keeps what was taken.
    SceneObject* placed = prefab->Instantiate(world);
    ASSERT_TRUE(placed);
    EXPECT_EQ(PrefabWriter::WritePrefab(*placed), expected);
    auto* pg = placed->GetComponent<Gadget>();
    // References inside the level must point into the placed copy, not back to the objects of the
    // workshop world.
    EXPECT_EQ(pg->target, &placed->GetTransform().Find("Roof/Hidden")->Owner());
    EXPECT_FALSE(pg->target->ActiveSelf());
    EXPECT_EQ(pg->partner->Owner().Name(), "b1");
    // The text is an asset of the store and not part of the level, so both levels share the same
    // object.
    EXPECT_EQ(pg->notes, g->notes);
    EXPECT_EQ(world.FindObjectsWithTag("BlockObject").size(), 3u);
}

TEST_F(ArchiveTest, AMissingArchiveGivesNoneSilentlyAndAMissingTemplateOneError) {
    ScopedLogCapture log;
    EXPECT_FALSE(store->OpenArchive("Standalone/Level/level_404.ab"));
    EXPECT_EQ(log->Entries().size(), 0u) << "the caller reports a missing level file";

    AssetArchiveWriter writer;
    // Add takes raw text under the full entry name, unlike AddPrefab, so this entry carries its
    // extension already.
    writer.Add("level_001.prefab.json", R"({"root": {"name": "level_001"}})");
    writer.Add("readme.txt", "not a template");
    const std::string file = content.Data() + "/l.ab";
    ASSERT_TRUE(writer.Write(file));
    auto archive = store->OpenArchive("l.ab");
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->LoadTemplate("level_002"));
    EXPECT_FALSE(archive->LoadTemplate("readme.txt")) << "an entry that is not a prefab document";
    EXPECT_FALSE(archive->LoadTemplate("../level_001"));
    // One error for each of the three names above: one that isn't there, one whose entry isn't
    // JSON, and one that leads out of the folder.
    EXPECT_EQ(log->Count(LogLevel::Error), 3);
    EXPECT_THAT(log->Entries()[0].message, HasSubstr("no template \"level_002\""));
    EXPECT_THAT(log->Entries()[1].message, HasSubstr("l.ab!readme.txt: not valid JSON"));
    archive->Close();
    log->Clear();
    // This template exists and was never taken before, so its refusal can only come from the
    // closing.
    EXPECT_FALSE(archive->LoadTemplate("level_001"));
    EXPECT_THAT(log->Entries().at(0).message, HasSubstr("closed"));
    EXPECT_FALSE(store->OpenArchive("../outside.ab"));
}

// One bad archive: make builds its bytes when its turn comes, and problem is a piece of the one
// error expected for it.
struct HostileCase {
    const char* name;
    std::function<std::string()> make;
    const char* problem;
};

TEST_F(ArchiveTest, HostileAndBrokenArchivesAreRefusedWithOneError) {
    const std::string doc = R"({"root": {"name": "level_001"}})";
    const std::string good = MakeZip({{"level_001.prefab.json", doc}});
    // Without compression the document stands readable in the archive, so the last two cases can
    // change its size fields or a letter directly.
    const std::string stored = MakeZip({{"level_001.prefab.json", doc}}, true);
    const std::vector<HostileCase> cases = {
        {"not a zip", [] { return std::string("PK\x03\x04 this is not really a zip at all"); }, "not a readable zip archive"},
        {"empty file (an archive with nothing in it)", [] { return std::string(); }, "no template \"level_001\""},
        {"cut in half", [&] { return good.substr(0, good.size() / 2); }, "not a readable zip archive"},
        {"name leaving the folder", [&] { return MakeZip({{"../level_001.prefab.json", doc}}); }, "leaves its folder"},
        {"absolute name", [&] { return MakeZip({{"/etc/level_001.prefab.json", doc}}); }, "absolute"},
        {"backslash name", [&] { return MakeZip({{"..\\level_001.prefab.json", doc}}); }, "backslash"},
        // The zip library cuts such a name at the NUL: the entry is just not the template.
        {"NUL in a name", [&] { return Patch(MakeZip({{"levelX001.prefab.json", doc}}), "levelX001", std::string("level\0" "001", 9)); },
         "no template"},
        {"nested too deep", [&] { return MakeZip({{"a/b/c/d/e/f/g/h/i/j.json", doc}}); }, "nests deeper than 8"},
        {"too many entries",
         [&] {
             // Six entries against the limit of five set below.
             std::vector<std::pair<std::string, std::string>> many;
             for (int i = 0; i < 6; ++i) many.push_back({"e" + std::to_string(i), "x"});
             return MakeZip(many);
         },
         "more than the limit of 5"},
        {"entry too big", [&] { return MakeZip({{"level_001.prefab.json", std::string(5000, ' ') + doc}}); },
         "more than the limit of 4096"},
        {"entries too big together",
         [&] { return MakeZip({{"a", std::string(3000, 'a')}, {"b", std::string(3000, 'b')}, {"c", std::string(3000, 'c')}}); },
         "more than 8192 bytes together"},
        {"a name twice", [&] { return Patch(MakeZip({{"level_001.prefab.json", doc}, {"level_002.prefab.json", doc}}), "level_002", "level_001"); },
         "already exists"},
        {"size claims less than the data",
         [&] {
             // Directory sizes patched from the real length down by one, in both headers.
             std::string s = stored;
             // The document is 31 bytes long, so the claim becomes 30. In a stored entry the
             // packed and the full size are equal and lie next to each other, which is why the
             // pattern is the same four bytes twice. They are taken in the machine's byte order,
             // which must be little-endian like the zip's.
             uint32_t len = static_cast<uint32_t>(doc.size());
             std::string from(reinterpret_cast<char*>(&len), 4), to = from;
             uint32_t shorter = len - 1;
             to = std::string(reinterpret_cast<char*>(&shorter), 4);
             return Patch(s, from + from, to + to);
         },
         ""},
        {"damaged data",
         [&] {
             std::string s = stored;
             // The closing quote leads the search past the entry names, where a dot follows
             // level_001, into the document. Two letters on, v becomes V: the length stays the
             // same and the text is still valid JSON, so only the checksum can tell.
             s[s.find("level_001\"") + 2] ^= 0x20;  // one letter of the document, under the same checksum
             return s;
         },
         "damaged"},
    };
    // Small limits keep the cases small. Three entries of 3000 bytes each pass the limit of 4096
    // but make 9000 together, above 8192, while the padded document is 5031 bytes and fails on its
    // own.
    settings.archive.maxEntries = 5;
    settings.archive.maxEntryBytes = 4096;
    settings.archive.maxTotalBytes = 8192;
    // The store receives its settings when it is made, so the one from SetUp is replaced to bring
    // the new limits in.
    store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
    int i = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name for each case, so the error can be matched to its own archive.
        const std::string rel = "hostile_" + std::to_string(i++) + ".ab";
        content.Write(rel, c.make(), true);
        ScopedLogCapture log;
        std::shared_ptr<Prefab> taken;
        // Some archives are refused on opening and others only when the template is taken. Both
        // steps run under one capture, so the two together may log just one error.
        if (auto archive = store->OpenArchive(rel)) taken = archive->LoadTemplate("level_001");
        EXPECT_FALSE(taken);
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        const std::string message = log->Entries()[0].message;
        EXPECT_THAT(message, HasSubstr(rel));
        EXPECT_THAT(message, HasSubstr(c.problem));
        EXPECT_THAT(message, ::testing::Not(HasSubstr(std::string(1, '\0'))));
    }
}

TEST_F(ArchiveTest, TheWriterRefusesBadEntryNames) {
    AssetArchiveWriter writer;
    // Add reports nothing here; the bad name comes out as a failed Write with its reason.
    writer.Add("../up.json", "{}");
    std::string why;
    EXPECT_FALSE(writer.Write(content.Data() + "/w.ab", &why));
    EXPECT_THAT(why, HasSubstr("leaves its folder"));
    // A refused write leaves no file behind that could be taken for an archive. A writer with
    // nothing in it is refused as well.
    EXPECT_FALSE(fs::exists(content.Data() + "/w.ab"));
    EXPECT_FALSE(AssetArchiveWriter().Write(content.Data() + "/empty.ab", &why));
}

}  // namespace
