// Placing a document in slices (PrefabBuild): the tree read a slice at a time, no creation hook
// before the whole tree exists, the same tree as a template placed in one go, and failures (a bad
// row at the end, a build dropped half way, a tree destroyed from outside) leaving nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "AssetTestKit.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabBuild.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace assets_test;
using ::testing::HasSubstr;

namespace {

// A root watching its tree, a partner reference across it, and a piece of `rows` rows.
std::string Level(int rows, const std::string& lastRow = "") {
    std::string doc = R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "Level",
      "components": [{"type": "Witness", "tagName": "root"}, {"type": "Gadget", "partner": {"component": "Piece/b3", "type": "Gadget"}}],
      "children": [{"name": "Piece", "childTable": {"template": {"tag": "BlockObject", "components": [{"type": "Gadget", "label": "block"}]},
        "columns": ["name", "position", "Gadget.count"], "rows": [)";
    for (int i = 0; i < rows; ++i) {
        if (i) doc += ", ";
        doc += "[\"b" + std::to_string(i) + "\", [" + std::to_string(i % 7) + ", 0.5, " + std::to_string(i / 7) + "], " +
               std::to_string(i) + "]";
    }
    if (!lastRow.empty()) doc += ", " + lastRow;
    return doc + "]}}]}}";
}

class PrefabBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Witness::log.clear();
        settings.workerThreads = 0;
        store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
    }
    std::unique_ptr<PrefabBuild> Build(const std::string& text, const AssetSettings& s) {
        return std::make_unique<PrefabBuild>(text, "Level", "level.prefab.json", s, store.get(), world);
    }
    // Zero-budget steps (each does a little: parses a few hundred values or reads a few objects)
    // until the first objects stand in the world, and a few more.
    void StepUntilPartOfTheTreeExists(PrefabBuild& build, size_t rootsBefore) {
        for (int i = 0; i < 100000 && world.Roots().size() == rootsBefore; ++i) build.Step(0.0);
        for (int i = 0; i < 5; ++i) build.Step(0.0);
    }
    ContentFolder content;
    AssetSettings settings;
    std::unique_ptr<AssetStore> store;
    World world;
};

TEST_F(PrefabBuildTest, ATreeBuiltInSlicesRunsNoHookUntilItIsWholeAndMatchesOnePlacement) {
    for (int threads : {0, 1}) {
        SCOPED_TRACE(threads ? "with a worker thread" : "without worker threads");
        Witness::log.clear();
        AssetSettings s = settings;
        s.workerThreads = threads;
        auto build = Build(Level(3000), s);
        int steps = 0;
        // Bounded by time, not by a count of steps (a slow machine or a sanitizer parses slower).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!build->Step(0.0)) {
            ++steps;
            for (const std::string& seen : Witness::log) EXPECT_EQ(seen, "root:3002:gadget:partner") << "a hook saw part of the tree";
            world.Step(0.02);  // frames go on between the slices
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the build never finished";
        }
        EXPECT_GT(steps, 10) << "a zero budget does a little at a time";
        ASSERT_FALSE(build->Failed());
        SceneObject* root = build->Root();
        ASSERT_TRUE(root);
        EXPECT_EQ(Witness::log, (std::vector<std::string>{"root:3002:gadget:partner"})) << "the hook saw the whole tree";
        EXPECT_EQ(build->Progress(), 1.0f);

        // The same tree as reading the document as a template and placing it.
        AssetLoadContext ctx(store.get(), "Level", "level.prefab.json", settings);
        auto once = PrefabReader::ReadPrefab(Json::parse(Level(3000)), ctx);
        ASSERT_TRUE(once);
        EXPECT_EQ(PrefabWriter::WritePrefab(*root), PrefabWriter::WritePrefab(*once->Root()));
        Transform* b3 = root->GetTransform().Find("Piece/b3");
        ASSERT_TRUE(b3);
        EXPECT_EQ(root->GetComponent<Gadget>()->partner, b3->Owner().GetComponent<Gadget>());
        EXPECT_TRUE(b3->Owner().GetComponent<Gadget>()->IsActiveAndEnabled()) << "enabled once the hooks ran";
        world.DestroyImmediate(root);
    }
}

TEST_F(PrefabBuildTest, InAFixedStepRunTheBuildIgnoresTheClockAndEndsInItsFirstStep) {
    // A replayed run must see the tree go live in the same frame as its recording, however fast
    // the machine: with loads completing by the next frame, even a zero budget finishes the build.
    for (int threads : {0, 1}) {
        SCOPED_TRACE(threads ? "with a worker thread" : "without worker threads");
        AssetSettings s = settings;
        s.workerThreads = threads;
        s.completeNextFrame = true;
        Witness::log.clear();
        auto build = Build(Level(3000), s);
        EXPECT_TRUE(build->Step(0.0));
        ASSERT_TRUE(build->Root());
        EXPECT_EQ(Witness::log, (std::vector<std::string>{"root:3002:gadget:partner"}));
        world.DestroyImmediate(build->Root());
        // A document the sliced parse refuses is parsed again for its message in the same step.
        ScopedLogCapture log;
        auto bad = Build(Level(50) + "}", s);
        EXPECT_TRUE(bad->Step(0.0));
        EXPECT_TRUE(bad->Failed());
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
    }
}

TEST_F(PrefabBuildTest, FailuresLeaveNothingBehindWithOneErrorNamingTheRow) {
    const size_t before = world.Roots().size();
    {
        // A bad row at the very end fails the whole document.
        ScopedLogCapture log;
        auto build = Build(Level(500, R"(["bad", [1, 2], 7])"), settings);
        while (!build->Step(0.0)) world.Step(0.02);
        EXPECT_TRUE(build->Failed());
        EXPECT_FALSE(build->Root());
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_THAT(log->Entries().front().message, HasSubstr("level.prefab.json"));
        EXPECT_THAT(log->Entries().front().message, HasSubstr("/root/children/0/childTable/rows/500/1"));
        EXPECT_EQ(world.Roots().size(), before);
        EXPECT_TRUE(Witness::log.empty());
    }
    {
        // Dropped half way: what was made goes, and no hook ran.
        auto build = Build(Level(2000), settings);
        StepUntilPartOfTheTreeExists(*build, before);
        EXPECT_FALSE(build->Done());
        EXPECT_GT(world.Roots().size(), before) << "part of the tree exists";
        build.reset();
        world.Step(0.02);
        EXPECT_EQ(world.Roots().size(), before);
        EXPECT_TRUE(Witness::log.empty());
    }
    {
        // The tree destroyed from outside between slices (a scene load, say): the build fails
        // instead of touching freed objects.
        ScopedLogCapture log;
        auto build = Build(Level(2000), settings);
        StepUntilPartOfTheTreeExists(*build, before);
        ASSERT_FALSE(world.Roots().empty());
        world.DestroyImmediate(world.Roots().back());
        world.Step(0.02);
        while (!build->Step(0.0)) {
        }
        EXPECT_TRUE(build->Failed());
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_EQ(world.Roots().size(), before);
    }
    {
        // From an archive without the template: none, with the archive's error.
        AssetArchiveWriter writer;
        writer.Add("other.prefab.json", Level(5));
        const std::string file = content.Write("Standalone/Level/level_009.ab", "", true);
        ASSERT_TRUE(writer.Write(file));
        auto archive = store->OpenArchive("Standalone/Level/level_009.ab");
        ASSERT_TRUE(archive);
        ScopedLogCapture log;
        EXPECT_FALSE(PrefabBuild::FromArchive(*archive, "level_009", world));
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        auto fine = PrefabBuild::FromArchive(*archive, "other", world);
        archive->Close();  // the build keeps the text it needs
        ASSERT_TRUE(fine);
        while (!fine->Step(0.01)) {
        }
        ASSERT_TRUE(fine->Root());
        EXPECT_EQ(fine->Root()->Name(), "Level");
    }
}

}  // namespace
