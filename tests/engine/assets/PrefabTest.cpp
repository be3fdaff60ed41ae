// Prefab documents: reading, cloning and writing agree; creation hooks see the whole tree; every
// kind of bad document fails with one error naming the file and the place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AssetTestKit.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/assets/detail/TemplateSpace.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace assets_test;
using ::testing::HasSubstr;

namespace {

// Nested objects, an inactive child, two children of the same name, references to objects, to a
// transform and to components (one of two of a type on the same object), an asset by path, a
// disabled component and values of every kind. Written in the writer's own key order, so writing
// it back must give exactly this document.
const char* SHIP = R"({
  "format": "wirebuild-prefab", "version": 1,
  "root": {"name": "Ship", "tag": "Player", "layer": 3,
    "components": [{"type": "Gadget", "count": 9, "speed": 0.1, "label": "hull", "mood": 7,
                    "offset": [1, 2.5, -3], "tint": "#FF800040", "names": ["a", "b"],
                    "target": {"object": "Mast/Sail"}, "anchor": {"object": ""},
                    "partner": {"component": "Mast/#1", "type": "Gadget", "index": 1}, "notes": "Text/Notes"}],
    "children": [
      {"name": "Mast", "position": [0, 4, 0], "rotation": [0, 0.7071068, 0, 0.7071068], "scale": [1, 2, 1],
       "components": [{"type": "Gadget", "enabled": false, "on": false,
                       "partner": {"component": "", "type": "Gadget"}}],
       "children": [
         {"name": "Sail", "active": false, "components": [{"type": "Gadget", "target": {"object": "Mast/#1"}}]},
         {"name": "Sail", "components": [{"type": "Gadget", "label": "first"},
                                         {"type": "Gadget", "label": "second", "anchor": {"object": "Mast"}}]}]}]}})";

// Members go in reverse order: the world first, then the store, then the content folder, so the
// files outlive the store and the store outlives the copies placed in the world.
class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Witness::log.clear();
        // The documents below that name "Text/Notes" resolve to this file; without it their asset
        // reference would fail the whole document.
        content.Write("Text/Notes.txt", "ahoy");
        // The settings go in through the store's constructor, so a test that changes them has to
        // build the store again, as the one for bad documents does.
        settings.workerThreads = 0;
        store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
    }
    // The file gets the ".prefab.json" ending, the load does not: the store is asked by the path
    // alone. Use a new path for each text, since the store shares assets it has already loaded.
    std::shared_ptr<Prefab> LoadDoc(const std::string& path, const std::string& text) {
        content.Write(path + ".prefab.json", text);
        return store->Load<Prefab>(path);
    }

    ContentFolder content;
    AssetSettings settings;
    std::unique_ptr<AssetStore> store;
    World world;
};

TEST_F(PrefabTest, ReadingCloningAndWritingRoundTrip) {
    const Json doc = Json::parse(SHIP);
    auto prefab = LoadDoc("Prefab/Ship", SHIP);
    ASSERT_TRUE(prefab);
    // WritePrefab works on a live tree, so this covers the reader and the writer together; the
    // next comparison adds the cloning step between them.
    EXPECT_EQ(PrefabWriter::WritePrefab(*prefab->Root()), doc) << "read then written";

    SceneObject* copy = prefab->Instantiate(world);
    ASSERT_TRUE(copy);
    EXPECT_EQ(PrefabWriter::WritePrefab(*copy), doc) << "cloned then written";

    // The text form reads back to the same document and the same trees.
    const std::string text = PrefabWriter::ToText(doc);
    // ToText may shorten numbers and fold lines, so the text itself is not compared, only the
    // document it parses to.
    EXPECT_EQ(Json::parse(text), doc);
    auto again = LoadDoc("Prefab/ShipAgain", text);
    ASSERT_TRUE(again);
    EXPECT_EQ(PrefabWriter::WritePrefab(*again->Root()), doc) << "written text read again";

    // The copy's references point into the copy, not into the template.
    Transform* mast = copy->GetTransform().Find("Mast");
    ASSERT_TRUE(mast);
    // Both children are named "Sail", so they are fetched by index. In the document "Mast/Sail"
    // means the first of them, and "Mast/#1" reaches the second by its index from 0.
    Transform* firstSail = mast->GetChild(0);
    Transform* secondSail = mast->GetChild(1);
    auto* hull = copy->GetComponent<Gadget>();
    EXPECT_EQ(hull->target, &firstSail->Owner());
    // An empty path means the root of the document, here the ship itself.
    EXPECT_EQ(hull->anchor, &copy->GetTransform());
    // "Mast/#1" with index 1 is the second sail's second Gadget, the one labelled "second"; the
    // index counts only components of the named type, from 0.
    EXPECT_EQ(hull->partner, secondSail->Owner().GetComponents<Gadget>()[1]);
    // Paths start at the document's root and not at the object that holds the reference: the
    // mast's empty path leads to the ship's Gadget, not to its own.
    EXPECT_EQ(mast->Owner().GetComponent<Gadget>()->partner, hull);
    EXPECT_EQ(firstSail->Owner().GetComponent<Gadget>()->target, &secondSail->Owner());
    ASSERT_TRUE(hull->notes);
    EXPECT_EQ(hull->notes->Text(), "ahoy");
    EXPECT_EQ(hull->notes, store->Load<TextAsset>("Text/Notes")) << "asset references share the cached asset";

    // Values and flags as written.
    EXPECT_EQ(hull->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(hull->speed, 0.1f);
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 3);
    EXPECT_FALSE(firstSail->Owner().ActiveSelf());
    EXPECT_FALSE(mast->Owner().GetComponent<Gadget>()->IsEnabled());
    // The quaternion (0, 0.7071068, 0, 0.7071068) is a turn about y with half angle
    // asin(0.7071068) = 45 degrees, so 90 in full. The tolerance covers the seven written digits.
    EXPECT_NEAR(mast->LocalEulerAngles().y, 90.0f, 1e-3f);
    // The ship has no scale of its own, so the mast's world scale is its local one, 1 * 2 along y.
    EXPECT_NEAR(mast->LossyScale().y, 2.0f, 1e-6f);
}

