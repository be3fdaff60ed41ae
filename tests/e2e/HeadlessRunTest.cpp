// The wirebuild binary run as a user runs it: a deterministic headless run writes its summary, a
// bad command line or data root stops it with one line and exit code 2, and a save folder the game
// can't write lets it run and tell the player so on screen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/StoredSettings.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

class HeadlessRunTest : public ::testing::Test {
public:
    HeadlessRunTest() {
        dir = fs::temp_directory_path() / ("wb-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
    }
    ~HeadlessRunTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the binary in the test's folder with its own save folder and a quiet, headless environment.
    RunResult Run(const std::string& args, const std::string& audioDriver = "dummy") {
        std::string cmd = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + (dir / "xdg").string() +
                          "' XDG_DATA_HOME='" + (dir / "data").string() + "' SDL_AUDIODRIVER=" + audioDriver +
                          " SDL_VIDEODRIVER=offscreen '" + Binary() + "' " + args + " 2>&1";
        RunResult r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    static std::string Binary() { return std::string(WIREBUILD_BINARY_DIR) + "/wirebuild"; }
    static std::string ReadText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

TEST_F(HeadlessRunTest, SixtyFramesAtThirtyFpsAreTwoGameSeconds) {
    ASSERT_TRUE(fs::exists(Binary())) << Binary();
    RunResult r = Run("--headless --frames 60 --fixed-fps 30 --summary out.json --save-dir save");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir / "out.json");
    ASSERT_TRUE(in.good()) << "no summary written\n" << r.output;
    nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << "the summary is not JSON";
    EXPECT_EQ(summary.value("frames", -1), 60);
    EXPECT_NEAR(summary.value("game_seconds", -1.0), 2.0, 1e-9);
    for (const char* key : {"wall_seconds", "state", "levels_cleared", "blocks_built", "draw_calls", "instances"})
        EXPECT_TRUE(summary.contains(key)) << key;
    EXPECT_GE(summary.value("wall_seconds", -1.0), 0.0);

    // The same run again gives the same game-side numbers (deterministic frames).
    RunResult again = Run("--headless --frames 60 --fixed-fps 30 --summary again.json --save-dir save");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    std::ifstream in2(dir / "again.json");
    nlohmann::json second = nlohmann::json::parse(in2, nullptr, false);
    EXPECT_EQ(second.value("frames", -1), summary.value("frames", -2));
    EXPECT_EQ(second.value("game_seconds", -1.0), summary.value("game_seconds", -2.0));
}

// Mistakes in the command line and folders the game can't use: each run stops before a window opens,
// exits 2 and prints exactly one line that names the option or folder and the trouble.
TEST_F(HeadlessRunTest, BadCommandLinesAndFoldersStopWithOneLine) {
    ASSERT_TRUE(fs::exists(Binary())) << Binary();
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "bare/Resources");
    fs::create_directories(dir / "bare/data");
    std::ofstream(dir / "afile") << "not a folder";
    struct Case {
        std::string args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--no-such-option", "there is no option --no-such-option"},
        {"stray", "unexpected word \"stray\""},
        {"--frames", "--frames wants a value after it"},
        {"--frames abc", "--frames wants a whole number \u2265 1, got \"abc\""},
        {"--frames -3", "--frames wants a whole number \u2265 1, got \"-3\""},
        {"--fixed-fps 1e999", "--fixed-fps wants a number of frames per second > 0 and \u2264 1000, got \"1e999\""},
        {"--seed -1", "--seed wants a whole number from 0 to 18446744073709551615, got \"-1\""},
        {"--window big", "--window wants a size WxH"},
        {"--orientation sideways", "--orientation wants portrait or landscape, got \"sideways\""},
        {"--data-root /nonexistent", "the data root /nonexistent does not exist"},
        {"--data-root afile", "the data root afile is not a folder"},
        {"--data-root empty", "the data root empty has no Resources/ folder"},
        {"--data-root bare", "the data root bare lacks the game's assets: Resources/Scenes is missing (and 1 more)"},
    };
    for (const Case& c : cases) {
        RunResult r = Run(c.args + " --headless --frames 5");
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output, "wirebuild: " + r.output.substr(std::min<size_t>(11, r.output.size())))
            << "the line doesn't name the program: " << c.args;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    RunResult help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* opt : {"--headless", "--frames", "--fixed-fps", "--log", "--summary", "--seed", "--version", "--dev"})
        EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
    RunResult version = Run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("wirebuild ", 0), 0u) << version.output;
}

