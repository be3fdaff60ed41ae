// The level editor's source: a level opened, edited with the tools and the pieces panel, undone and
// redone, and saved back to the voxel text and declaration a designer would write by hand, which
// the command-line compiler turns into the same archive the editor wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <unistd.h>

#include "engine/scene/World.h"
#include "game/gameplay/GamePlay.h"
#include "tools/levelcompiler/LevelEdit.h"

namespace fs = std::filesystem;
using namespace LevelCompiler;

namespace {

const fs::path SOURCE = WIREBUILD_SOURCE_DIR;
const fs::path MODELS = SOURCE / "assets" / "models";
const fs::path RESOURCES = SOURCE / "assets" / "Resources";
const fs::path DATA = SOURCE / "assets" / "data";

class LevelEditing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterAllComponents();
        world_ = new engine::World();
        engine::AssetSettings settings;
        settings.workerThreads = 0;
        store_ = new engine::AssetStore(RESOURCES.string(), DATA.string(), settings);
        RegisterAssetKinds(*store_);
    }
    static void TearDownTestSuite() {
        delete store_;
        delete world_;
    }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb-edit-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    CompileOptions Options(const std::string& data) const {
        CompileOptions o;
        o.resources = RESOURCES.string();
        o.data = (dir_ / data).string();
        o.checkMaterialsOnly = true;  // the colours used here are committed block materials
        return o;
    }

    static inline engine::World* world_ = nullptr;
    static inline engine::AssetStore* store_ = nullptr;
    fs::path dir_;
};

std::string Read(const fs::path& p) { return ReadTextFile(p.string()).value_or("<unreadable " + p.string() + ">"); }

// A small house on the ground of the small stage: a floor, four walls with a door, a flat roof.
// Every call is one edit, as a designer's clicks would be.
struct House {
    int floor = 0, wall = 0, roof = 0;
    int steps = 0;
    void Build(LevelEdit& e) {
        auto count = [&](bool done) {
            EXPECT_TRUE(done);
            steps += done;
        };
        floor = *e.UseColour("#6DBE6D");
        ++steps;
        wall = *e.UseColour("F6E7C8");
        ++steps;
        roof = *e.UseColour("#E0674F");
        ++steps;
        count(e.FillBox({-2, 0, 0}, {2, 0, 4}, floor));
        count(e.FillBox({-2, 1, 0}, {2, 3, 4}, wall));
        count(e.EraseBox({-1, 1, 1}, {1, 3, 3}));  // hollow it out
        count(e.EraseBox({0, 1, 0}, {0, 2, 0}));   // the door
        count(e.Place({0, 1, 2}, floor));          // a stray block, erased again
        count(e.Erase({0, 1, 2}));
        count(e.FillBox({-2, 4, 0}, {2, 4, 4}, floor));
        for (int x = -2; x <= 2; ++x) count(e.Paint({x, 4, 0}, roof));  // the eaves by hand
        count(e.RenamePiece(0, "Ground"));
        count(e.AssignColour(0, floor));
        count(e.CreatePiece("Walls"));
        count(e.AssignColour(1, wall));
        count(e.CreatePiece("Roof"));
        std::vector<Cell> top;
        for (int x = -2; x <= 2; ++x)
            for (int z = 0; z <= 4; ++z) top.push_back({x, 4, z});
        count(e.AssignCells(2, top));  // by brush: the roof's floor-coloured blocks leave the ground
        count(e.MovePiece(2, -1));  // the roof before the walls, then back
        count(e.MovePiece(1, 1));
        count(e.AddObject(ObjectDecl::Kind::Deadly, "Saw", {{-5, 0, 2}, {-5, 0, 2}}, Vec3{0, 0, 2}, 1.5f));
        count(e.AddObject(ObjectDecl::Kind::Trampoline, "Spring", {{4, 0, 2}, {4, 0, 2}}));
        count(e.RemoveObject("Spring"));
    }
};

}  // namespace

