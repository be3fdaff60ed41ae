// The built-in store: lookup by path and type, refused paths, the cache and its release,
// asynchronous loads in each worker mode, loader registration, the data folder and scene documents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AssetTestKit.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace assets_test;
using ::testing::HasSubstr;

namespace {

// Make is kept apart from SetUp so that a test can write its files and choose its settings before
// the store exists.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(); }
    void Make(AssetSettings s = {}) { store = std::make_unique<AssetStore>(content.Resources(), content.Data(), s); }
    ContentFolder content;
    std::unique_ptr<AssetStore> store;
};

TEST_F(StoreTest, LoadsByPathWithoutExtensionTypedByTheFile) {
    content.Write("Static/StageInfoList.json", "\xEF\xBB\xBF[{\"id\": 1}]");
    // This file and the next answer to the same path, Thing, once their extensions are dropped, so
    // only the asked type can tell them apart.
    content.Write("Thing.json", "{}");
    content.Write("Thing.prefab.json", R"({"root": {"name": "Thing"}})");
    content.Write("Notes.txt", "plain");
    Make();
    auto table = store->Load<TextAsset>("Static/StageInfoList");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Text(), "[{\"id\": 1}]") << "the byte-order mark is dropped";
    EXPECT_EQ(table->Path(), "Static/StageInfoList");
    EXPECT_EQ(table->Name(), "StageInfoList");
    EXPECT_EQ(store->Load<TextAsset>("Static/StageInfoList"), table) << "cached";
    EXPECT_EQ(store->Load("Static/StageInfoList"), table) << "untyped finds the same";

    // The asked type picks among files of the same path.
    auto prefab = store->Load<Prefab>("Thing");
    auto text = store->Load<TextAsset>("Thing");
    ASSERT_TRUE(prefab && text);
    EXPECT_EQ(prefab->Root()->Name(), "Thing");
    EXPECT_EQ(text->Text(), "{}");
    // A file of another type than asked gives none.
    EXPECT_FALSE(store->Load<Prefab>("Notes"));
    EXPECT_TRUE(store->Load<TextAsset>("Notes"));
}

TEST_F(StoreTest, MissingPathsAreSilentAndRefusedPathsLogOneError) {
    Make();
    ScopedLogCapture log;
    EXPECT_FALSE(store->Load<TextAsset>("Nothing/Here"));
    EXPECT_TRUE(store->LoadAsync("Nothing/Here")->IsDone()) << "a missing path is done at once";
    EXPECT_EQ(log->Entries().size(), 0u);

    // The path is a std::string because one of them holds a NUL, which the constructor with a
    // length keeps and a plain C string would cut off. In a/../../x the first step up only undoes
    // a; the second one leaves the folder.
    const struct {
        std::string path;
        const char* why;
    } refused[] = {
        {"../Resources/x", "leaves its folder"}, {"a/../../x", "leaves its folder"}, {"/etc/passwd", "absolute"},
        {"C:/x", "absolute"},                   {std::string("a\0b", 3), "NUL"},    {"a\\b", "backslash"},
        {"", "empty"},
    };
    for (auto& r : refused) {
        SCOPED_TRACE(r.why);
        log->Clear();
        EXPECT_FALSE(store->Load(r.path));
        auto req = store->LoadAsync(r.path);
        EXPECT_TRUE(req->IsDone());
        EXPECT_FALSE(req->GetAsset());
        // One error from Load and one from LoadAsync, so asking in both ways reports twice.
        ASSERT_EQ(log->Count(LogLevel::Error), 2);
        EXPECT_THAT(log->Entries()[0].message, HasSubstr(r.why));
        EXPECT_THAT(log->Entries()[0].message, ::testing::Not(HasSubstr(std::string(1, '\0'))));
    }
}

