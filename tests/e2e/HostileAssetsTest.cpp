// The wirebuild binary over data roots that each hold one hostile or broken asset: every case gives
// exactly one error line naming the file, never crashes, stays well inside 300 MB, and ends the
// right way: the game goes on to its menu (an asset only one screen needs), or it shows its error
// screen and exits with the fatal exit code (a boot scene, the main scene, the default font).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int FATAL_EXIT_CODE = 3;  // engine::Application::FATAL_EXIT_CODE
constexpr long MEMORY_LIMIT_KB = 300 * 1024;

// Under AddressSanitizer the resident size is mostly shadow memory and quarantine, so the memory
// limit is checked in the plain build only (the sanitizers check the rest).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WB_UNDER_ASAN 1
#endif
#endif
#ifdef WB_UNDER_ASAN
constexpr bool CHECK_MEMORY = false;
#else
constexpr bool CHECK_MEMORY = true;
#endif

struct Outcome {
    int exitCode = -1;
    int signal = 0;
    long peakKb = 0;
    std::string output;
    std::vector<std::string> errors;  // the "[error]" lines
};

// Runs the binary with `args`, output into a file, and measures the child's own peak memory.
Outcome RunBinary(const fs::path& dir, const std::vector<std::string>& args) {
    const std::string binary = std::string(WIREBUILD_BINARY_DIR) + "/wirebuild";
    const std::string outFile = (dir / "output.txt").string();
    std::vector<std::string> argvStore = {binary};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = {"XDG_RUNTIME_DIR=" + (dir / "xdg").string(), "SDL_AUDIODRIVER=dummy",
                                         "SDL_VIDEODRIVER=offscreen", "HOME=" + dir.string()};
    // The sanitizers' settings of the suite reach the program too (leak checking and its suppressions).
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) envStore.push_back(std::string(name) + "=" + value);
    std::vector<char*> env;
    for (auto& e : envStore) env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    Outcome o;
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) return o;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return o;
    o.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    o.output = ss.str();
    std::istringstream lines(o.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[error]", 0) == 0) o.errors.push_back(line);
    return o;
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A sparse file: the size says 200 MB, the disk holds nothing.
void Huge(const fs::path& file) {
    Write(file, "{\"data\": [");
    fs::resize_file(file, 200u << 20);
}

void Truncate(const fs::path& file, double keep) {
    const auto size = fs::file_size(file);
    fs::resize_file(file, static_cast<uintmax_t>(size * keep));
}

// A PNG header declaring w x h pixels over a little real data (the 16000 x 16000 picture of 746 KB).
std::string PngDeclaring(uint32_t w, uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    auto be32 = [&](uint32_t v) { for (int i = 3; i >= 0; --i) b.push_back(char(v >> (8 * i))); };
    be32(13);
    const size_t typeAt = b.size();
    b += "IHDR";
    be32(w);
    be32(h);
    b += std::string("\x08\x06\x00\x00\x00", 5);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = typeAt; i < b.size(); ++i) {
        crc ^= uint8_t(b[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be32(crc ^ 0xFFFFFFFFu);
    b += std::string(64 * 1024, '\0');
    return b;
}

struct HostileCase {
    const char* name;
    std::function<void(const fs::path& resources)> spoil;
    bool fatal;
    const char* file;     // the error line names this file
    const char* problem;  // and says this
};

class HostileAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wb-hostile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(HostileAssetsTest, EachBadAssetGivesOneLineAndTheRightOutcome) {
    const fs::path shipped = fs::path(WIREBUILD_SOURCE_DIR) / "assets";
    ASSERT_TRUE(fs::exists(std::string(WIREBUILD_BINARY_DIR) + "/wirebuild"));
    const HostileCase cases[] = {
        {"a static table nested 80,000 deep",
         [](const fs::path& r) { Write(r / "Static/StageInfoList.json", "{\"data\": " + Nested(80'000) + "}"); }, false,
         "Static/StageInfoList.json", "nests deeper than the limit of 64 levels"},
        {"a 200 MB static table", [](const fs::path& r) { Huge(r / "Static/ColorGroupList.json"); }, false,
         "Static/ColorGroupList.json", "more than the limit"},
        {"a static table of the wrong shape", [](const fs::path& r) { Write(r / "Static/RandomStageList.json", "[1, 2]"); },
         false, "RandomStageListData", "not a JSON object with a \"data\" array"},
        {"a 200 MB localized-text table", [](const fs::path& r) { Huge(r / "Static/LocalizedText.json"); }, false,
         "Static/LocalizedText.json", "more than the limit"},
        {"localized texts nested 80,000 deep",
         [](const fs::path& r) { Write(r / "Static/LocalizedText.json", "{\"data\": " + Nested(80'000) + "}"); }, false,
         "Static/LocalizedText", "nests deeper than the limit of 64 levels"},
        {"a truncated title picture", [](const fs::path& r) { Truncate(r / "Title/BG_Portrait.png", 0.05); }, false,
         "Title/BG_Portrait.png", "couldn't be decoded"},
        {"a title picture declaring 16000x16000",
         [](const fs::path& r) { Write(r / "Title/BG_Portrait.png", PngDeclaring(16000, 16000)); }, false,
         "Title/BG_Portrait.png", "more than the limit of 4096x4096"},
        {"a title screen nested 100,000 deep",
         [](const fs::path& r) { Write(r / "Prefab/UI/UIGameTitle.prefab.json", "{\"root\": " + Nested(100'000) + "}"); },
         false, "Prefab/UI/UIGameTitle.prefab.json", "nests deeper than the limit"},
        {"a missing title screen", [](const fs::path& r) { fs::remove(r / "Prefab/UI/UIGameTitle.prefab.json"); }, false,
         "Prefab/UI/UIGameTitle", "couldn't be loaded"},
        {"a missing first scene", [](const fs::path& r) { fs::remove(r / "Scenes/SDK.scene.json"); }, true,
         "Scenes/SDK.scene.json", "does not exist"},
        {"a missing main scene", [](const fs::path& r) { fs::remove(r / "Scenes/Main_Project_1.scene.json"); }, true,
         "Scenes/Main_Project_1.scene.json", "does not exist"},
        {"a truncated main scene", [](const fs::path& r) { Truncate(r / "Scenes/Main_Project_1.scene.json", 0.5); }, true,
         "Scenes/Main_Project_1.scene.json", "not valid JSON"},
        {"a main scene of the wrong shape", [](const fs::path& r) { Write(r / "Scenes/Main_Project_1.scene.json", "[]"); },
         true, "Scenes/Main_Project_1.scene.json", "must be a JSON object"},
        {"a 200 MB startup scene", [](const fs::path& r) { Huge(r / "Scenes/Startup.scene.json"); }, true,
         "Scenes/Startup.scene.json", "more than the limit"},
        {"a missing default font",
         [](const fs::path& r) { fs::remove(r / "Font/CooperHewitt/CooperHewitt-Bold.font.json"); }, true,
         "Font/CooperHewitt/CooperHewitt-Bold.font.json", "does not exist"},
        {"a default font of the wrong shape",
         [](const fs::path& r) { Write(r / "Font/CooperHewitt/CooperHewitt-Bold.font.json", R"({"faces": 5})"); }, true,
         "Font/CooperHewitt/CooperHewitt-Bold.font.json", "\"faces\" array"},
    };
    int n = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir / ("root" + std::to_string(n++));
        fs::copy(shipped, root, fs::copy_options::recursive);
        c.spoil(root / "Resources");
        Outcome o = RunBinary(dir, {"--headless", "--frames", "90", "--fixed-fps", "30", "--data-root", root.string(),
                                    "--save-dir", (root / "save").string()});
        EXPECT_EQ(o.signal, 0) << "crashed\n" << o.output;
        if (CHECK_MEMORY) EXPECT_LT(o.peakKb, MEMORY_LIMIT_KB) << o.peakKb << " KB";
        ASSERT_EQ(o.errors.size(), 1u) << o.output;
        EXPECT_NE(o.errors[0].find(c.file), std::string::npos) << o.errors[0];
        EXPECT_NE(o.errors[0].find(c.problem), std::string::npos) << o.errors[0];
        if (c.fatal) {
            EXPECT_EQ(o.exitCode, FATAL_EXIT_CODE) << o.output;
            EXPECT_NE(o.output.find("[Fatal]"), std::string::npos) << o.output;
            EXPECT_EQ(o.output.find("[MainProcessManager] MENU"), std::string::npos) << "nothing of the game runs on";
        } else {
            EXPECT_EQ(o.exitCode, 0) << o.output;
            EXPECT_NE(o.output.find("[MainProcessManager] MENU"), std::string::npos) << "the game goes on\n" << o.output;
        }
        fs::remove_all(root);
    }
}

// The error screen itself, in a window: it names the file, and closing it ends the program with the
// fatal exit code. The picture is written beside the build for a person to look at.
TEST_F(HostileAssetsTest, TheWindowShowsThePlainErrorScreenNamingTheFile) {
    const fs::path root = dir / "root";
    fs::copy(fs::path(WIREBUILD_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
    fs::remove(root / "Resources/Scenes/Main_Project_1.scene.json");
    const fs::path shot = fs::path(WIREBUILD_BINARY_DIR) / "screenshots" / "fatal_error_screen.png";
    fs::create_directories(shot.parent_path());
    Outcome o = RunBinary(dir, {"--frames", "90", "--fixed-fps", "30", "--data-root", root.string(), "--save-dir",
                                (root / "save").string(), "--screenshot", shot.string()});
    EXPECT_EQ(o.exitCode, FATAL_EXIT_CODE) << o.output;
    ASSERT_TRUE(fs::exists(shot));
    ASSERT_EQ(o.errors.size(), 1u) << o.output;
    EXPECT_NE(o.errors[0].find("Main_Project_1.scene.json"), std::string::npos);
}

}  // namespace
