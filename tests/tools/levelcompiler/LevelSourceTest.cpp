// The level source: a declaration and the voxel text it names, read from memory, and the cutting
// of the model into pieces. Every refusal names the file and the line a designer has to fix.
#include <gtest/gtest.h>

#include <map>

#include "tools/levelcompiler/LevelSource.h"
#include "tools/levelcompiler/PieceCut.h"

using namespace LevelCompiler;

namespace {

// A small model: a 3 x 3 floor of slot 0, a 1 x 1 tower of slot 1 on it, a flag of slot 2.
const char* MODEL =
    "# test model\n"
    "# palette: #112233,#445566,#FF0000\n"
    "-1 0 -1 0\n0 0 -1 0\n1 0 -1 0\n"
    "-1 0 0 0\n0 0 0 0\n1 0 0 0\n"
    "-1 0 1 0\n0 0 1 0\n1 0 1 0\n"
    "0 1 0 1\n0 2 0 1\n"
    "0 3 0 2\n";

const char* DECLARATION =
    "# a test level\n"
    "level 7\n"
    "model m.txt\n"
    "size S\n"
    "start 0 -6\n"
    "piece Floor colour 0\n"
    "piece Tower colour 1\n"
    "  spin 0 1 0 90\n"
    "  reveal Flag\n"
    "piece Flag rest\n"
    "deadly Spike box 4 0 4 5 0 4\n"
    "  move 0 0 -3 1.5\n";

// Stands in for the disk: file texts keyed by the path they are asked for under. A path that was
// never put in reads as nullopt, which is how the case with "model gone.txt" gets its missing
// file.
struct Files {
    std::map<std::string, std::string> texts;
    // The returned reader holds a pointer to this object, not a copy of the map, so the Files must
    // outlive every call of the reader.
    FileReader Reader() const {
        return [this](const std::string& path) -> std::optional<std::string> {
            auto it = texts.find(path);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
    }
};

// The stage of a size, as a bounds object would give it: only "S" here.
std::optional<StageArea> TestStage(const std::string& size) {
    // Size M is a valid letter but has no stage here, so it is refused differently from XL, which
    // is no size at all. The numbers returned are the ones the cases run into: ground from -10 to
    // 10 both ways, the builder's start at 0 -6, and a reach of 10 cells, which the messages give
    // as y 0 to 9.
    if (size != "S") return std::nullopt;
    return StageArea{"Test/SmallBounds", -10, -10, 10, 10, 0.0f, -6.0f, 10, "Test/Player's magnet"};
}

// Runs the parser on two texts without touching the disk. The error is the caller's, so that the
// same one can be handed on to CutPieces when parsing succeeds.
std::optional<LevelSource> Parse(const std::string& declaration, const std::string& model, SourceError& error) {
    Files files;
    // The declaration says only "model m.txt"; the key carries the folder because the model is
    // looked up beside "levels/m.level".
    files.texts["levels/m.txt"] = model;
    return ParseLevelSource("levels/m.level", declaration, files.Reader(), TestStage, error);
}

// Swaps the first occurrence only. A text that isn't there fails the test instead of quietly
// leaving the source good, which would make a bad-source case test nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and so can't be used
    // in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Follows one good source through both steps, parsing and cutting. ASSERT guards the spots where a
// later line would dereference or index something that isn't there.
TEST(LevelSource, ReadsDeclarationModelAndPieces) {
    SourceError error;
    std::optional<LevelSource> source = Parse(DECLARATION, MODEL, error);
    ASSERT_TRUE(source) << error.Text();
    EXPECT_EQ(source->Name(), "level_007");
    EXPECT_EQ(source->size, "S");
    // Nine floor cells, two of the tower and one flag.
    EXPECT_EQ(source->blocks.size(), 12u);
    ASSERT_EQ(source->paletteText.size(), 3u);
    EXPECT_EQ(source->paletteText[2], "FF0000");
    // Slot 1 is #445566; its channel 1 is the green 0x55, so 85 / 255, about 0.333. The text form
    // above keeps the digits without the "#".
    EXPECT_FLOAT_EQ(source->palette[1][1], 0x55 / 255.0f);
    EXPECT_EQ(source->startZ, -6);
    ASSERT_EQ(source->pieces.size(), 3u);
    EXPECT_TRUE(source->pieces[1].Dynamic());
    ASSERT_EQ(source->pieces[1].movers.size(), 1u);
    EXPECT_EQ(source->pieces[1].movers[0].kind, Mover::Kind::Spin);
    // The last number of "spin 0 1 0 90"; the three before it are the axis.
    EXPECT_FLOAT_EQ(source->pieces[1].movers[0].amount, 90.0f);
    ASSERT_EQ(source->objects.size(), 1u);
    EXPECT_EQ(source->objects[0].kind, ObjectDecl::Kind::Deadly);
    // "box 4 0 4 5 0 4" gives the lower corner first and then the upper one, so x runs from 4 to
    // 5.
    EXPECT_EQ(source->objects[0].box.min.x, 4);
    EXPECT_EQ(source->objects[0].box.max.x, 5);

    // The cut's lists go by the piece's index in the declaration: 0 Floor, 1 Tower, 2 Flag.
    PieceCut cut;
    ASSERT_TRUE(CutPieces(*source, cut, error)) << error.Text();
    EXPECT_EQ(cut.blocks[0].size(), 9u);
    EXPECT_EQ(cut.blocks[1].size(), 2u);
    EXPECT_EQ(cut.blocks[2].size(), 1u);  // "rest" takes what the others leave
    // Flag (2) is revealed by Tower (1); -1 marks a piece that no other reveals.
    EXPECT_EQ(cut.revealedBy[2], 1);
    EXPECT_EQ(cut.revealedBy[0], -1);
}

TEST(LevelSource, RegionsAndExceptsSelectCells) {
    SourceError error;
    // Both corners of a region belong to it: -1 0 -1 to 1 0 1 is 3 x 1 x 3 = 9 cells. The except
    // takes out 0 0 0, leaving 8, and Middle picks up that one cell, so no block is left over or
    // claimed twice. Middle becomes piece 1 and moves Tower and Flag to 2 and 3.
    std::string declaration = Replace(DECLARATION, "piece Floor colour 0\n",
                                      "piece Floor colour 0 region -1 0 -1 1 0 1 except 0 0 0 0 0 0\npiece Middle region 0 0 0 0 0 0\n");
    std::optional<LevelSource> source = Parse(declaration, MODEL, error);
    ASSERT_TRUE(source) << error.Text();
    PieceCut cut;
    ASSERT_TRUE(CutPieces(*source, cut, error)) << error.Text();
    EXPECT_EQ(cut.blocks[0].size(), 8u);
    EXPECT_EQ(cut.blocks[1].size(), 1u);
}

// Each bad source is refused with the file and the line to fix, and nothing else is made of it.
TEST(LevelSource, BadSourcesNameFileAndLine) {
    struct Case {
        const char* what;
        std::string declaration, model;
        // The file at fault, which may be the model even when the declaration was changed: a block
        // left in no piece is reported at its own voxel line.
        std::string file;
        // Counted from 1; 0 where the fault belongs to no single line, as with a missing palette.
        int line;
        // Only a part of the message, so the wording around it may change.
        std::string says;
    };
    // As std::string, so that the cases can append to them with +.
    const std::string M = MODEL, D = DECLARATION;
    const Case cases[] = {
        {"block outside the grid", D, M + "11 0 0 0\n", "levels/m.txt", 15, "outside the grid"},
        {"block above the grid", Replace(D, "size S\n", "size S\ngrid -7 -7 7 7 3\n"), M, "levels/m.txt", 14,
         "outside the grid"},
        {"block higher than the builder reaches", D, M + "0 10 0 1\n", "levels/m.txt", 15,
         "higher than the builder reaches (y 0 to 9, Test/Player's magnet)"},
        {"grid higher than the builder reaches", Replace(D, "size S\n", "size S\ngrid -7 -7 7 7 30\n"), M, "levels/m.level",
         5, "higher than the builder reaches (10 cells"},
        {"unknown palette slot in the model", D, M + "2 0 2 3\n", "levels/m.txt", 15, "palette slot 3 is unknown"},
        {"unknown palette slot in a piece", Replace(D, "colour 1\n", "colour 1 4\n"), M, "levels/m.level", 7,
         "palette slot 4"},
        {"piece that names no block", Replace(D, "piece Flag rest\n", "piece Flag rest\npiece Empty region 9 9 9 9 9 9\n"), M,
         "levels/m.level", 11, "names no block"},
        {"block in two pieces", Replace(D, "piece Tower colour 1\n", "piece Tower colour 1 0\n"), M, "levels/m.level", 7,
         "in two pieces"},
        {"block in no piece", Replace(D, "piece Flag rest\n", "piece Flag colour 2 region 5 5 5 5 5 5\n"), M,
         "levels/m.txt", 14, "in no piece"},
        {"dynamic piece that reveals nothing", Replace(D, "  reveal Flag\n", "  reveal\n"), M, "levels/m.level", 9,
         "reveals nothing"},
        {"revealed piece that moves", Replace(D, "piece Flag rest\n", "piece Flag rest\n  move 0 1 0 1\n"), M,
         "levels/m.level", 11, "would start moving as soon as it shows"},
        {"reveal of an unknown piece", Replace(D, "  reveal Flag\n", "  reveal Flagg\n"), M, "levels/m.level", 9,
         "not a piece"},
        {"reveals in a circle", Replace(D, "piece Flag rest\n", "piece Flag rest\n  reveal Tower\n"), M, "levels/m.level",
         9, "circle"},
        {"missing start point", Replace(D, "start 0 -6\n", ""), M, "levels/m.level", 11, "no start point"},
        {"start that is not the size's", Replace(D, "start 0 -6\n", "start 1 1\n"), M, "levels/m.level", 5,
         "starts the builder at 0 -6 (Test/SmallBounds)"},
        {"grid beyond the ground", Replace(D, "size S\n", "size S\ngrid -12 -5 5 5 9\n"), M, "levels/m.level", 5,
         "beyond the ground"},
        {"size without a stage", Replace(D, "size S\n", "size M\n"), M, "levels/m.level", 4, "no stage for the size M"},
        {"duplicate cell", D, M + "0 3 0 1\n", "levels/m.txt", 15, "second block"},
        {"not a voxel line", D, M + "1 2\n", "levels/m.txt", 15, "not \"x y z colour\""},
        {"no palette", D, "0 0 0 0\n", "levels/m.txt", 0, "palette"},
        {"unknown statement", Replace(D, "size S\n", "size S\nweather rain\n"), M, "levels/m.level", 5, "unknown statement"},
        {"bad size", Replace(D, "size S\n", "size XL\n"), M, "levels/m.level", 4, "S, M or L"},
        {"start inside a block", Replace(D, "size S\n", "size S\n"), "# m\n# palette: #112233,#445566,#FF0000\n0 0 -6 0\n1 0 0 0\n", "levels/m.level", 5,
         "inside the block"},
        {"name used twice", Replace(D, "piece Flag rest\n", "piece Tower rest\n"), M, "levels/m.level", 10, "used twice"},
        {"deadly object in a block", Replace(D, "deadly Spike box 4 0 4 5 0 4", "deadly Spike box 1 0 1 1 0 1"), M,
         "levels/m.level", 11, "stands in the block"},
        {"deadly object that patrols over the start", Replace(D, "  move 0 0 -3 1.5\n", "  move -4 0 -10 1.5\n"), M,
         "levels/m.level", 11, "can reach the start"},
        {"platform that does not move", D + "platform Lift box 3 0 3 4 0 4\n", M, "levels/m.level", 13, "needs a \"move\""},
        {"mover with no time", Replace(D, "  move 0 0 -3 1.5\n", "  move 0 0 -3 0\n"), M, "levels/m.level", 12, "time above 0"},
        {"indented line with nothing above", "  spin 0 1 0 90\n" + D, M, "levels/m.level", 1, "belongs to a piece"},
        {"missing model file", Replace(D, "model m.txt", "model gone.txt"), M, "levels/m.level", 3, "cannot be read"},
        // Switched objects: each names what it acts on, and what waits for one has one.
        {"plate that opens nothing", D + "plate P box 3 0 -3 3 0 -3\n", M, "levels/m.level", 13, "needs \"opens NAME\""},
        {"plate that opens an unknown object", D + "plate P box 3 0 -3 3 0 -3 opens Door\n", M, "levels/m.level", 13,
         "\"Door\" is not an object"},
        {"plate that opens a deadly object", D + "plate P box 3 0 -3 3 0 -3 opens Spike\n", M, "levels/m.level", 13,
         "which is not a gate"},
        {"gate that no plate opens", D + "gate G box 3 0 -3 3 1 -3\n  move 0 -2 0 1 once\n", M, "levels/m.level", 13,
         "no plate opens the gate \"G\""},
        {"gate that does not move", D + "plate P box 3 0 -3 3 0 -3 opens G\ngate G box -3 0 -3 -3 1 -3\n", M,
         "levels/m.level", 14, "the gate \"G\" needs a \"move\""},
        {"gate that opens and shuts for ever", D + "plate P box 3 0 -3 3 0 -3 opens G\ngate G box -3 0 -3 -3 1 -3\n  move 0 -2 0 1\n",
         M, "levels/m.level", 15, "a gate opens once"},
        {"switch that shows an object already there", D + "switch S box 3 0 -3 3 0 -3 shows Spike\n", M, "levels/m.level",
         13, "which is not hidden"},
        {"switch that shows two objects", D + "switch S box 3 0 -3 3 0 -3 shows Spike Spike\n", M, "levels/m.level", 13,
         "shows one object"},
        {"hidden object no switch shows", D + "trophy Cup box 3 0 3 3 1 3\n  hidden\n", M, "levels/m.level", 13,
         "no switch shows the hidden \"Cup\""},
        {"hidden plate", D + "plate P box 3 0 -3 3 0 -3 opens G\n  hidden\ngate G box -3 0 -3 -3 1 -3\n  move 0 -2 0 1 once\n", M,
         "levels/m.level", 14, "cannot be hidden"},
        {"timestop without its time", D + "timestop T box 3 0 -3 3 0 -3\n", M, "levels/m.level", 13, "needs \"seconds S\""},
        {"timestop of no time", D + "timestop T box 3 0 -3 3 0 -3 seconds 0\n", M, "levels/m.level", 13, "above 0"},
        {"thruster that does not move", D + "thruster R box 3 0 3 3 1 3\n", M, "levels/m.level", 13,
         "the thruster \"R\" needs a \"move\""},
        {"marker on a deadly object", D + "  marker\n", M, "levels/m.level", 13, "carries a marker"},
        {"trophy with a strength", D + "trophy Cup box 3 0 3 3 1 3 strength 4\n", M, "levels/m.level", 13,
         "does not fit a trophy"},
        {"path points not in threes", D + "platform L box 3 0 3 4 0 4\n  path 1 0 1  2 0 2  seconds 2\n", M, "levels/m.level",
         14, "in threes"},
        {"path without its time", D + "platform L box 3 0 3 4 0 4\n  path 1 0 1  2 0 2  3 0 3\n", M, "levels/m.level", 14,
         "ends with \"seconds T\""},
        {"path under a deadly object", D + "  path 1 0 1  2 0 2  3 0 3  seconds 2\n", M, "levels/m.level", 13,
         "only a platform rides a path"},
        {"path that runs over the start", D + "platform L box 3 0 3 4 0 4\n  path 0 0 -5  -2 0 -9  -3 0 -9  seconds 2\n", M,
         "levels/m.level", 13, "can reach the start"},
        {"orbit too tight to dodge", D + "  orbit 2\n", M, "levels/m.level", 13, "4 to 12 cells"},
        {"orbit under a platform", D + "platform L box 3 0 3 4 0 4\n  move 0 0 2 1\n  orbit 5\n", M, "levels/m.level", 15,
         "only a deadly object orbits"},
        {"orbit through the model", D + "deadly Ghost box 0 0 4 0 0 4\n  orbit 4\n", M, "levels/m.level", 14,
         "circles through the block"},
        {"orbit over the start", D + "deadly Ghost box 6 1 -6 6 1 -6\n  orbit 6\n", M, "levels/m.level", 13,
         "can reach the start"},
    };
    for (const Case& c : cases) {
        // Adds the case's label to a failure, since all cases share the checks below.
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by the one before can't satisfy the checks.
        SourceError error;
        std::optional<LevelSource> source = Parse(c.declaration, c.model, error);
        // Some faults show only when the blocks are dealt out to pieces, so a source that parses
        // must be refused by the cut. If parsing failed, the error is already filled in.
        if (source) {
            PieceCut cut;
            EXPECT_FALSE(CutPieces(*source, cut, error));
        }
        // EXPECT throughout, so one wrong case doesn't stop the ones after it.
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.Text();
        // With position 0, rfind can match only at the very start, so this checks that the printed
        // text begins with the file name.
        EXPECT_EQ(error.Text().rfind(c.file, 0), 0u);
    }
}