TEST_F(StoreTest, ReleaseUnusedDropsOnlyWhatNothingHolds) {
    content.Write("Text/A.txt", "a");
    content.Write("Text/B.txt", "b");
    content.Write("Prefab/UsesA.prefab.json", R"({"root": {"components": [{"type": "Gadget", "notes": "Text/A"}]}})");
    Make();
    auto builtin = std::make_shared<TextAsset>("made in code");
    store->AddBuiltin("Mesh/Cube", builtin);
    // Weak pointers only watch: A and the prefab stay alive through the store, while b is a real
    // hold that must keep its asset in the cache.
    std::weak_ptr<TextAsset> a = store->Load<TextAsset>("Text/A");
    auto b = store->Load<TextAsset>("Text/B");
    std::weak_ptr<Prefab> p = store->Load<Prefab>("Prefab/UsesA");
    ASSERT_FALSE(a.expired() || p.expired());
    EXPECT_EQ(store->Load<TextAsset>("Mesh/Cube"), builtin);
    // Drops the test's own hold, so the built-in now lives by the store alone and the release has
    // a chance to take it.
    builtin.reset();

    // B is held here; the prefab holds A through its component; nothing holds the prefab. Releasing
    // drops the prefab, which lets A go in the same call.
    EXPECT_EQ(store->ReleaseUnused(), 2);
    EXPECT_TRUE(p.expired());
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(store->Load<TextAsset>("Text/B"), b);
    ASSERT_TRUE(store->Load<TextAsset>("Mesh/Cube")) << "built-ins are never released";

    // The world's hook reaches the store.
    b.reset();
    // Called on the World type, with no world made in this test, and it still has to reach this
    // store. With b let go the text is released too, and the one asset left is the built-in.
    World::ReleaseUnusedAssets();
    EXPECT_EQ(store->CachedCount(), 1);
    // Loaded again after release: a new asset.
    EXPECT_TRUE(store->Load<TextAsset>("Text/B"));
}

// One way of running the store: the number of worker threads, and whether loads are held to
// finishing on the next frame.
struct AsyncMode {
    const char* name;
    int workers;
    bool completeNextFrame;
};