// A save folder that can't be kept: another copy of the game holds it, a file stands where it
// should be, or (for an ordinary user; permissions don't stop root) it is read-only. The game runs
// to the title and tells the player once why the progress can't be saved; nothing claims a save.
TEST_F(HeadlessRunTest, ASaveFolderThatCantBeWrittenRunsAndTellsThePlayerOnce) {
    ASSERT_TRUE(fs::exists(Binary())) << Binary();
    std::ofstream(dir / "afile") << "not a folder";
    engine::StoredSettings otherCopy((dir / "taken").string());
    struct Case {
        std::string folder;
        std::string says;
    };
    std::vector<Case> cases = {
        {"taken", "Your progress can't be saved: another copy of the game is using the save folder"},
        {"afile/save", "Your progress can't be saved: the save folder can't be made ("},
    };
    if (::geteuid() != 0) {
        fs::create_directories(dir / "readonly");
        fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"readonly", "Your progress can't be saved: the save folder can't be written (Permission denied)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string log = (dir / (fs::path(c.folder).filename().string() + ".log")).string();
        RunResult r = Run("--headless --fixed-fps 30 --frames 150 --save-dir " + c.folder + " --log " + log);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("[MainProcessManager] MENU"), std::string::npos) << text;
        size_t told = 0;
        for (size_t at = text.find(c.says); at != std::string::npos; at = text.find(c.says, at + 1)) ++told;
        EXPECT_EQ(told, 1u) << text;
        EXPECT_EQ(text.find("Save Game"), std::string::npos) << text;
    }
    if (::geteuid() != 0) fs::permissions(dir / "readonly", fs::perms::owner_all);
}

TEST_F(HeadlessRunTest, TheLogFileReceivesTheRunsMessages) {
    RunResult r = Run("--headless --frames 3 --fixed-fps 30 --log run.log --save-dir save");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "run.log"));
    EXPECT_NE(ReadText(dir / "run.log").find("Assets from"), std::string::npos);
}

// Every file a run writes is proved writable before the run starts: a path that can't be written
// stops the program with exit code 2 and one line naming it, before anything runs, and a file that
// is already there is left as it was. (Permissions don't stop root, so the cases are paths that no
// one can write.)
TEST_F(HeadlessRunTest, UnwritableOutputPathsStopTheRunBeforeItStartsWithOneLineEach) {
    std::ofstream(dir / "afile") << "not a folder";
    fs::create_directories(dir / "afolder");
    struct Case {
        std::string option, what;
    } options[] = {
        {"--summary", "the summary file"},
        {"--log", "the log file"},
        {"--audio-out", "the audio output file"},
        {"--record", "the input recording"},
        {"--screenshot", "the screenshot"},
    };
    struct Path {
        std::string path, says;
    } paths[] = {
        {"no-such-folder/out", "can't be written (No such file or directory)"},
        {"afolder", "can't be written (it is a folder)"},
        {"afile/out", "can't be written (Not a directory)"},
    };
    for (const Case& c : options)
        for (const Path& p : paths) {
            const bool shot = c.option == "--screenshot", record = c.option == "--record";
            // A screenshot's folder is made as it is when pictures are written, so only a folder
            // under a file, or the path being a folder, stops it.
            if (shot && p.path.rfind("no-such-folder", 0) == 0) continue;
            SCOPED_TRACE(c.option + " " + p.path);
            RunResult r = Run(c.option + " " + p.path + " --headless --frames 5 --save-dir save");
            EXPECT_EQ(r.exitCode, 2) << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
            EXPECT_EQ(r.output.rfind("wirebuild: " + c.what, 0), 0u) << r.output;
            // The recording and the screenshot folder say it their own way.
            if (!record && !(shot && p.path == "afile/out"))
                EXPECT_NE(r.output.find(p.path + " " + p.says), std::string::npos) << r.output;
            EXPECT_FALSE(fs::exists(dir / "save")) << "the run started";
        }

    // All at once: one line each; the summary already there is untouched.
    std::ofstream(dir / "old.json") << "{\"kept\": true}";
    RunResult r = Run("--summary old.json --log afolder --audio-out no-such-folder/a.wav --screenshot afile/shot.png "
                      "--headless --frames 5 --save-dir save");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 3) << r.output;
    for (const char* says : {"wirebuild: the log file afolder", "wirebuild: the audio output file no-such-folder/a.wav",
                             "wirebuild: the screenshot folder afile"})
        EXPECT_NE(r.output.find(says), std::string::npos) << says << "\n" << r.output;
    EXPECT_EQ(ReadText(dir / "old.json"), "{\"kept\": true}");
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));

    // Writable paths, new and old, pass and are written.
    r = Run("--summary old.json --log new.log --audio-out new.wav --screenshot shots/shot.png "
            "--headless --frames 5 --fixed-fps 30 --save-dir save");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* written : {"new.log", "new.wav", "shots/shot.png"}) EXPECT_TRUE(fs::exists(dir / written)) << written;
    EXPECT_NE(ReadText(dir / "old.json").find("\"frames\": 5"), std::string::npos);
}

// A run with a window opens the sound device; on a machine without a sound card the sound
// library's own complaints stay out of the output and the game says so in one line.
TEST_F(HeadlessRunTest, WithoutASoundCardOneLineSaysSo) {
    RunResult r = Run("--frames 3 --fixed-fps 30 --save-dir save", "alsa");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    int audioLines = 0;
    std::istringstream lines(r.output);
    for (std::string l; std::getline(lines, l);) audioLines += l.find("[Audio]") != std::string::npos;
    EXPECT_LE(audioLines, 1) << r.output;
}

}  // namespace