// Every shipped level opened and saved with no edit gives its files and its committed archive
// back byte for byte, comments and all.
TEST_F(LevelEditing, AShippedLevelSavedUnchangedGivesItsFilesAndArchiveBack) {
    for (const auto& entry : fs::directory_iterator(MODELS)) {
        if (entry.path().extension() != ".level") continue;
        SCOPED_TRACE(entry.path().filename().string());
        SourceError error;
        std::optional<LevelEdit> opened = LevelEdit::Open(entry.path().string(), StagesOf(*store_), error);
        ASSERT_TRUE(opened) << error.Text();
        EXPECT_FALSE(opened->Changed());
        const fs::path model = opened->ModelFile();
        EXPECT_EQ(opened->DeclarationText(), Read(entry.path()));
        EXPECT_EQ(opened->VoxelText(), Read(model));

        // Saved from a copy of the source, into a data folder of its own.
        const fs::path copy = dir_ / entry.path().filename();
        fs::copy_file(entry.path(), copy);
        fs::copy_file(model, dir_ / model.filename());
        std::optional<LevelEdit> e = LevelEdit::Open(copy.string(), StagesOf(*store_), error);
        ASSERT_TRUE(e) << error.Text();
        CompileResult r;
        std::string why;
        ASSERT_TRUE(e->Save(Options("data"), r, why)) << why;
        EXPECT_EQ(Read(copy), Read(entry.path()));
        EXPECT_EQ(Read(dir_ / model.filename()), Read(model));
        EXPECT_TRUE(Read(r.archive) == Read(DATA / GamePlay::LevelRelativePath(r.number))) << r.archive;
    }
}

// A house built from a new empty level with two pieces of its own saves to a source the
// command-line compiler turns into the editor's archive byte for byte; undoing every edit gives the
// empty source back exactly, and redoing them the house again.
TEST_F(LevelEditing, AHouseSavesToTheCompilersArchiveAndUndoesToTheEmptySource) {
    std::string why;
    std::optional<LevelEdit> e = LevelEdit::New((dir_ / "house.level").string(), 90, "S", StagesOf(*store_), why);
    ASSERT_TRUE(e) << why;
    const std::string emptyVoxels = e->VoxelText(), emptyDeclaration = e->DeclarationText();

    House house;
    house.Build(*e);
    ASSERT_EQ(e->UndoDepth(), size_t(house.steps));
    ASSERT_TRUE(e->SetStart(e->StartX(), e->StartZ()) == false) << "the start is already there";
    EXPECT_EQ(e->PieceCount(), 3u);
    EXPECT_EQ(e->ObjectNames(), std::vector<std::string>{"Saw"});
    EXPECT_EQ(e->Piece(2).name, "Roof");
    EXPECT_EQ(e->PieceAt({0, 4, 2}), std::optional<size_t>(2)) << "the roof's floor-coloured blocks";
    EXPECT_EQ(e->PieceAt({-2, 4, 0}), std::optional<size_t>(2)) << "the eaves";
    EXPECT_EQ(e->PieceAt({0, 0, 2}), std::optional<size_t>(0));
    EXPECT_EQ(e->PieceAt({2, 3, 4}), std::optional<size_t>(1));

    CompileResult r;
    ASSERT_TRUE(e->Save(Options("editor"), r, why)) << why << "\n" << e->DeclarationText();
    EXPECT_EQ(r.counts.pieces, 3);
    EXPECT_EQ(r.counts.totalBlocks, 25 + 25 * 3 - 9 * 3 - 2 + 25);
    EXPECT_FALSE(e->Changed());
    const std::string houseVoxels = e->VoxelText(), houseDeclaration = e->DeclarationText();

    const fs::path compiler = fs::path(WIREBUILD_BINARY_DIR) / "tools" / "levelcompiler";
    const fs::path cliData = dir_ / "cli";
    const std::string command = compiler.string() + " --resources " + RESOURCES.string() + " --data " + cliData.string() +
                                " " + e->DeclarationFile() + " > " + (dir_ / "cli.log").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Read(dir_ / "cli.log");
    const std::string archive = Read(r.archive);
    EXPECT_FALSE(archive.empty());
    EXPECT_TRUE(Read(cliData / GamePlay::LevelRelativePath(90)) == archive) << "the two compiles differ";

    while (e->Undo()) {}
    EXPECT_EQ(e->VoxelText(), emptyVoxels);
    EXPECT_EQ(e->DeclarationText(), emptyDeclaration);
    EXPECT_TRUE(e->Blocks().empty());
    while (e->Redo()) {}
    EXPECT_EQ(e->VoxelText(), houseVoxels);
    EXPECT_EQ(e->DeclarationText(), houseDeclaration);
}

