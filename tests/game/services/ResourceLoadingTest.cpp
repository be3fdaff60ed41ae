// The three loaders over the built-in store: the one-at-a-time queue, the per-request routine and
// the mode switch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/services/ResourceAsyncLoader.h"
#include "game/services/ResourceLoader.h"
#include "game/services/ResourceTool.h"

using namespace engine;
using namespace Quillon::Library;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// Builds a real store over a small temporary folder and checks when, and in what order, each
// loader answers. The store joins the world as a system, so a background load finishes inside
// world.Step, and the tests advance time with Frame to let it complete. Callbacks append strings
// to a list that is compared as a whole, so a wrong order, an extra answer or a missing one fails
// the test. SetUp must write the files before any load asks for them.
class ResourceLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs out of each other's files; the remove_all
        // that follows clears what an aborted run with the same name left behind.
        root = fs::temp_directory_path() / ("wb-resources-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        Write("Sound/A.txt", "clip a");
        Write("Sound/B.txt", "clip b");
        Write("Prefab/Effect/Effect_Cube.prefab.json", R"({"root": {"name": "Effect_Cube"}})");
        AssetSettings s;
        s.workerThreads = 0;  // every background load completes at the start of the next frame
        store = std::make_unique<AssetStore>((root / "Resources").string(), (root / "data").string(), s);
        world.AddSystem(store.get());
    }
    void TearDown() override {
        // The store is declared after the world and so is destroyed first. Removing it here keeps
        // the world from holding a pointer to a dead system.
        world.RemoveSystem(store.get());
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root / "Resources" / rel;
        // An output stream does not create missing folders, so without this the write would fail
        // silently.
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(p) << text;
    }
    void Frame() { world.Step(1.0 / 30); }

    fs::path root;
    World world;
    std::unique_ptr<AssetStore> store;
    std::vector<std::string> events;
};

// Gives null and wrong type different words: a null asset reads "none", a live asset that is not
// text reads "other". The cast accepts null, so it can run before the check.
std::string TextOf(const std::shared_ptr<Asset>& a) {
    auto t = std::dynamic_pointer_cast<TextAsset>(a);
    return a ? (t ? t->Text() : "other") : "none";
}

TEST_F(ResourceLoadingTest, QueuedLoadsRunOneAtATimeAndDropRepeats) {
    // The tag is captured by value because the returned callback outlives this call. The count is
    // read when the callback runs, and it includes the load being started: "ready A" reports 1 for
    // A itself.
    auto ready = [&](std::string tag) { return [this, tag] { events.push_back("ready " + tag + " (" + std::to_string(ResourceTool::CurrentWaitingCount()) + " waiting)"); }; };
    auto done = [&](std::string tag) {
        return [this, tag](std::shared_ptr<Asset> a) { events.push_back("done " + tag + " " + TextOf(a)); };
    };
    ResourceTool::LoadAsync("Sound/A", ready("A"), done("A"));
    ResourceTool::LoadAsync("Sound/B", ready("B"), done("B"));
    ResourceTool::LoadAsync("Sound/A", ready("A again"), done("A again"));
    // Three calls leave two entries: A, still counted while it loads, and B. The second A is
    // dropped because its path is still in the queue.
    EXPECT_EQ(ResourceTool::CurrentWaitingCount(), 2);
    EXPECT_TRUE(ResourceTool::Instance()->isLoading);

    int frames = 0;
    int afterA = -1;
    // The limit of 10 frames turns a queue that never drains into a failed check instead of a
    // hang.
    while (ResourceTool::CurrentWaitingCount() > 0 && frames < 10) {
        Frame();
        ++frames;
        // Samples the count once, after the first frame that leaves at least two events; -1 means
        // not sampled yet. "ready A" alone makes one event, "done A" brings the second, and by
        // then B is the one still waiting.
        if (afterA < 0 && events.size() >= 2) afterA = ResourceTool::CurrentWaitingCount();
    }
    EXPECT_EQ(afterA, 1) << "one waiting after A completes";
    EXPECT_EQ(ResourceTool::CurrentWaitingCount(), 0);
    EXPECT_FALSE(ResourceTool::Instance()->isLoading);
    // A then B; A's load starts inside the first call, before B is queued; the second ready only
    // after the first done; the repeated A never answered.
    EXPECT_THAT(events, ElementsAre("ready A (1 waiting)", "done A clip a", "ready B (1 waiting)", "done B clip b"));
    EXPECT_EQ(frames, 2) << "each load takes the one frame the store needs";

    // A path loaded and gone from the queue is queued and loaded again; cached now, it costs no frame.
    events.clear();
    ResourceTool::LoadAsync("Sound/A", ready("A"), done("A"));
    EXPECT_THAT(events, ElementsAre("ready A (1 waiting)", "done A clip a"));
    EXPECT_EQ(ResourceTool::CurrentWaitingCount(), 0);
}