TEST_F(PrefabTest, DefaultsAreLeftOutAndFloatsAreWrittenShort) {
    SceneObject* o = world.CreateObject("Plain");
    auto* g = o->AddComponent<Gadget>();
    // The Gadget's defaults are not zero (count 3, speed 1.5, on true), so an entry with nothing
    // but its type shows that the writer compares with the type's defaults and not with zero.
    EXPECT_EQ(PrefabWriter::WritePrefab(*o)["root"], Json::parse(R"({"name": "Plain", "components": [{"type": "Gadget"}]})"));
    g->speed = 0.3f;
    g->offset = {0.1f, -2.0f, 1e-7f};
    g->tint = {0.3f, 0.5f, 1.0f, 1.0f};  // not a whole number of 1/255ths: written as numbers
    o->GetTransform().SetLocalPosition({0.2f, 0, 0});
    const std::string text = PrefabWriter::ToText(PrefabWriter::WritePrefab(*o));
    // 0.3f widened to a double is about 0.300000012. The writer has to pick the short text that
    // still reads back as the same float.
    EXPECT_THAT(text, HasSubstr("\"speed\": 0.3,"));
    EXPECT_THAT(text, HasSubstr("\"offset\": [0.1, -2, 1e-07]"));
    // 0.3 * 255 is 76.5, which two hex digits cannot hold. The ship's "#FF800040" can stay hex
    // because its channels are the whole steps 255, 128, 0 and 64.
    EXPECT_THAT(text, HasSubstr("\"tint\": [0.3, 0.5, 1, 1]"));
    EXPECT_THAT(text, HasSubstr("\"position\": [0.2, 0, 0]"));
    // Read back, the floats are the very same floats.
    auto back = LoadDoc("Prefab/Plain", text);
    ASSERT_TRUE(back);
    auto* b = back->Root()->GetComponent<Gadget>();
    // Plain equality on purpose: a tolerance would hide a digit lost in the short form.
    EXPECT_EQ(b->speed, g->speed);
    EXPECT_EQ(b->offset.z, g->offset.z);
    EXPECT_EQ(b->tint, g->tint);
}

TEST_F(PrefabTest, CreationHooksSeeTheWholeTreeAndTemplatesStayAsleep) {
    // The tree has four objects: Level, Piece, Hidden and Shown. The partner reference leaves out
    // its "type" and must still find Piece's Gadget, which the root's log line shows as "partner".
    const char* doc = R"({"root": {"name": "Level",
        "components": [{"type": "Gadget", "label": "root", "partner": {"component": "Piece"}},
                       {"type": "Witness", "tagName": "root"}],
        "children": [
          {"name": "Piece", "components": [{"type": "HideFirstChild"}, {"type": "Gadget", "label": "piece"},
                                           {"type": "Witness", "tagName": "piece"}],
           "children": [{"name": "Hidden", "components": [{"type": "Witness", "tagName": "hidden"}]},
                        {"name": "Shown"}]}]}})";
    auto prefab = LoadDoc("Prefab/Level", doc);
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(Witness::log.empty()) << "a template runs no hooks";
    // HideFirstChild would have switched this object off if its hook had run on the template.
    EXPECT_TRUE(prefab->Root()->GetTransform().Find("Piece/Hidden")->Owner().ActiveSelf());

    SceneObject* copy = prefab->Instantiate(world);
    // Every hook saw all four objects and the resolved component reference.
    EXPECT_THAT(Witness::log, ::testing::ElementsAre("root:4:root:partner", "piece:4:piece:nopartner", "hidden:4:-:nopartner"));
    // Hidden is inactive now and yet has its line in the log: being switched off does not cost a
    // component its creation hook.
    Transform* hidden = copy->GetTransform().Find("Piece/Hidden");
    EXPECT_FALSE(hidden->Owner().ActiveSelf()) << "the piece's hook deactivated its child before anything ran";
    // The component itself was never disabled; it is its object being inactive that makes this
    // false.
    EXPECT_FALSE(hidden->Owner().GetComponent<Witness>()->IsActiveAndEnabled());
    EXPECT_TRUE(prefab->Root()->GetTransform().Find("Piece/Hidden")->Owner().ActiveSelf()) << "the template is untouched";

    // A change to the template shows in copies placed afterwards only.
    prefab->Root()->AddComponent<Witness>()->tagName = "added";
    // The three entries are those of the first copy, one for each Witness in the document.
    EXPECT_EQ(Witness::log.size(), 3u) << "adding to a template runs no hook";
    SceneObject* second = prefab->Instantiate(world);
    // The second copy carries the Witness from the document and the added one. The first was
    // cloned before the change and keeps its one, so copies hold no link back to the template.
    EXPECT_EQ(second->GetComponents<Witness>().size(), 2u);
    EXPECT_EQ(copy->GetComponents<Witness>().size(), 1u);
}

