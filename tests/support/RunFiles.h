// What a run of the game leaves behind, read back for tests: the summary, the stored progress of
// the save folder, the analytics journal, and the program itself run from a test's folder.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace runfiles {

// A fresh folder for this test (named after it and the process) with a private runtime folder, and
// the environment set for headless runs in this process and the programs it starts.
inline std::filesystem::path HeadlessFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
    return nlohmann::json::parse(ReadFile(p), nullptr, false);
}

// The ints of the stored save document (levelIndex, displayLevel, ...), by key; empty when there
// is no readable save.
inline std::map<std::string, int> StoredProgress(const std::filesystem::path& saveDir) {
    std::map<std::string, int> out;
    nlohmann::json settings = ReadJson(saveDir / "settings.json");
    if (settings.is_discarded() || !settings.is_object()) return out;
    auto entry = settings["values"]["DATA_SLOT_0_JSON_DATA_KEY"];
    if (!entry.is_object() || !entry["value"].is_string()) return out;
    nlohmann::json doc = nlohmann::json::parse(entry["value"].get<std::string>(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return out;
    for (auto& e : doc["listInt"])
        if (e.is_object() && e["key"].is_string() && e["value"].is_number_integer())
            out[e["key"].get<std::string>()] = e["value"].get<int>();
    return out;
}

// The analytics journal's level reports as (status, level) pairs in order ("Start", "Level-1").
inline std::vector<std::pair<std::string, std::string>> LevelReports(const std::filesystem::path& saveDir) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(saveDir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("event", "") != "fb_mobile_level_achieved") continue;
        out.emplace_back(j["params"].value("fb_description", ""), j["params"].value("fb_level", ""));
    }
    return out;
}

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Runs a shell command line; its exit code (-1 when it did not exit normally) and, in `output`,
// what it printed on stdout and stderr together.
inline int RunShell(const std::string& command, std::string* output = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    std::string out;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the built program with `args` in `folder` (headless environment, its own runtime folder);
// returns the exit code (-1 when it did not exit normally) and its output in `output`.
inline int RunProgram(const std::filesystem::path& folder, const std::string& args, std::string* output = nullptr) {
    std::filesystem::create_directories(folder / "xdg");
    std::filesystem::permissions(folder / "xdg", std::filesystem::perms::owner_all);
    std::string cmd = "cd '" + folder.string() + "' && XDG_RUNTIME_DIR='" + (folder / "xdg").string() +
                      "' XDG_DATA_HOME='" + (folder / "data").string() +
                      "' SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" + std::string(WIREBUILD_BINARY_DIR) +
                      "/wirebuild' " + args;
    return RunShell(cmd, output);
}

}  // namespace runfiles