// Runs each test below once per mode, with the store added to a world as a system, so stepping the
// world is what moves loads along. The world is a member of this derived class and therefore goes
// before the store it points to.
class AsyncTest : public StoreTest, public ::testing::WithParamInterface<AsyncMode> {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // About 200 KB of blanks before a tiny document make the read and decode take a noticeable
        // time. The prefab below names this table, so loading it brings in a second file.
        content.Write("Big/Table.json", std::string(200000, ' ') + "[]");
        content.Write("Prefab/P.prefab.json", R"({"root": {"components": [{"type": "Gadget", "notes": "Big/Table"}]}})");
        AssetSettings s;
        s.workerThreads = GetParam().workers;
        s.completeNextFrame = GetParam().completeNextFrame;
        Make(s);
        world.AddSystem(store.get());
    }
    // Steps frames until the request is done; the number of frames it took.
    int StepUntilDone(const AssetRequestPtr& r, int limit = 500) {
        // Sleeps a millisecond between frames so that a worker gets time to finish. After 500
        // frames it gives up and returns with the request still open, so a load that hangs fails
        // the test instead of blocking it; callers check the request afterwards.
        int frames = 0;
        while (!r->IsDone() && frames < limit) {
            world.Step(0.02);
            ++frames;
            if (!r->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
    World world;
};

TEST_P(AsyncTest, LoadsCompleteOnALaterFrameAndShareOneLoad) {
    auto r1 = store->LoadAsync<Prefab>("Prefab/P");
    // The untyped request joins the typed one for the same path, so both finish with the same
    // asset.
    auto r2 = store->LoadAsync("Prefab/P");
    EXPECT_FALSE(r1->IsDone()) << "never completes inside the call";
    EXPECT_EQ(store->PendingCount(), 1) << "two requests, one load";
    const int frames = StepUntilDone(r1);
    ASSERT_TRUE(r1->IsDone());
    // With a free-running worker the number of frames depends on timing, so it is only checked in
    // the modes that fix it at one.
    if (GetParam().workers == 0 || GetParam().completeNextFrame) {
        EXPECT_EQ(frames, 1) << "always the next frame";
    }
    EXPECT_TRUE(r2->IsDone());
    ASSERT_TRUE(r1->Get<Prefab>());
    EXPECT_EQ(r1->GetAsset(), r2->GetAsset());
    EXPECT_EQ(store->Load<Prefab>("Prefab/P"), r1->Get<Prefab>());
    // Already cached: done at once.
    EXPECT_TRUE(store->LoadAsync("Prefab/P")->IsDone());
    EXPECT_EQ(store->PendingCount(), 0);
}

TEST_P(AsyncTest, ASynchronousLoadOfAFileUnderWayFinishesItNow) {
    auto r = store->LoadAsync("Big/Table");
    // No frame is stepped in between: the synchronous load itself has to complete the pending
    // request and hand out the same asset.
    auto now = store->Load<TextAsset>("Big/Table");
    ASSERT_TRUE(now);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->GetAsset(), now);
    // A step after the forced finish has to cope with whatever the earlier start left behind, and
    // nothing may stay pending.
    world.Step(0.02);
    EXPECT_EQ(store->PendingCount(), 0);
}

TEST_P(AsyncTest, DecodingRunsOffTheMainThreadWhenThereAreWorkers) {
    std::thread::id decodedOn, finishedOn;
    // A loader in two steps: the first turns bytes into an intermediate value and may run on a
    // worker, the second makes the asset and runs on the thread that steps the world. Each notes
    // its thread for the checks below.
    store->RegisterLoader<TextAsset>(
        ".probe",
        [&](std::string& bytes, AssetLoadContext&) {
            decodedOn = std::this_thread::get_id();
            return bytes;
        },
        [&](std::string& s, AssetLoadContext&) {
            finishedOn = std::this_thread::get_id();
            return std::make_shared<TextAsset>(s);
        });
    content.Write("X.probe", "x");
    auto r = store->LoadAsync("X");
    StepUntilDone(r);
    ASSERT_TRUE(r->Get<TextAsset>());
    EXPECT_EQ(finishedOn, std::this_thread::get_id());
    if (GetParam().workers > 0 && !GetParam().completeNextFrame) {
        // (Waiting for the next frame, the main thread takes a load no worker has started yet.)
        EXPECT_NE(decodedOn, std::this_thread::get_id());
    }
}

TEST_P(AsyncTest, WhatIsHandedOverToFreeGoesOnAWorkerAndIsGoneAfterFinishAll) {
    // The deleter says where and whether it ran; a queued release the store never ran still goes
    // (on the main thread) when the store does.
    struct Freed {
        // Atomic because the deleter may run on a worker. The thread id is a plain field, so it is
        // written before the count goes up; whoever reads the new count can then read the id.
        std::atomic<int> count{0};
        std::thread::id on;
    } freed;
    // Makes an object whose only owner is the pointer returned. It is passed on as a temporary, so
    // the test keeps no hold and the deleter runs as soon as the store lets go.
    auto held = [&freed] {
        return std::shared_ptr<void>(new int(7), [&freed](void* p) {
            freed.on = std::this_thread::get_id();
            delete static_cast<int*>(p);
            freed.count.fetch_add(1);
        });
    };
    store->ReleaseInBackground(held());
    store->FinishAll();
    ASSERT_EQ(freed.count.load(), 1);
    if (GetParam().workers == 0) EXPECT_EQ(freed.on, std::this_thread::get_id()) << "no worker: freed at once";
    // Twenty more are queued with no FinishAll after them, so the store's own end has to see to
    // those still waiting.
    for (int i = 0; i < 20; ++i) store->ReleaseInBackground(held());
    // The world was given a plain pointer to the store, so the store is taken out of it before it
    // is destroyed.
    world.RemoveSystem(store.get());
    store.reset();
    // The one from before and the twenty queued ones, each freed exactly once.
    EXPECT_EQ(freed.count.load(), 21);
}

INSTANTIATE_TEST_SUITE_P(Modes, AsyncTest,
                         ::testing::Values(AsyncMode{"MainThread", 0, false}, AsyncMode{"Worker", 1, false},
                                           AsyncMode{"WorkerNextFrame", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, ALoaderReportsOneErrorNamingTheFileAndPlace) {
    Make();
    store->RegisterLoader<TextAsset>(
        ".pic",
        [](std::string& bytes, AssetLoadContext& ctx) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the bytes begin with PIC. The failure reported here is what makes the load
            // give none.
            if (bytes.rfind("PIC", 0) != 0) ctx.Fail("not a picture", "byte 0");
            return bytes;
        },
        [](std::string& s, AssetLoadContext&) { return std::make_shared<TextAsset>(s); });
    // Write returns the full name of the file, which the exact message below begins with.
    const std::string file = content.Write("Bad.pic", "JPG...");
    content.Write("Good.pic", "PIC...");
    ScopedLogCapture log;
    EXPECT_FALSE(store->Load("Bad"));
    ASSERT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_EQ(log->Entries()[0].message, file + ": not a picture (at byte 0)");
    EXPECT_TRUE(store->Load("Good"));
    // Registering an extension again replaces it; unregistering forgets it.
    store->RegisterLoader<TextAsset>(".pic", [](std::string& s, AssetLoadContext&) { return std::make_shared<TextAsset>("v2"); });
    EXPECT_EQ(store->Load<TextAsset>("Bad")->Text(), "v2");
    store->UnregisterLoader(".pic");
    // Good was loaded above and could still be answered from the cache. Only after the release
    // does the load show that the extension is forgotten.
    store->ReleaseUnused();
    EXPECT_FALSE(store->Load("Good"));
}

TEST_F(StoreTest, TheDataFolderReaderAnswersWithBytesOrAnErrorText) {
    // The last argument puts the file into the data folder instead of the resources.
    content.Write("Album/Level_007.png", "PNGDATA", true);
    AssetSettings s;
    s.workerThreads = 0;
    Make(s);
    World world;
    world.AddSystem(store.get());
    const std::string address = store->DataAddress("Album/Level_007.png");
    EXPECT_EQ(address, "jar:file://" + content.Data() + "!assets/Album/Level_007.png");

    // Three spellings of one file: the address made by the store, a path relative to the data
    // folder, and an address without the assets mark. They must all read the same bytes.
    auto ok = store->ReadData(address);
    auto plain = store->ReadData("Album/Level_007.png");
    auto direct = store->ReadData("jar:file://" + content.Data() + "/Album/Level_007.png");
    auto missing = store->ReadData(store->DataAddress("Album/Level_999.png"));
    auto escape = store->ReadData(store->DataAddress("../Resources/secret"));
    auto outside = store->ReadData("jar:file:///etc/passwd");
    // A good request isn't answered inside the call, even without workers; the step below
    // completes it. A bad address is refused before any reading is tried.
    EXPECT_FALSE(ok->IsDone());
    EXPECT_TRUE(escape->IsDone() && outside->IsDone()) << "refused at once";
    world.Step(0.02);
    for (auto* r : {&ok, &plain, &direct}) {
        ASSERT_TRUE((*r)->IsDone());
        EXPECT_FALSE((*r)->Failed()) << (*r)->Error();
        EXPECT_EQ((*r)->Bytes(), "PNGDATA");
    }
    // A missing file is only noticed when it is read, so this request ends with the step like the
    // good ones and carries its error as text.
    ASSERT_TRUE(missing->IsDone());
    EXPECT_TRUE(missing->Failed());
    EXPECT_THAT(missing->Error(), HasSubstr("Album/Level_999.png"));
    EXPECT_THAT(escape->Error(), HasSubstr("leaves its folder"));
    EXPECT_THAT(outside->Error(), HasSubstr("outside the data folder"));
}

TEST_F(StoreTest, ScenesWithoutABuilderAreReadFromSceneDocuments) {
    // Dock refers to Boat, which comes later in the list, so references can only be tied up once
    // the objects they name exist. The partner is given without a type and must still find Boat's
    // Gadget.
    content.Write("Scenes/Harbour.scene.json", R"({"format": "wirebuild-scene", "version": 1, "roots": [
        {"name": "Dock", "components": [{"type": "Gadget", "target": {"object": "Boat/Deck"},
                                         "partner": {"component": "Boat"}}]},
        {"name": "Boat", "children": [{"name": "Deck"}],
         "components": [{"type": "Gadget"}, {"type": "Witness", "tagName": "boat"}]}]})");
    content.Write("Scenes/Broken.scene.json", R"({"roots": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    Make();
    World world;
    store->InstallSceneSource(world);
    // The log is shared by all Witness objects, so lines from earlier tests are cleared before the
    // scene adds its own.
    Witness::log.clear();
    ASSERT_TRUE(world.LoadSceneNow("Harbour"));
    SceneObject* dock = world.Find("Dock");
    SceneObject* boat = world.Find("Boat");
    ASSERT_TRUE(dock && boat);
    EXPECT_EQ(dock->GetComponent<Gadget>()->target, world.Find("Boat/Deck"));
    EXPECT_EQ(dock->GetComponent<Gadget>()->partner, boat->GetComponent<Gadget>());
    EXPECT_THAT(Witness::log, ::testing::ElementsAre("boat:2:gadget:nopartner"));
    EXPECT_EQ(world.ActiveSceneName(), "Harbour");

    // Written back as a scene, the document reads the same.
    Json written = PrefabWriter::WriteScene({dock, boat});
    EXPECT_EQ(written["roots"][0]["components"][0]["target"], Json({{"object", "Boat/Deck"}}));
    // Writing spells out the component type that the document above left out.
    EXPECT_EQ(written["roots"][0]["components"][0]["partner"], Json({{"component", "Boat"}, {"type", "Gadget"}}));

    ScopedLogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    EXPECT_TRUE(log->ContainsSubstring("Broken.scene.json: unknown component type \"Nope\" (at /roots/0/components/0)"));
    // The object was named before its unknown component was met, yet nothing of the broken scene
    // may remain in the world.
    EXPECT_FALSE(world.Find("X"));
    EXPECT_FALSE(world.LoadSceneNow("NoSuchScene"));
}

}  // namespace