TEST_F(PrefabTest, PrefabsPlacedInsidePrefabsTakeOverridesAndAdditions) {
    // The returned prefab is dropped because only the file matters: the holder names "Prefab/Flag"
    // by path and has it loaded while it is being read itself.
    LoadDoc("Prefab/Flag", R"({"root": {"name": "Flag", "components": [{"type": "Gadget", "label": "flag"}],
                                         "children": [{"name": "Cloth"}]}})");
    // The target path "Left/Cloth" uses the overriding name "Left" and goes on to a child that
    // only the flag's own file has, so references must be resolved after nested prefabs are placed
    // and renamed.
    auto holder = LoadDoc("Prefab/Holder", R"({"root": {"name": "Holder", "children": [
        {"prefab": "Prefab/Flag", "name": "Left", "position": [3, 0, 0],
         "components": [{"type": "Witness", "tagName": "left"}], "children": [{"name": "Pole"}]},
        {"prefab": "Prefab/Flag"}],
        "components": [{"type": "Gadget", "target": {"object": "Left/Cloth"}}]}})");
    ASSERT_TRUE(holder);
    SceneObject* copy = holder->Instantiate(world);
    Transform* left = copy->GetTransform().Find("Left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->LocalPosition().x, 3.0f);
    // The "components" and "children" given beside a "prefab" key add to what the prefab brings
    // and replace nothing: the flag's Gadget stays next to the new Witness, and Cloth stays next
    // to Pole.
    EXPECT_EQ(left->Owner().GetComponent<Gadget>()->label, "flag");
    EXPECT_TRUE(left->Owner().GetComponent<Witness>());
    EXPECT_TRUE(left->Find("Cloth") && left->Find("Pole"));
    EXPECT_TRUE(copy->GetTransform().Find("Flag")) << "without overrides the copy keeps the template's name";
    EXPECT_EQ(copy->GetComponent<Gadget>()->target, &left->Find("Cloth")->Owner());
}

// One broken document and what its error has to say. The place is matched as the start of the
// reported one, so "/root" also accepts a place further down; an empty place skips that check.
struct BadCase {
    const char* name;
    std::string doc;
    const char* problem;  // part of the error text
    const char* place;    // where, as the error names it
};

// Builds one object inside the other, with an empty one innermost. Deep(10) therefore nests eleven
// objects, which is past the object limit of 10 as well; the error expected is the one for depth,
// reached first at a limit of 8.
std::string Deep(int levels) {
    std::string s = R"({"root": )";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "}";
}

// Puts bare key and value pairs, without braces, into the root's only Gadget, so the errors lie at
// /root/components/0. The child "Kid" is there for references that need a real object to point at.
std::string G(const std::string& fields) {
    return R"({"root": {"name": "R", "children": [{"name": "Kid"}], "components": [{"type": "Gadget", )" + fields + "}]}}";
}

// A piece with one ordinary child and a child table after it.
std::string T(const std::string& table) {
    // Piece is the root's first child, so table errors start at /root/children/0/childTable. R,
    // Piece and Kid are already three objects, so nine table rows make twelve and go over the
    // limit of 10.
    return R"({"root": {"name": "R", "children": [{"name": "Piece", "children": [{"name": "Kid"}], "childTable": )" + table + "}]}}";
}
// The inside of a table without its braces; a case adds "{" before it and its own "rows" and "}"
// after it. With two columns, a row such as ["b"] is too short.
const char* GADGET_ROW = R"("template": {"components": [{"type": "Gadget"}]}, "columns": ["name", "Gadget.count"])";