TEST_F(ResourceLoadingTest, TypedLoadsGiveNoneForMissingPathsAndOtherTypes) {
    std::vector<std::string> got;
    ResourceTool::Load<TextAsset>("Sound/A", [&](std::shared_ptr<TextAsset> t) { got.push_back(t ? t->Text() : "none"); });
    ResourceTool::Load<TextAsset>("Sound/Missing", [&](std::shared_ptr<TextAsset> t) { got.push_back(t ? t->Text() : "none"); });
    // Sound/B exists as text, so this null comes from the type mismatch and not from a missing
    // file.
    ResourceTool::Load<Prefab>("Sound/B", [&](std::shared_ptr<Prefab> p) { got.push_back(p ? "prefab" : "none"); });
    EXPECT_THAT(got, ElementsAre("clip a", "none", "none")) << "synchronous, before each call returns";
    ResourceTool::Load<TextAsset>("Sound/A", nullptr);  // no callback: nothing to call
    EXPECT_EQ(ResourceTool::CurrentWaitingCount(), 0) << "the synchronous form leaves the queue alone";

    got.clear();
    // A null ready callback is accepted. The wrong type and the missing path must both answer null
    // without stopping the queue, or the entries behind them would stay unanswered.
    ResourceTool::LoadAsync<Prefab>("Sound/B", nullptr, [&](std::shared_ptr<Prefab> p) { got.push_back(p ? "prefab" : "none"); });
    ResourceTool::LoadAsync<Prefab>("Prefab/Effect/Effect_Cube", nullptr,
                                    [&](std::shared_ptr<Prefab> p) { got.push_back(p ? p->Root()->Name() : "none"); });
    ResourceTool::LoadAsync<TextAsset>("Sound/Missing", nullptr, [&](std::shared_ptr<TextAsset> t) { got.push_back(t ? "text" : "none"); });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_THAT(got, ElementsAre("none", "Effect_Cube", "none"));
}

TEST_F(ResourceLoadingTest, AsyncLoaderRoutinesCallBackOrLogTheFailure) {
    ResourceAsyncLoader* loader = ResourceAsyncLoader::Instance();
    std::vector<std::string> got;
    ScopedLogCapture log;
    // This form passes back the bare name, so the list holds "Effect_Cube:prefab" without the
    // folder.
    loader->Load("Prefab/Effect/", "Effect_Cube", [&](const std::string& name, std::shared_ptr<Asset> a) {
        got.push_back(name + ":" + (std::dynamic_pointer_cast<Prefab>(a) ? "prefab" : "none"));
    });
    loader->Load("Prefab/Effect/", "Effect_Gone", [&](const std::string& name, std::shared_ptr<Asset> a) {
        got.push_back(name + ":" + (a ? "asset" : "none"));
    });
    loader->Load("Sound/B", [&](std::shared_ptr<Asset> a) { got.push_back("path:" + TextOf(a)); });
    // Effect_Gone was requested second but is the sole answer so far; the two existing assets need
    // a frame.
    EXPECT_THAT(got, ElementsAre("Effect_Gone:none")) << "a missing asset is answered at once";
    Frame();
    EXPECT_THAT(got, ElementsAre("Effect_Gone:none", "Effect_Cube:prefab", "path:clip b"));
    EXPECT_EQ(log->Entries().size(), 0u) << "a missing asset with a callback logs nothing";

    // Effect_Cube exists, so the error expected here stems from the null callback. The expected
    // text has the folder part without the name.
    loader->Load("Prefab/Effect/", "Effect_Cube", nullptr);
    loader->Load("Prefab/Nowhere", nullptr);
    Frame();
    EXPECT_TRUE(log->Contains("Fail to load Prefab/Effect/"));
    EXPECT_TRUE(log->Contains("Fail to load Prefab/Nowhere"));
    // One error for each of the two calls; the check for an empty log above rules out earlier
    // ones.
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
}

// Awaits the loader's routine inside its own, as the level load does.
class Stepper : public Component {
public:
    std::shared_ptr<Prefab> loaded;
    // Set after the inner routine has ended, so it turns true just when the callback stored the
    // prefab before this routine resumed.
    bool storedWhenRoutineEnded = false;
    Routine Run() {
        co_await ResourceAsyncLoader::Instance()->LoadCoroutine(
            "Prefab/Effect/Effect_Cube", [this](std::shared_ptr<Asset> a) { loaded = std::dynamic_pointer_cast<Prefab>(a); });
        storedWhenRoutineEnded = loaded != nullptr;
    }
};

TEST_F(ResourceLoadingTest, AnAwaitedLoadRoutineHasStoredTheAssetWhenItEnds) {
    auto* s = world.CreateObject("Level")->AddComponent<Stepper>();
    s->StartRoutine(s->Run());
    // Starting the routine does not finish the load; the prefab needs at least one frame.
    EXPECT_FALSE(s->loaded);
    for (int i = 0; i < 4 && !s->storedWhenRoutineEnded; ++i) Frame();
    EXPECT_TRUE(s->storedWhenRoutineEnded);
}

TEST_F(ResourceLoadingTest, LoadFromServesOnlyTheBuiltInStore) {
    std::vector<std::string> got;
    // Writes one entry per answer, so a mode that does not call back leaves no trace in the list.
    auto record = [&](const std::string& name, std::shared_ptr<Asset> a) { got.push_back(name + (a ? ":asset" : ":none")); };
    ScopedLogCapture log;
    ResourceLoader::LoadFrom(ResourceLoader::LoadMode::RESOURCES, "Prefab/Effect/", "Effect_Cube", record);
    ResourceLoader::LoadFrom(ResourceLoader::LoadMode::ASSET_BUNDLE, "Prefab/Effect/", "Effect_Cube", record);
    ResourceLoader::LoadFrom(static_cast<ResourceLoader::LoadMode>(7), "Prefab/Effect/", "Effect_Cube", record);
    Frame();
    EXPECT_THAT(got, ElementsAre("Effect_Cube:asset"));
    // Two of the three requests are refused but a single error is expected, so one refusal is
    // silent.
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_TRUE(log->ContainsSubstring("not implemented"));
}

}  // namespace