// What a tool cannot do changes nothing and leaves no step to undo; undo reaches back as far as it
// promises, and a new edit after undoing drops what could have been redone.
TEST_F(LevelEditing, ToolsRefuseWhatChangesNothingAndUndoReachesItsDepth) {
    std::string why;
    std::optional<LevelEdit> e = LevelEdit::New((dir_ / "small.level").string(), 91, "S", StagesOf(*store_), why);
    ASSERT_TRUE(e) << why;
    const Grid g = e->GridOf();
    ASSERT_TRUE(e->Place({g.x0, 0, g.z0}, 0));
    struct Case {
        const char* what;
        bool done;
    } cases[] = {
        {"outside the grid", e->Place({g.x1 + 1, 0, 0}, 0)},
        {"above the grid", e->Place({0, g.height, 0}, 0)},
        {"on a block", e->Place({g.x0, 0, g.z0}, 0)},
        {"an unknown colour", e->Place({1, 0, 1}, 1)},
        {"erasing air", e->Erase({1, 0, 1})},
        {"painting air", e->Paint({1, 0, 1}, 0)},
        {"painting the same colour", e->Paint({g.x0, 0, g.z0}, 0)},
        {"on the start", e->Place({e->StartX(), 0, e->StartZ()}, 0)},
        {"no colour", e->UseColour("#12345").has_value()},
        {"a name with a space", e->CreatePiece("Two words")},
        {"a name taken", e->CreatePiece("Rest")},
        {"renaming to a taken name", e->RenamePiece(0, "Rest")},
        {"moving the only piece", e->MovePiece(0, 1)},
        {"the start on a block", e->SetStart(g.x0, g.z0)},
        {"a platform that goes nowhere", e->AddObject(ObjectDecl::Kind::Platform, "Lift", {{1, 0, 1}, {2, 0, 1}})},
        {"an object named as a piece", e->AddObject(ObjectDecl::Kind::Deadly, "Rest", {{1, 0, 1}, {1, 0, 1}})},
        {"removing no object", e->RemoveObject("Saw")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.done) << c.what;
    EXPECT_EQ(e->UndoDepth(), 1u);

    const int red = *e->UseColour("#E0674F");
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(e->Place({g.x0 + 1 + i % 10, 1 + i / 100, g.z0 + 2 + (i / 10) % 10}, red));
    EXPECT_EQ(e->UndoDepth(), LevelEdit::UNDO_STEPS);
    size_t undone = 0;
    while (e->Undo()) ++undone;
    EXPECT_EQ(undone, LevelEdit::UNDO_STEPS);
    EXPECT_EQ(e->Blocks().size(), 1u + 300 - LevelEdit::UNDO_STEPS) << "the colour and 44 blocks stay";
    ASSERT_TRUE(e->Redo());
    ASSERT_TRUE(e->Erase({g.x0, 0, g.z0}));
    EXPECT_FALSE(e->CanRedo());
}

// The compiler's refusals of a saved source name the block or piece at fault; the files are saved
// all the same, so nothing the designer made is lost.
TEST_F(LevelEditing, ARefusedSaveNamesTheBlockAndKeepsTheFiles) {
    std::string why;
    std::optional<LevelEdit> e = LevelEdit::New((dir_ / "broken.level").string(), 92, "S", StagesOf(*store_), why);
    ASSERT_TRUE(e) << why;
    ASSERT_TRUE(e->Place({1, 0, 1}, 0));
    ASSERT_TRUE(e->CreatePiece("Empty"));
    CompileResult r;
    EXPECT_FALSE(e->Save(Options("data"), r, why));
    EXPECT_NE(why.find("Empty"), std::string::npos) << why;
    EXPECT_EQ(Read(dir_ / "broken.level"), e->DeclarationText());
    EXPECT_EQ(Read(dir_ / "broken.txt"), e->VoxelText());

    // A piece of the ground's colour and the new one by brush: the brush takes the block from it.
    ASSERT_TRUE(e->RenamePiece(0, "Ground"));
    ASSERT_TRUE(e->AssignColour(0, 0));
    ASSERT_TRUE(e->Place({2, 0, 1}, 0));
    ASSERT_TRUE(e->AssignCells(1, {{2, 0, 1}}));
    EXPECT_TRUE(e->Save(Options("data"), r, why)) << why << "\n" << e->DeclarationText();
    EXPECT_EQ(r.counts.pieces, 2);
}

// Renaming a piece that another reveals renames it in the reveal too, keeping the line's comment
// and the piece's movers; the declaration still reads as the compiler wants it.
TEST_F(LevelEditing, RenamingARevealedPieceKeepsTheDeclarationWhole) {
    for (const char* file : {"cottage.level", "cottage.txt"}) fs::copy_file(MODELS / file, dir_ / file);
    SourceError error;
    std::optional<LevelEdit> e = LevelEdit::Open((dir_ / "cottage.level").string(), StagesOf(*store_), error);
    ASSERT_TRUE(e) << error.Text();
    size_t smoke = e->PieceCount();
    for (size_t i = 0; i < e->PieceCount(); ++i)
        if (e->Piece(i).name == "Smoke") smoke = i;
    ASSERT_LT(smoke, e->PieceCount());
    ASSERT_TRUE(e->RenamePiece(smoke, "Puff"));
    ASSERT_TRUE(e->MovePiece(0, 2));
    const std::string text = e->DeclarationText();
    EXPECT_NE(text.find("  reveal Puff\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# The cottage"), std::string::npos);
    std::optional<LevelSource> parsed =
        ParseLevelSource(e->DeclarationFile(), text, ReadTextFile, StagesOf(*store_), error);
    ASSERT_TRUE(parsed) << error.Text();
    EXPECT_EQ(parsed->pieces[2].name, "Lawn");
    EXPECT_EQ(parsed->pieces[0].name, "Walls");
    CompileResult r;
    std::string why;
    EXPECT_TRUE(e->Save(Options("data"), r, why)) << why;
}

// Region edits on an L of three blocks: each is one step, lands whole or not at all, and undoes to
// the L exactly.
TEST_F(LevelEditing, RegionsCopyMoveAndMirrorAsOneStep) {
    std::string why;
    std::optional<LevelEdit> e = LevelEdit::New((dir_ / "region.level").string(), 93, "S", StagesOf(*store_), why);
    ASSERT_TRUE(e) << why;
    const int red = *e->UseColour("#E0674F");
    ASSERT_TRUE(e->Place({1, 0, 1}, 0));
    ASSERT_TRUE(e->Place({2, 0, 1}, 0));
    ASSERT_TRUE(e->Place({1, 0, 2}, red));
    const std::string l = e->VoxelText();
    const Grid g = e->GridOf();
    using Colours = std::vector<std::pair<Cell, std::optional<int>>>;
    struct Case {
        const char* what;
        std::function<bool(LevelEdit&)> edit;
        bool done;
        Colours after;
    } cases[] = {
        {"a copy up", [](LevelEdit& x) { return x.CopyBox({1, 0, 1}, {2, 0, 2}, {0, 1, 0}, false); }, true,
         {{{1, 0, 1}, 0}, {{1, 1, 1}, 0}, {{2, 1, 1}, 0}, {{1, 1, 2}, red}}},
        {"a move aside", [](LevelEdit& x) { return x.CopyBox({1, 0, 1}, {2, 0, 2}, {1, 0, 0}, true); }, true,
         {{{1, 0, 1}, std::nullopt}, {{2, 0, 1}, 0}, {{3, 0, 1}, 0}, {{2, 0, 2}, red}, {{1, 0, 2}, std::nullopt}}},
        {"a move off the grid", [&](LevelEdit& x) { return x.CopyBox({1, 0, 1}, {2, 0, 2}, {g.x1, 0, 0}, true); },
         false, {{{1, 0, 1}, 0}}},
        {"a mirror in x", [](LevelEdit& x) { return x.MirrorBox({1, 0, 1}, {2, 0, 2}, LevelEdit::MirrorAxis::X); }, true,
         {{{1, 0, 1}, 0}, {{2, 0, 1}, 0}, {{2, 0, 2}, red}, {{1, 0, 2}, std::nullopt}}},
        {"a mirror in z", [](LevelEdit& x) { return x.MirrorBox({1, 0, 1}, {2, 0, 2}, LevelEdit::MirrorAxis::Z); }, true,
         {{{1, 0, 2}, 0}, {{2, 0, 2}, 0}, {{1, 0, 1}, red}, {{2, 0, 1}, std::nullopt}}},
        {"a copy of air", [](LevelEdit& x) { return x.CopyBox({5, 5, 5}, {6, 6, 6}, {1, 0, 0}, false); }, false,
         {{{1, 0, 2}, red}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t depth = e->UndoDepth();
        ASSERT_EQ(c.edit(*e), c.done);
        for (const auto& [cell, colour] : c.after) EXPECT_EQ(e->ColourAt(cell), colour) << cell.x << " " << cell.y << " " << cell.z;
        EXPECT_EQ(e->UndoDepth(), depth + (c.done ? 1 : 0));
        if (c.done) ASSERT_TRUE(e->Undo());
        EXPECT_EQ(e->VoxelText(), l);
    }
}

// A long stroke over the largest shipped level, painting every block, erasing every other one and
// placing new ones among them, gives the level back exactly when it is all undone, and the stroke
// again when it is redone.
TEST_F(LevelEditing, AStrokeOverAShippedLevelUndoesToItExactly) {
    SourceError error;
    std::optional<LevelEdit> e = LevelEdit::Open((MODELS / "pagoda.level").string(), StagesOf(*store_), error);
    ASSERT_TRUE(e) << error.Text();
    const std::string voxels = e->VoxelText();
    const std::vector<VoxelBlock> blocks = e->Blocks();
    const int last = static_cast<int>(e->Palette().size()) - 1;
    size_t steps = 0;
    for (size_t i = 0; i < blocks.size() && steps < LevelEdit::UNDO_STEPS - 3; ++i) {
        const Cell c = blocks[i].cell;
        if (i % 3 == 0) steps += e->Paint(c, blocks[i].colour == last ? 0 : last);
        else if (i % 3 == 1) steps += e->Erase(c);
        else steps += e->Place({c.x, c.y + 1, c.z}, 0) || e->Paint(c, 0);
    }
    ASSERT_GT(steps, 200u);
    const std::string stroke = e->VoxelText();
    for (const VoxelBlock& b : e->Blocks()) EXPECT_EQ(e->ColourAt(b.cell), b.colour) << "the cell index is stale";
    while (e->Undo()) {}
    EXPECT_EQ(e->VoxelText(), voxels);
    while (e->Redo()) {}
    EXPECT_EQ(e->VoxelText(), stroke);
}