TEST_F(PrefabTest, BadDocumentsFailWithOneErrorNamingFileAndPlace) {
    // Places count from 0: in "rows/2/1" the "x" is the second value of the third row. A row
    // number is the row's place in the table, not among Piece's children, where Kid comes first.
    // For malformed JSON the place is a line and column: in {"root": {"name": "x",}} column 23 is
    // the brace after the stray comma. A mistake in a table's template is reported at the row
    // being read, with the place inside the template in brackets.
    const std::vector<BadCase> cases = {
        {"table not an object", T("[]"), "a child table must be", "/root/children/0/childTable"},
        {"table without rows", T(R"({"template": {}, "columns": []})"), "needs its \"rows\"", "/root/children/0/childTable"},
        {"table template with children", T(R"({"template": {"children": []}, "columns": [], "rows": []})"),
         "cannot have \"children\"", "/root/children/0/childTable"},
        {"unknown table column", T(R"({"template": {}, "columns": ["size"], "rows": []})"), "neither an object key",
         "/root/children/0/childTable"},
        {"column of a missing component", T(R"({"template": {}, "columns": ["Gadget.count"], "rows": []})"),
         "a component the template does not have", "/root/children/0/childTable"},
        {"unknown field column", T(R"({"template": {"components": [{"type": "Gadget"}]}, "columns": ["Gadget.cuont"], "rows": []})"),
         "unknown field \"cuont\"", "/root/children/0/childTable"},
        {"short row", T(std::string("{") + GADGET_ROW + R"(, "rows": [["a", 1], ["b"]]})"), "a list of 2 values",
         "/root/children/0/childTable/rows/1"},
        {"wrong type in a row", T(std::string("{") + GADGET_ROW + R"(, "rows": [["a", 1], ["b", 2], ["c", "x"]]})"),
         "wrong type", "/root/children/0/childTable/rows/2/1"},
        {"wrong placement in a row", T(R"({"template": {}, "columns": ["position"], "rows": [[[0, 0, 0]], [[1, 2]]]})"),
         "[x, y, z]", "/root/children/0/childTable/rows/1/0"},
        {"bad field in the template", T(R"({"template": {"components": [{"type": "Gadget", "count": "x"}]}, "columns": [], "rows": [[]]})"),
         "wrong type", "/root/children/0/childTable/rows/0 (its template/components/0/count)"},
        {"too many table rows", T(R"({"template": {}, "columns": [], "rows": [[], [], [], [], [], [], [], [], []]})"),
         "more than 10 scene objects", "/root/children/0/childTable"},
        {"malformed JSON", "{\"root\": {\"name\": \"x\",}}", "not valid JSON", "line 1, column 23"},
        {"not an object", "[1, 2]", "must be a JSON object", "/"},
        {"unknown top key", R"({"root": {}, "extra": 1})", "unknown key \"extra\"", "/extra"},
        {"other format", R"({"format": "other", "root": {}})", "not a wirebuild", "/format"},
        {"future version", R"({"version": 2, "root": {}})", "unsupported version", "/version"},
        {"no root", R"({"format": "wirebuild-prefab"})", "needs a \"root\"", "/"},
        {"unknown object key", R"({"root": {"children": [{"nmae": "x"}]}})", "unknown key \"nmae\"", "/root/children/0"},
        {"children not a list", R"({"root": {"children": {}}})", "must be a list", "/root"},
        {"layer out of range", R"({"root": {"layer": 40}})", "layer number", "/root/layer"},
        {"zero rotation", R"({"root": {"rotation": [0, 0, 0, 0]}})", "non-zero length", "/root/rotation"},
        {"short position", R"({"root": {"position": [1, 2]}})", "[x, y, z]", "/root/position"},
        {"coordinate beyond a float", R"({"root": {"position": [1e39, 0, 0]}})",
         "\"position\" must be [x, y, z] of numbers within ±3.4e+38, and 1e+39 is beyond that", "/root/position"},
        {"scale beyond a float in a row", T(R"({"template": {}, "columns": ["scale"], "rows": [[[1, 1, 1]], [[1, -2e40, 1]]]})"),
         "-2e+40 is beyond", "/root/children/0/childTable/rows/1/0"},
        {"unknown type", R"({"root": {"children": [{}, {"components": [{"type": "Nope"}]}]}})", "unknown component type \"Nope\"",
         "/root/children/1/components/0"},
        {"component without type", R"({"root": {"components": [{"count": 1}]}})", "needs its \"type\"", "/root/components/0"},
        {"unknown field", G(R"("cuont": 1)"), "unknown field \"cuont\" of Gadget", "/root/components/0/cuont"},
        {"text for a number", G(R"("count": "three")"), "wrong type", "/root/components/0/count"},
        {"integer out of range", G(R"("count": 99999999999)"), "wrong type", "/root/components/0/count"},
        {"float out of range", G(R"("speed": 1e300)"), "holds 1e+300, a number too large for it", "/root/components/0/speed"},
        {"fraction for an integer", G(R"("count": 1.5)"), "wrong type", "/root/components/0/count"},
        {"enabled not a flag", G(R"("enabled": 1)"), "\"enabled\" must be", "/root/components/0/enabled"},
        {"bad colour", G(R"("tint": "#12345")"), "wrong type", "/root/components/0/tint"},
        {"dangling object", G(R"("target": {"object": "Nowhere"})"), "\"Nowhere\" dangles", "/root/components/0/target"},
        {"dangling child index", G(R"("anchor": {"object": "#5"})"), "dangles", "/root/components/0/anchor"},
        {"malformed reference", G(R"("target": "Kid")"), "must be {\"object\"", "/root/components/0/target"},
        {"dangling component", G(R"("partner": {"component": "Kid"})"), "dangles", "/root/components/0/partner"},
        {"component index past the end", G(R"("partner": {"component": "", "index": 1})"), "dangles",
         "/root/components/0/partner"},
        {"missing asset", G(R"("notes": "Text/Missing")"), "\"Text/Missing\" does not exist", "/root/components/0/notes"},
        {"asset of another type", G(R"("notes": "Prefab/Other")"), "wrong type", "/root/components/0/notes"},
        {"asset path leaving the folder", G(R"("notes": "../secret")"), "leaves its folder", "/root/components/0/notes"},
        {"absolute asset path", G(R"("notes": "/etc/passwd")"), "absolute", "/root/components/0/notes"},
        {"NUL in an asset path", G(R"("notes": "Text/\u0000x")"), "NUL", "/root/components/0/notes"},
        {"prefab path with ..", R"({"root": {"children": [{"prefab": "../x"}]}})", "leaves its folder", "/root/children/0"},
        {"missing nested prefab", R"({"root": {"children": [{"prefab": "Prefab/Gone"}]}})", "does not exist",
         "/root/children/0"},
        {"objects too deep", Deep(10), "nest deeper than 8", "/root"},
        {"JSON too deep", std::string(5000, '[') + std::string(5000, ']'), "nests deeper than", ""},
        {"too many objects", R"({"root": {"children": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}})",
         "more than 10 scene objects", "/root/children/9"},
    };
    // Small limits so the limit cases stay small.
    settings.document.maxDepth = 8;
    // The root counts too: with children 0 to 8 there are ten objects, and child 9 is the
    // eleventh, which is why that case names /root/children/9.
    settings.document.maxObjects = 10;
    // SetUp has already built a store with the usual limits, so a new one is needed for the small
    // ones to take effect.
    store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
    // For the case of an asset of another type: the file has to exist and be a sound prefab, so
    // that the failure comes from the type of the field and not from a missing file.
    content.Write("Prefab/Other.prefab.json", R"({"root": {"name": "Other"}})");
    // Held until the end of the test, so its template stays in the shared template world and the
    // count of roots taken next remains a steady base for the loop.
    auto other = store->Load<Prefab>("Prefab/Other");
    auto& templates = Prefab::Space()->GetWorld();
    const size_t templatesBefore = templates.Roots().size();
    int i = 0;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case keeps the cases from meeting each other's files or
        // cached assets.
        const std::string path = "Prefab/Bad" + std::to_string(i++);
        const std::string file = content.Write(path + ".prefab.json", c.doc);
        // A new capture in each turn, so the counts below belong to this case alone.
        ScopedLogCapture log;
        EXPECT_FALSE(store->Load<Prefab>(path));
        // Stops the test if there is no entry, since the message is read from the first one below.
        ASSERT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_EQ(log->Count(LogLevel::Warning), 0);
        const std::string message = log->Entries().front().message;
        EXPECT_THAT(message, HasSubstr(file));
        EXPECT_THAT(message, HasSubstr(c.problem));
        if (*c.place) {
            EXPECT_THAT(message, HasSubstr(std::string("(at ") + c.place));
        }
        // Templates are built in a shared world, so a root left over from a half-read document
        // would show here and also upset the cases after it.
        EXPECT_EQ(templates.Roots().size(), templatesBefore) << "nothing of a failed document is left behind";
    }
}

TEST_F(PrefabTest, RunsOfSimilarChildrenAreWrittenAsATableAndReadBackTheSame) {
    // A piece: one odd child, then 40 similar ones differing in name, place, a field, a field left
    // at its default in some and a switched-off component in one.
    World workshop;
    // The tree is made by hand in a world of its own, so the copy placed later in the fixture's
    // world is compared with a document and shares no objects with the original.
    SceneObject* root = workshop.CreateObject("Level");
    SceneObject* piece = workshop.CreateObject("Piece", &root->GetTransform());
    SceneObject* flag = workshop.CreateObject("Flag", &piece->GetTransform());
    workshop.CreateObject("Pole", &flag->GetTransform());  // a child of its own: not a row
    for (int i = 0; i < 40; ++i) {
        SceneObject* b = workshop.CreateObject("b" + std::to_string(i), &piece->GetTransform());
        b->SetTag("BlockObject");
        // Five blocks to a line and eight lines: block 17 stands at x = 17 % 5 = 2 and z = 17 / 5
        // = 3.
        b->GetTransform().SetLocalPosition({float(i % 5), 0.5f, float(i / 5)});
        auto* g = b->AddComponent<Gadget>();
        g->label = "block";
        g->count = i % 3 == 0 ? 3 : i;  // 3 is the default, left out of the object's document
        // The same target for each block, so the reference belongs in the table's template and not
        // in a column.
        g->target = piece;
        // A single block that differs is enough to make "enabled" a column for the whole table.
        if (i == 17) g->SetEnabled(false);
    }
    const Json doc = PrefabWriter::WritePrefab(*root);
    const Json& p = doc["root"]["children"][0];
    // An assertion that stops the test, because the lines after it read from the table.
    ASSERT_TRUE(p.contains("childTable")) << doc.dump(1);
    ASSERT_EQ(p["children"].size(), 1u) << "the odd child stays an object of its own";
    const Json& table = p["childTable"];
    EXPECT_EQ(table["rows"].size(), 40u);
    // Exactly the values that differ between blocks become columns. The label and the target are
    // the same in all forty and so must not appear here.
    EXPECT_EQ(table["columns"], Json::parse(R"(["name", "position", "Gadget.count", "Gadget.enabled"])"));
    EXPECT_EQ(table["template"]["tag"], "BlockObject") << "what every row shares is in the template";
    EXPECT_EQ(table["template"]["components"][0]["label"], "block");

    // Read back: the same tree, in the same order, writing back to the same document.
    AssetLoadContext ctx(store.get(), "Level", "level.prefab.json", settings);
    // Goes through the text form, so the table's layout in the file is tested along with its
    // content.
    auto read = PrefabReader::ReadPrefab(Json::parse(PrefabWriter::ToText(doc)), ctx);
    ASSERT_TRUE(read) << ctx.Message();
    EXPECT_EQ(PrefabWriter::WritePrefab(*read->Root()), doc);
    SceneObject* copy = read->Instantiate(world);
    Transform& pc = copy->GetTransform().GetChild(0)->Owner().GetTransform();
    // The flag and forty rows. Ordinary children come first and the rows follow in table order, so
    // row r is child r + 1.
    ASSERT_EQ(pc.ChildCount(), 41);
    EXPECT_EQ(pc.GetChild(0)->Owner().Name(), "Flag");
    // Block 17 is child 18, with the flag in front.
    Transform* b17 = pc.GetChild(18);
    EXPECT_EQ(b17->Owner().Name(), "b17");
    EXPECT_EQ(b17->LocalPosition(), Vector3(2, 0.5f, 3));
    EXPECT_EQ(b17->Owner().Tag(), "BlockObject");
    auto* g17 = b17->Owner().GetComponent<Gadget>();
    EXPECT_FALSE(g17->IsEnabled());
    // 17 is not divisible by 3, so this block kept its own number.
    EXPECT_EQ(g17->count, 17);
    EXPECT_EQ(g17->target, &pc.Owner()) << "references in a template resolve for every row";
    // Block 0 has the default count, which an object's document leaves out. The table has a column
    // for it, so the row must still come back as 3.
    EXPECT_EQ(pc.GetChild(1)->Owner().GetComponent<Gadget>()->count, 3);

    // Fifteen similar children are not worth a table.
    World small;
    SceneObject* few = small.CreateObject("Few");
    // Only the position differs, which would suit a table well, so it is the number of children
    // that decides. The test fixes no exact limit: 15 stay objects, 40 become a table.
    for (int i = 0; i < 15; ++i) small.CreateObject("b", &few->GetTransform())->GetTransform().SetLocalPosition({float(i), 0, 0});
    EXPECT_FALSE(PrefabWriter::WritePrefab(*few)["root"].contains("childTable"));
}

// The rows of every child table written out as objects of their own: the template with the row's
// values in place of its own.
Json RowsAsObjects(Json o) {
    if (auto t = o.find("childTable"); t != o.end()) {
        // A copy, because erasing the key next destroys the element that the iterator points to.
        Json table = *t;
        o.erase("childTable");
        // Rows are appended after the children already present, the order in which the reader
        // places them; an object with only a table gets an empty list to start from.
        if (!o.contains("children")) o["children"] = Json::array();
        const Json& columns = table["columns"];
        for (const Json& row : table["rows"]) {
            // Each row starts from a fresh copy of the template, so a value set for one row cannot
            // carry over to the next.
            Json child = table["template"];
            for (size_t c = 0; c < columns.size(); ++c) {
                const std::string name = columns[c];
                // A dot separates component type from field: "Gadget.count" sets "count" in the
                // Gadget entry. A name without a dot, such as "position", is a key of the object
                // itself.
                const size_t dot = name.find('.');
                if (dot == std::string::npos) {
                    child[name] = row[c];
                    continue;
                }
                // Only the first component of the type takes the value. With two Gadgets in the
                // template, "Gadget.count" changes the first and leaves the second alone.
                for (Json& comp : child["components"])
                    if (comp["type"] == name.substr(0, dot)) {
                        comp[name.substr(dot + 1)] = row[c];
                        break;
                    }
            }
            o["children"].push_back(child);
        }
    }
    // Runs after the rows were added, so a list of children is walked with the new objects in it.
    if (auto ch = o.find("children"); ch != o.end())
        for (Json& c : *ch) c = RowsAsObjects(c);
    return o;
}

TEST_F(PrefabTest, AChildTableReadsAsItsRowsWrittenOutOneObjectEach) {
    // The first row's components are read from the template, the others copied from them, except
    // a component whose template refers to a component (resolved once the tree is whole), which
    // every row reads for itself. Columns override the template's own values.
    const Json doc = Json::parse(R"({"root": {"name": "R", "components": [{"type": "Gadget", "label": "root"}],
      "children": [{"name": "Piece", "children": [{"name": "Kid"}], "childTable": {
        "template": {"tag": "BlockObject", "layer": 3, "scale": [2, 2, 2], "components": [
          {"type": "Gadget", "label": "t", "count": 5, "enabled": false, "names": ["a", "b"], "tint": "#FF000080",
           "target": {"object": "Piece/Kid"}, "notes": "Text/Notes"},
          {"type": "Gadget", "label": "second", "partner": {"component": "", "type": "Gadget"}},
          {"type": "Witness", "tagName": "w"}]},
        "columns": ["name", "position", "Gadget.count", "Gadget.enabled", "scale"],
        "rows": [["b0", [0, 0, 0], 1, true, [1, 1, 1]], ["b1", [1, 0, 0], 2, false, [1, 2, 1]],
                 ["b2", [2, 0, 0], 3, true, [3, 3, 3]], ["b3", [3, 0, 0], 4, false, [1, 1, 1]]]}}]}})");
    AssetLoadContext ctx(store.get(), "Level", "level.prefab.json", settings);
    auto table = PrefabReader::ReadPrefab(doc, ctx);
    ASSERT_TRUE(table) << ctx.Message();
    auto objects = PrefabReader::ReadPrefab(RowsAsObjects(doc), ctx);
    ASSERT_TRUE(objects) << ctx.Message();
    EXPECT_EQ(PrefabWriter::WritePrefab(*table->Root()), PrefabWriter::WritePrefab(*objects->Root()));

    SceneObject* root = table->Root();
    Transform* piece = root->GetTransform().GetChild(0);
    // Kid and four rows; Kid is child 0, hence the r + 1 below.
    ASSERT_EQ(piece->ChildCount(), 5);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        SceneObject& b = piece->GetChild(r + 1)->Owner();
        auto gadgets = b.GetComponents<Gadget>();
        ASSERT_EQ(gadgets.size(), 2u);
        // The column's 1, 2, 3 and 4 replace the template's count of 5.
        EXPECT_EQ(gadgets[0]->count, r + 1);
        // The rows say true, false, true, false over a template that says false, so a row must be
        // able to switch a component on as well as leave it off.
        EXPECT_EQ(gadgets[0]->IsEnabled(), r % 2 == 0);
        EXPECT_EQ(gadgets[0]->label, "t");
        EXPECT_EQ(gadgets[0]->names, (std::vector<std::string>{"a", "b"}));
        // Rows after the first get this component as a copy, and the copied reference has to lead
        // to the same Kid.
        EXPECT_EQ(gadgets[0]->target, &piece->GetChild(0)->Owner());
        ASSERT_TRUE(gadgets[0]->notes);
        EXPECT_EQ(gadgets[0]->notes->Text(), "ahoy");
        // The second Gadget's partner is the empty path, so the root's Gadget. This is the
        // component that each row reads for itself, as its reference is not yet resolved when the
        // rows are made.
        EXPECT_EQ(gadgets[1]->partner, root->GetComponent<Gadget>()) << "each row's own reference";
        EXPECT_EQ(b.Layer(), 3);
        EXPECT_EQ(b.GetComponent<Witness>()->tagName, "w");
    }
    // Child 3 is row 2, "b2", whose scale of 3 replaces the template's 2.
    EXPECT_EQ(piece->GetChild(3)->LocalScale(), Vector3(3, 3, 3));
}

