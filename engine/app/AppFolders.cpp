/*
 * Picks the folders the program reads its assets from and writes its saves and pictures to, and
 * checks that such places can be used. Environment values arrive through an EnvLookup, so the
 * folder choosers work on whatever lookup they are given; ProcessEnvironment supplies the real
 * one. AssetRootCandidates lists places in order of preference and FindAssetRoot takes the first
 * that fits. The Check functions return an empty string on success and otherwise one sentence
 * naming the problem. Write checks try a real open, so they can briefly create files.
 */
#include "engine/app/AppFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

namespace {

// XDG folders count only when absolute; a relative value is ignored as the XDG rules say.
std::string AbsoluteEnv(const EnvLookup& env, const char* name) {
    std::string v = env(name);
    return !v.empty() && v[0] == '/' ? v : std::string();
}

// Empty when neither variable gives a folder; callers test for that before appending, or the
// result would land at the filesystem root.
std::string DataHome(const EnvLookup& env) {
    std::string xdg = AbsoluteEnv(env, "XDG_DATA_HOME");
    if (!xdg.empty()) return xdg;
    std::string home = env("HOME");
    return home.empty() ? std::string() : home + "/.local/share";
}

bool IsDir(const fs::path& p) {
    // The error_code overload doesn't throw, so a path that can't be examined counts as no folder.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

EnvLookup ProcessEnvironment() {
    return [](const char* name) {
        // getenv gives null for an unset variable, which must not reach std::string; unset and
        // empty look alike to callers.
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> AssetRootCandidates(const std::string& exeDir, const EnvLookup& env) {
    std::vector<std::string> out;
    if (!exeDir.empty()) {
        out.push_back((fs::path(exeDir) / "assets").string());
        // For "/opt/game/bin" this gives "/opt/game/share/wirebuild".
        out.push_back((fs::path(exeDir).parent_path() / "share" / "wirebuild").string());
    }
    if (std::string home = DataHome(env); !home.empty()) out.push_back(home + "/wirebuild");
    std::string dirs = env("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    for (std::string d; std::getline(list, d, ':');)
        if (!d.empty() && d[0] == '/') out.push_back(d + "/wirebuild");
    return out;
}

std::string FindAssetRoot(const std::vector<std::string>& candidates) {
    // The first match wins, so the order of the candidates is their priority.
    for (const std::string& c : candidates)
        if (IsDir(fs::path(c) / "Resources")) return c;
    return "";
}

std::string CheckAssetRoot(const std::string& root, const std::vector<std::string>& required) {
    const fs::path r(root);
    if (!IsDir(r)) {
        std::error_code ec;
        return fs::exists(r, ec) ? "the data root " + root + " is not a folder"
                                 : "the data root " + root + " does not exist";
    }
    if (!IsDir(r / "Resources")) return "the data root " + root + " has no Resources/ folder (the game's built-in assets)";
    if (!IsDir(r / "data")) return "the data root " + root + " has no data/ folder (the read-only data folder)";
    std::vector<std::string> missing;
    for (const std::string& p : required) {
        std::error_code ec;
        if (!fs::exists(r / p, ec)) missing.push_back(p);
    }
    if (missing.empty()) return "";
    std::string line = "the data root " + root + " lacks the game's assets: " + missing[0] + " is missing";
    // With three paths missing, the line names the first and adds "(and 2 more)".
    if (missing.size() > 1) line += " (and " + std::to_string(missing.size() - 1) + " more)";
    return line;
}

namespace {
// Makes `folder` if needed and writes a probe file in it (removed again); `what` names the folder.
std::string CheckWritableFolder(const std::string& folder, const std::string& what) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !IsDir(folder))
        return what + " " + folder + " can't be made (" + (ec ? ec.message() : std::string("not a folder")) + ")";
    const std::string probe = (fs::path(folder) / (".write-test-" + std::to_string(::getpid()))).string();
    // O_EXCL makes the probe fail rather than overwrite an existing file; the process id keeps
    // concurrent processes apart.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return what + " " + folder + " can't be written (" + std::strerror(errno) + ")";
    bool wrote = ::write(fd, "ok", 2) == 2;
    // Saved now because close and unlink may overwrite errno.
    int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return what + " " + folder + " can't be written (" + std::strerror(err) + ")";
    return "";
}
}  // namespace

std::string CheckSaveFolder(const std::string& folder) { return CheckWritableFolder(folder, "the save folder"); }

std::string CheckOutputFile(const std::string& path, const std::string& what) {
    if (IsDir(path)) return what + " " + path + " can't be written (it is a folder)";
    std::error_code ec;
    // symlink_status doesn't follow links, so a dangling link counts as existing; it is then
    // opened without O_CREAT and reported, and the link stays.
    const bool existed = fs::exists(fs::symlink_status(path, ec)) && !ec;
    // Appending writes nothing: the file, if there is one, is left as it was.
    int fd = existed ? ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)
                     : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return what + " " + path + " can't be written (" + std::strerror(errno) + ")";
    ::close(fd);
    // Removes only the file this check created.
    if (!existed) ::unlink(path.c_str());
    return "";
}

std::string CheckScreenshotPath(const std::string& path) {
    if (IsDir(path)) return "the screenshot " + path + " can't be written (it is a folder)";
    const fs::path parent = fs::path(path).parent_path();
    // A bare "shot.png" has no parent path, so the working directory is tested. A missing folder
    // is created and stays.
    return CheckWritableFolder(parent.empty() ? std::string(".") : parent.string(), "the screenshot folder");
}

std::string DefaultSaveFolder(const EnvLookup& env) {
    std::string home = DataHome(env);
    return home.empty() ? std::string("wirebuild-data") : home + "/wirebuild";
}

std::string PicturesFolder(const EnvLookup& env) {
    const std::string home = env("HOME");
    std::string config = AbsoluteEnv(env, "XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    // user-dirs.dirs lines look like: XDG_PICTURES_DIR="$HOME/Pictures"
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        for (std::string line; std::getline(in, line);) {
            const std::string key = "XDG_PICTURES_DIR=\"";
            if (line.rfind(key, 0) != 0) continue;
            size_t end = line.rfind('"');
            // The key ends in a quote, so a line with no closing quote finds that one, at index
            // 17, below the key's 18 characters.
            if (end == std::string::npos || end < key.size()) break;
            std::string v = line.substr(key.size(), end - key.size());
            // With HOME "/home/me", "$HOME/Pictures" becomes "/home/me/Pictures".
            if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
            if (!v.empty() && v[0] == '/') return v;
            // The first matching line settles it: a value that isn't absolute leads to the default
            // below.
            break;
        }
    }
    return home.empty() ? std::string("Pictures") : home + "/Pictures";
}

}  // namespace engine
