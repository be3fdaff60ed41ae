/*
 * Builds small levels from prefabs of known length and checks where each piece ends up, both for a
 * comma-separated area string and for stored level data read from JSON. AreaStore registers the
 * prefabs and owns the parent that LevelService fills, and Pieces() reads the result back from
 * that parent's children. The stored path goes through a shared instance: FromJson makes the data,
 * SetInstance publishes it, and only then can a build by level or index find it. The last test
 * checks the JSON reading and writing alone.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/geometry/LevelDataForEdit.h"
#include "game/geometry/LevelService.h"

using namespace engine;

namespace {

// An area store: pieces of known lengths (the y scale of their "ground" child).
struct AreaStore {
    // Must stay declared before parent: members initialise in declaration order, and parent's
    // initialiser calls world.
    World world;
    AssetStore store{"/nonexistent-wirebuild-resources", "/nonexistent-wirebuild-data"};
    SceneObject* parent = world.CreateObject("level");

    AreaStore() {
        Add("Start", 5);
        Add("End", 5);
        Add("Area_00_0000", 2);
        Add("Area_01_0001", 10);
        Add("Area_02_0003", 6);
        Add("Area_00_0042", 4);
        SceneObject* broken = world.CreateObject("Area_09_0009");  // no ground child
        store.AddBuiltin(LevelService::RESOURCES_PATH + "Area_09_0009", Prefab::FromObject(*broken));
        // The source goes once its prefab is made, leaving "level" as the only root. The
        // loose-object check further down counts on that.
        world.DestroyImmediate(broken);
    }
    void Add(const std::string& name, float length) {
        SceneObject* o = world.CreateObject(name + "-source");
        // A root scale of 2 that must not reach the level: placed areas are expected at scale 1,
        // and their length is the ground's y alone, so Area_01_0001 takes 10 along z, not 20.
        o->GetTransform().SetLocalScale({2, 2, 2});
        SceneObject* g = world.CreateObject("ground", &o->GetTransform());
        g->GetTransform().SetLocalScale({4, length, 1});
        store.AddBuiltin(LevelService::RESOURCES_PATH + name, Prefab::FromObject(*o));
        world.DestroyImmediate(o);
    }
    struct Piece {
        std::string name;
        float z;
    };
    // Gives the children in child order with their world z, so comparing the list checks placing
    // order as well as position.
    std::vector<Piece> Pieces() const {
        std::vector<Piece> out;
        for (Transform* c : parent->GetTransform().Children()) out.push_back({c->Owner().Name(), c->Position().z});
        return out;
    }
};

void ExpectPieces(const std::vector<AreaStore::Piece>& got, const std::vector<AreaStore::Piece>& want) {
    // An ASSERT in a helper returns from the helper only. Here it keeps the loop from indexing
    // past the shorter list; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4f);
    }
}

}  // namespace

TEST(LevelService, AreaStringLaysPiecesAlongZWithBuffersBetween) {
    const struct {
        std::string areas;
        std::vector<AreaStore::Piece> want;
    } cases[] = {
        // start at 0; buffer 2.5..4.5; area 4.5..14.5; buffer ..16.5; area ..22.5; buffer ..24.5; end at 27
        {"Area_01_0001,Area_02_0003",
         {{"Start", 0}, {"Area_00_0000", 3.5f}, {"Area_01_0001", 9.5f}, {"Area_00_0000", 15.5f},
          {"Area_02_0003", 19.5f}, {"Area_00_0000", 23.5f}, {"End", 27}}},
        // a buffer-like name suppresses the buffer before itself and before the next area
        {"Area_00_0042,Area_02_0003",
         {{"Start", 0}, {"Area_00_0042", 4.5f}, {"Area_02_0003", 9.5f}, {"Area_00_0000", 13.5f}, {"End", 17}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areas);
        // A new store for each case, since builds add to the parent and pieces of an earlier case
        // would be counted again.
        AreaStore s;
        LevelService::CreateLevelByAreasString(c.areas, &s.parent->GetTransform());
        ExpectPieces(s.Pieces(), c.want);
        // Looks at the named areas only: Start and End fail the prefix test, and the plain buffers
        // are left out by name.
        for (Transform* t : s.parent->GetTransform().Children())
            if (t->Owner().Name().rfind("Area_0", 0) == 0 && t->Owner().Name() != "Area_00_0000")
                EXPECT_EQ(t->LocalScale(), (Vector3{1, 1, 1}));
    }
}

TEST(LevelService, TurnedAreasKeepTheirWholeNameAndFaceBack) {
    AreaStore s;
    // An offset in x and y shows that pieces follow the parent sideways and upwards while the
    // layout runs along z.
    s.parent->GetTransform().SetPosition({3, 1, 0});
    LevelService::CreateLevelByAreasString("Area_01_0001(r)", &s.parent->GetTransform());
    auto pieces = s.Pieces();
    // Start, buffer, area, buffer, End: the area is child 2. The store has no prefab under the
    // name with "(r)", so the piece is found by the bare name yet keeps the suffix in its own.
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[2].name, "Area_01_0001(r)");
    Transform* area = s.parent->GetTransform().GetChild(2);
    EXPECT_NEAR(area->Forward().z, -1.0f, 1e-5f);
    EXPECT_NEAR(area->Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(area->Position().y, 1.0f, 1e-5f);
}

TEST(LevelService, BuildStopsAtTheFirstPieceThatCannotBePlaced) {
    const struct {
        std::string areas;
        // With a bad second area, 4 pieces stand: Start, buffer, Area_01_0001, buffer. End is not
        // added after a failure. Area_77_0000 and "short" have no prefab; Area_09_0009 has one,
        // but without a ground child to measure.
        size_t placed;
    } cases[] = {{"Area_01_0001,Area_77_0000", 4}, {"Area_01_0001,Area_09_0009", 4}, {"Area_01_0001,short", 4},
                 {"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areas);
        AreaStore s;
        ScopedLogCapture log;
        LevelService::CreateLevelByAreasString(c.areas, &s.parent->GetTransform());
        EXPECT_EQ(s.Pieces().size(), c.placed);
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        // The one root is the level itself, so a piece that was created but could not be measured
        // has to be destroyed, not left unparented.
        EXPECT_EQ(s.world.Roots().size(), 1u) << "nothing left loose beside the level";
    }
}

TEST(LevelService, StoredLevelsArePlacedAsDescribed) {
    AreaStore s;
    std::string problem;
    auto data = LevelDataForEdit::FromJson(R"doc({"aryLevel": [
        {"name": "Level_3", "aryObject": [
            {"n": "Area_01_0001(r)", "v": "x", "p": {"x": 1, "y": 0, "z": 12}, "r": {"x": 0, "y": 180, "z": 0},
             "l": {"x": 1, "y": 2, "z": 1}, "s": {"x": 1, "y": 1}},
            {"n": "Start", "p": {"z": -3}}]},
        {"name": "Level_4", "aryObject": [{"n": "Area_55_5555"}, {"n": "Start"}]}]})doc",
                                           &problem);
    ASSERT_TRUE(data);
    EXPECT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(data->aryLevel[0].aryObject.size(), 2u);
    EXPECT_EQ(data->aryLevel[0].aryObject[1].l, Vector3::Zero()) << "missing members read as zero";
    // The build calls below take no data argument; they read this shared instance.
    LevelDataForEdit::SetInstance(*data);

    ScopedLogCapture log;
    // The number 3 is matched through the name "Level_3", not as a position: that level sits at
    // index 0.
    EXPECT_TRUE(LevelService::EditeCreateLevelByLevel(3, &s.parent->GetTransform()));
    EXPECT_TRUE(log->Contains("[LevelService] Level_3 laid out"));
    ASSERT_EQ(s.parent->GetTransform().ChildCount(), 2);
    Transform* turned = s.parent->GetTransform().GetChild(0);
    EXPECT_EQ(turned->Owner().Name(), "Area_01_0001(r)");
    EXPECT_EQ(turned->LocalPosition(), (Vector3{1, 0, 12}));
    EXPECT_EQ(turned->LocalScale(), (Vector3{1, 2, 1}));
    EXPECT_NEAR(turned->Forward().z, -1.0f, 1e-5f);

    // Building it again places every piece again.
    EXPECT_TRUE(LevelService::EditeCreateLevelByLevel(3, &s.parent->GetTransform()));
    EXPECT_EQ(s.parent->GetTransform().ChildCount(), 4);

    EXPECT_FALSE(LevelService::EditeCreateLevelByLevel(7, &s.parent->GetTransform()));
    EXPECT_TRUE(log->Contains("[LevelService] no stored level named Level_7"));
    // A missing piece stops the build there; an index past the end builds nothing.
    LevelService::EditeCreateLevelByIndex(1, &s.parent->GetTransform());
    LevelService::EditeCreateLevelByIndex(5, &s.parent->GetTransform());
    // Index 1 is Level_4, whose first piece has no prefab. The count staying at 4 shows that the
    // valid Start after it was not placed either.
    EXPECT_EQ(s.parent->GetTransform().ChildCount(), 4);
    // Empties the shared instance so that tests run later in this process do not see these levels.
    LevelDataForEdit::SetInstance({});
}

TEST(LevelDataForEdit, WrongKindsAreReportedAndReadAsMissing) {
    // The two flags are separate: a member of the wrong kind still gives data plus a problem, an
    // absent aryLevel gives data and no problem, and a root that is not an object gives no data at
    // all.
    const struct {
        const char* text;
        bool parsed;
        bool problem;
    } cases[] = {{R"({"aryLevel": [{"name": 5, "aryObject": [{"n": "Start", "p": [1, 2]}]}]})", true, true},
                 {R"({"aryLevel": "none"})", true, true},
                 {R"({"other": 1})", true, false},
                 {R"([1, 2])", false, true},
                 {"not json", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        auto data = LevelDataForEdit::FromJson(c.text, &problem);
        EXPECT_EQ(data.has_value(), c.parsed);
        EXPECT_EQ(!problem.empty(), c.problem);
    }
    // What is written reads back the same.
    LevelDataForEdit d;
    d.aryLevel.push_back({"Level_1", {{"Area_01_0001", "v", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {0.5f, 2}}}});
    auto back = LevelDataForEdit::FromJson(d.ToJson());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->aryLevel.size(), 1u);
    const auto& o = back->aryLevel[0].aryObject.at(0);
    EXPECT_EQ(o.n, "Area_01_0001");
    EXPECT_EQ(o.p, (Vector3{1, 2, 3}));
    EXPECT_EQ(o.s, (Vector2{0.5f, 2}));
}