TEST_F(PrefabTest, APrefabPlacedInsideItselfIsOneErrorInTheFileThatClosesTheCircle) {
    // CycA places CycB, and CycB's second child places CycA again. The empty first child in CycB
    // makes the expected place end in 1, so a place that was always 0 would be noticed.
    content.Write("Prefab/CycA.prefab.json", R"({"root": {"children": [{"prefab": "Prefab/CycB"}]}})");
    const std::string fileB = content.Write("Prefab/CycB.prefab.json", R"({"root": {"children": [{}, {"prefab": "Prefab/CycA"}]}})");
    content.Write("Prefab/Self.prefab.json", R"({"root": {"children": [{"prefab": "Prefab/Self"}]}})");
    ScopedLogCapture log;
    // CycA is still being read when CycB asks for it, so the error belongs to CycB's file. CycA
    // then fails as well but must not log a second error.
    EXPECT_FALSE(store->Load<Prefab>("Prefab/CycA"));
    ASSERT_EQ(log->Count(LogLevel::Error), 1);
    EXPECT_EQ(log->Entries()[0].message,
              fileB + ": the prefab \"Prefab/CycA\" is placed inside itself (at /root/children/1)");
    // The capture goes on collecting, so it is emptied before each further load to count that load
    // alone.
    log->Clear();
    EXPECT_FALSE(store->Load<Prefab>("Prefab/Self"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
    // Nothing broken was cached: CycB alone fails again the same way (through CycA).
    log->Clear();
    EXPECT_FALSE(store->Load<Prefab>("Prefab/CycB"));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(PrefabTest, ABrokenDocumentReadIntoTheWorldLeavesNothingAndRunsNoHook) {
    // Valid JSON with known types and fields; only the path "Gone" leads nowhere. By the time that
    // is found, objects may already stand in the world, among them one whose Witness would log if
    // its hook ran.
    const char* doc = R"({"root": {"components": [{"type": "Witness", "tagName": "x"}],
                                   "children": [{"components": [{"type": "Gadget", "target": {"object": "Gone"}}]}]}})";
    ScopedLogCapture log;
    AssetLoadContext ctx(store.get(), "Doc", "doc.json", store->Settings());
    // Parsing and building are separate steps here, so that the document can be built straight
    // into a live world and not into the template space.
    auto parsed = PrefabReader::Parse(doc, ctx);
    ASSERT_TRUE(parsed);
    PrefabReader reader(ctx);
    const size_t before = world.Roots().size();
    // On failure Build gives back nothing, and the reason is left in the context.
    EXPECT_TRUE(reader.Build(*parsed, world).empty());
    EXPECT_TRUE(ctx.Failed());
    // Checked before the world steps: the roots have to be out of the list at once, even though
    // their memory is freed later.
    EXPECT_EQ(world.Roots().size(), before);
    EXPECT_TRUE(Witness::log.empty());
    world.Step(0.02);  // the torn-down objects are freed at the end of the frame without a hook
    EXPECT_TRUE(Witness::log.empty());
}

}  // namespace

