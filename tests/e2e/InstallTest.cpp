// `cmake --install` as a packager runs it: the program, its assets, the desktop entry, the icon in
// every hicolor size and the AppStream metainfo land under the prefix and pass the desktop's own
// validators; the installed tree, moved somewhere else and with the source and build trees hidden
// (or, where mount namespaces are not allowed, with no source path left in the stripped program),
// starts and reaches the title.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunFiles.h"

namespace fs = std::filesystem;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool SANITIZED_BUILD = true;
#else
constexpr bool SANITIZED_BUILD = false;
#endif
#else
constexpr bool SANITIZED_BUILD = false;
#endif

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult Shell(const std::string& cmd) {
    RunResult r;
    r.exitCode = runfiles::RunShell(cmd, &r.output);
    return r;
}

using runfiles::ReadFile;

bool HaveTool(const std::string& name) { return Shell("command -v " + name).exitCode == 0; }

// Width and height of a PNG from its header; 0 when it is not one.
std::pair<int, int> PngSize(const fs::path& p) {
    std::string b = ReadFile(p);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (int(uint8_t(b[at])) << 24) | (int(uint8_t(b[at + 1])) << 16) | (int(uint8_t(b[at + 2])) << 8) |
               int(uint8_t(b[at + 3]));
    };
    return {be(16), be(20)};
}

class InstallTest : public ::testing::Test {
protected:
    InstallTest() {
        dir = fs::temp_directory_path() / ("wb-install-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
    }
    ~InstallTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

TEST_F(InstallTest, TheInstalledGameMovedAwayFromItsSourcesReachesTheTitle) {
    const std::string id = "com.quillon.wirebuild";
    RunResult install = Shell("cmake --install '" + std::string(WIREBUILD_BINARY_DIR) + "' --prefix '" +
                              (dir / "stage").string() + "' --strip");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    // Relocatable: the tree works wherever it is put.
    const fs::path prefix = dir / "moved";
    fs::rename(dir / "stage", prefix);

    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/wirebuild"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/wirebuild/Resources/Scenes"));
    EXPECT_TRUE(fs::is_directory(prefix / "share/wirebuild/data/Album"));
    const fs::path desktop = prefix / "share/applications" / (id + ".desktop");
    const fs::path metainfo = prefix / "share/metainfo" / (id + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const fs::path icon = prefix / "share/icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                              "apps" / (id + ".png");
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_NE(ReadFile(desktop).find("Icon=" + id), std::string::npos);
    EXPECT_EQ(ReadFile(metainfo).find("@PROJECT_VERSION@"), std::string::npos) << "the version is filled in";

    if (HaveTool("desktop-file-validate")) {
        RunResult v = Shell("desktop-file-validate '" + desktop.string() + "'");
        EXPECT_EQ(v.exitCode, 0) << v.output;
        EXPECT_EQ(v.output, "") << "warnings count too";
    } else {
        ADD_FAILURE() << "desktop-file-validate is missing (wirebuild.sh installs desktop-file-utils)";
    }
    if (HaveTool("appstreamcli")) {
        RunResult v = Shell("appstreamcli validate --no-net --pedantic '" + metainfo.string() + "'");
        EXPECT_EQ(v.exitCode, 0) << v.output;
    } else {
        ADD_FAILURE() << "appstreamcli is missing (wirebuild.sh installs appstream)";
    }

    // Nothing of the source tree is left in the program for it to lean on. A sanitizer build keeps
    // its source files' names in the program's data (its reports name them), so there only the run
    // below with the trees hidden shows it.
    if (!SANITIZED_BUILD)
        EXPECT_EQ(ReadFile(prefix / "bin/wirebuild").find(WIREBUILD_SOURCE_DIR), std::string::npos);

    // Started from elsewhere, with no XDG data folders to fall back on, and with the source and build
    // trees hidden when this machine lets a process have a mount namespace of its own.
    fs::create_directories(dir / "run");
    const std::string env = "XDG_RUNTIME_DIR='" + (dir / "xdg").string() + "' XDG_DATA_HOME='" + (dir / "data").string() +
                            "' XDG_DATA_DIRS=/nonexistent SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen";
    const std::string game = "'" + (prefix / "bin/wirebuild").string() + "' --headless --frames 90 --fixed-fps 30 --log '" +
                             (dir / "run.log").string() + "' --summary '" + (dir / "summary.json").string() + "'";
    const bool hide = Shell("unshare -m true").exitCode == 0;
    std::string cmd = "cd '" + (dir / "run").string() + "' && ";
    if (hide)
        // The build tree first: it may lie inside the source tree.
        cmd += "unshare -m sh -c \"mount -t tmpfs none '" + std::string(WIREBUILD_BINARY_DIR) + "' && mount -t tmpfs none '" +
               std::string(WIREBUILD_SOURCE_DIR) + "' && exec env " + env + " " + game + "\"";
    else
        cmd += "env " + env + " " + game;
    RunResult run = Shell(cmd);
    ASSERT_EQ(run.exitCode, 0) << cmd << "\n" << run.output;
    nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "summary.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.output;
    EXPECT_EQ(summary["state"], "MENU") << run.output;
    EXPECT_NE(ReadFile(dir / "run.log").find("Assets from " + (prefix / "share/wirebuild").string()),
              std::string::npos)
        << ReadFile(dir / "run.log");
    if (!hide) std::printf("(mount namespaces are not allowed here; the source tree stayed visible)\n");
}
