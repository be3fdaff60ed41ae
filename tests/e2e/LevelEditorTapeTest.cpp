// The level editor driven by a recorded input tape (data/editor_house.tape, recorded in a window
// of 1000x700): on a new level it box-fills a floor, stacks blocks on it, picks a second colour
// from the palette and stacks three more, undoes the last one with Ctrl+Z, makes a second piece in
// the pieces panel that takes the second colour and renames it "Roof" by typing, moves the start
// point away and back with the start tool, and saves with Ctrl+S. The replay runs headless, drawn
// (the panels are clicked, so they must be laid out as in the recording, which a run without a
// picture does not do); the saved source is checked line by line, and the command-line compiler
// must turn it into the archive the editor wrote, byte for byte. The second colour is the red
// #C0392B, clicked where its swatch is (row 9, column 7 of the palette: the level's colours, then
// every shipped block colour in hex order): new block colours move it, and the tape's three
// pointer events at frames 177-187 move with it (y in the tape counts from the bottom).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/RunFiles.h"

namespace fs = std::filesystem;

namespace {

const fs::path SOURCE = WIREBUILD_SOURCE_DIR;

TEST(LevelEditorTape, RecordedEditingSavesTheHouseTheCompilerAgreesWith) {
    const fs::path dir = runfiles::HeadlessFolder("wb-editor-tape");
    const fs::path level = dir / "house" / "house.level";
    std::string out;
    const std::string args = "--headless --replay '" + (SOURCE / "tests/e2e/data/editor_house.tape").string() + "' --edit '" +
                             level.string() + "' --frames 400 --save-dir save --log run.log --screenshot editor.png";
    ASSERT_EQ(runfiles::RunProgram(dir, args, &out), 0) << out;
    const std::string log = runfiles::ReadFile(dir / "run.log");
    EXPECT_NE(log.find("[Editor] Saved"), std::string::npos) << log;

    EXPECT_EQ(runfiles::ReadFile(level),
              "# house: made in the level editor\n"
              "level 900\n"
              "model house.txt\n"
              "size M\n"
              "start 0 -12\n"
              "\n"
              "piece Rest rest\n"
              "piece Roof colour 1\n");

    // The floor and the first stack in the first colour; of the three blocks of the second colour
    // the undo took one back.
    std::istringstream voxels(runfiles::ReadFile(level.parent_path() / "house.txt"));
    std::string line;
    std::map<int, int> perColour;
    std::vector<std::string> comments;
    while (std::getline(voxels, line)) {
        if (line.rfind("#", 0) == 0) {
            comments.push_back(line);
            continue;
        }
        std::istringstream cells(line);
        int x = 0, y = 0, z = 0, colour = -1;
        ASSERT_TRUE(cells >> x >> y >> z >> colour) << line;
        ++perColour[colour];
    }
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[1], "# palette: #F3E3C3,#C0392B");
    EXPECT_EQ(perColour, (std::map<int, int>{{0, 13}, {1, 2}}));

    const fs::path archive = level.parent_path() / "data" / "Standalone" / "Level" / "level_900.ab";
    const std::string edited = runfiles::ReadFile(archive);
    ASSERT_FALSE(edited.empty()) << "the editor wrote no archive at " << archive;
    const fs::path cli = dir / "cli";
    ASSERT_EQ(runfiles::RunShell("'" + std::string(WIREBUILD_BINARY_DIR) + "/tools/levelcompiler' --resources '" +
                                     (SOURCE / "assets/Resources").string() + "' --data '" + cli.string() + "' '" +
                                     level.string() + "'",
                                 &out),
              0)
        << out;
    EXPECT_TRUE(runfiles::ReadFile(cli / "Standalone" / "Level" / "level_900.ab") == edited)
        << "the editor's archive and the command-line compiler's differ";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// EDIT in the developer overlay (data/overlay_edit.tape: F2 on the title, then EDIT beside PLAY
// with the first level picked) opens that level's source from the models in the editor, in place
// of the title.
TEST(LevelEditorTape, TheOverlaysEditOpensThePickedLevelsSource) {
    const fs::path dir = runfiles::HeadlessFolder("wb-editor-overlay");
    std::string out;
    ASSERT_EQ(runfiles::RunProgram(dir, "--headless --dev --replay '" + (SOURCE / "tests/e2e/data/overlay_edit.tape").string() +
                                            "' --frames 200 --save-dir save --screenshot editor.png",
                                   &out),
              0)
        << out;
    const size_t at = out.find("[Editor] Editing ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string opened = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(opened.find("/models/"), std::string::npos) << opened;
    EXPECT_NE(opened.find(".level"), std::string::npos) << opened;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A source the editor cannot open is named once, with its file and line, and the program goes on
// to the end of its run showing why (no crash, no files written).
TEST(LevelEditorProgram, ASourceItCannotOpenIsNamedAndTheRunGoesOn) {
    const fs::path dir = runfiles::HeadlessFolder("wb-editor-refused");
    struct Case {
        const char* declaration;
        const char* named;  // what the message must say
    } cases[] = {
        {"level 5\nmodel gone.txt\nsize M\nstart 0 -12\npiece Rest rest\n", "bad.level:2"},
        {"level 5\nmodel bad.txt\nsize Q\nstart 0 -12\npiece Rest rest\n", "bad.level:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        std::ofstream(dir / "bad.level") << c.declaration;
        std::ofstream(dir / "bad.txt") << "# palette: #F3E3C3\n0 0 0 0\n";
        std::string out;
        ASSERT_EQ(runfiles::RunProgram(dir, "--headless --no-render --frames 3 --save-dir save --edit '" +
                                                (dir / "bad.level").string() + "'",
                                       &out),
                  0)
            << out;
        EXPECT_EQ(runfiles::Count(out, "[Editor] The level"), 1u) << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir / "data" / "Standalone")) << "nothing is compiled";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