// A screen's template holding the prefab of its cells, as the album does.
class Shelf : public Component {
public:
    std::shared_ptr<Prefab> item;
    // The field is read by this name, and an asset field in a document is just the path of the
    // asset, here "Prefab/Cell".
    static void Reflect(TypeBuilder<Shelf>& t) { t.Field("item", &Shelf::item); }
};

// At the program's end the game's world goes first and the store after it, so the store lets go of
// its prefabs with no world current. A template holding another prefab of the same space once stayed
// in its world's graveyard, keeping the space alive until the static tables were torn down at exit,
// where it freed memory twice.
TEST(PrefabSpaceTest, TemplatesHoldingPrefabsAreFreedWhenTheStoreGoesAfterTheWorld) {
    // This test uses no fixture because it has to choose the order in which world and store go, so
    // it registers the types itself. Shelf is not among the shared test types and needs its own
    // call.
    RegisterTestTypes();
    RegisterComponentType<Shelf>();
    ContentFolder content;
    content.Write("Prefab/Cell.prefab.json", R"({"root": {"name": "Cell", "components": [{"type": "Gadget"}]}})");
    content.Write("Prefab/Album.prefab.json",
                  R"({"root": {"name": "Album", "components": [{"type": "Shelf", "item": "Prefab/Cell"}]}})");
    AssetSettings settings;
    settings.workerThreads = 0;
    // A weak pointer, so that the test can see the space go without keeping it alive.
    std::weak_ptr<detail::TemplateSpace> space;
    // In the second pass the copy's Shelf holds the cell prefab too, so the world owns a share in
    // it until it is reset.
    for (bool instantiated : {false, true}) {
        SCOPED_TRACE(instantiated ? "a copy placed in the world" : "only loaded");
        auto world = std::make_unique<World>();
        auto store = std::make_unique<AssetStore>(content.Resources(), content.Data(), settings);
        {
            // The block ends the life of this handle. Were it still held at store.reset(), it
            // would keep the template, and with it the space, alive and the last check would fail.
            auto album = store->Load<Prefab>("Prefab/Album");
            ASSERT_TRUE(album);
            ASSERT_TRUE(album->Root()->GetComponent<Shelf>()->item) << "the template holds the cell prefab";
            space = Prefab::Space();
            if (instantiated) {
                SceneObject* copy = album->Instantiate(*world);
                ASSERT_TRUE(copy && copy->GetComponent<Shelf>()->item);
            }
        }
        world.reset();
        // The condition the test depends on: with a world still current, the release of the
        // templates below would not be the case described above.
        ASSERT_EQ(World::CurrentOrNull(), nullptr);
        // Drops the album's template, whose Shelf in turn lets go of the cell prefab in the same
        // space, so one release sets off another during the teardown.
        store.reset();
        EXPECT_TRUE(space.expired()) << "the templates and their space are gone with the store";
    }
}

