/*
 * Loads game text from two places: built-in assets under the data folder's Resources, and copies
 * under the persistent folder. LoadJsonFile parses what LoadFile returns, and LoadFile branches to
 * BuiltInText or LoadFileFromPersistentDataPath; both read through ReadText, which applies the
 * byte limit. A failure comes back as none or empty text, and a flag handed up the chain tells
 * LoadFile whether the error was already logged, so it does not log it again. The folder overrides
 * are shared by the whole process.
 */
#include "game/data/TextLoader.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Quillon::Library {

namespace {
// Empty means not set: the getters then ask the running application on each call and cache
// nothing.
std::string g_dataFolder, g_persistentFolder;

// A file of the game's text within the text limits. None when it is missing; none and one error
// naming the file when it is there but cannot be read or is too big (`refused` then set).
std::optional<std::string> ReadText(const fs::path& path, bool* refused) {
    std::error_code ec;
    // The error_code overload reports file system failures without throwing. A missing file stays
    // silent here, so the caller decides whether that is an error.
    if (!fs::exists(path, ec)) return std::nullopt;
    std::string text, problem;
    if (engine::ReadFileWithin(path.string(), engine::ReadLimits::Current().text.maxBytes, text, problem)) return text;
    engine::Log::Error("{0}: {1}", path.string(), problem);
    // The flag is only ever raised here, so callers must start it at false.
    if (refused) *refused = true;
    return std::nullopt;
}
}  // namespace

void TextLoader::SetFolders(std::string dataFolder, std::string persistentFolder) {
    g_dataFolder = std::move(dataFolder);
    g_persistentFolder = std::move(persistentFolder);
}

std::string TextLoader::DataFolder() {
    if (!g_dataFolder.empty()) return g_dataFolder;
    if (auto* app = engine::Application::Current()) return app->AssetsRoot();
    return "assets";
}

std::string TextLoader::PersistentFolder() {
    if (!g_persistentFolder.empty()) return g_persistentFolder;
    if (auto* app = engine::Application::Current()) return app->SaveDir();
    return ".";
}

std::optional<std::string> TextLoader::BuiltInText(const std::string& assetPath, bool* reported) {
    if (reported) *reported = false;
    // The search refuses ".." anywhere, even inside a name such as "a..b". A leading slash matters
    // because operator/ on paths drops the left side when the right side is absolute.
    if (assetPath.find("..") != std::string::npos || (!assetPath.empty() && assetPath[0] == '/')) {
        engine::Log::Error("Text asset path {0} leaves the built-in assets", assetPath);
        if (reported) *reported = true;
        return std::nullopt;
    }
    fs::path base = fs::path(DataFolder()) / "Resources" / assetPath;
    // The order gives .json priority: "Static/StageInfoList" tries StageInfoList.json and reaches
    // StageInfoList.txt only if the first is missing.
    for (const char* ext : {".json", ".txt"}) {
        fs::path p = base;
        // Appends to the name instead of replacing an extension, so "a.b" becomes "a.b.json".
        p += ext;
        bool refused = false;
        if (auto text = ReadText(p, &refused)) return text;
        // A refused .json ends the search, since going on to the .txt would cover up the failure
        // with other content.
        if (refused) {
            if (reported) *reported = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Only builds the name and checks nothing. The local form names the .json, although BuiltInText
// would also accept a .txt.
std::string TextLoader::GetFullFilename(const std::string& pFile, bool isLocal) {
    if (isLocal) return fmt::format("{0}/Resources/{1}/{2}.json", DataFolder(), STATIC_DATA_DIRECTORY, pFile);
    return fmt::format("{0}/{1}/{2}.json", PersistentFolder(), STATIC_DATA_DIRECTORY, pFile);
}

// Takes a complete path, such as one from GetFullFilename, not a bare name. Directories and failed
// queries give false.
bool TextLoader::FileExists(const std::string& pFile) {
    std::error_code ec;
    return fs::is_regular_file(pFile, ec);
}

std::string TextLoader::LoadFileFromPersistentDataPath(const std::string& pFile) {
    std::string path = fmt::format("{0}/{1}/{2}.json", PersistentFolder(), STATIC_DATA_DIRECTORY, pFile);
    bool refused = false;
    auto text = ReadText(path, &refused);
    if (!text) {
        if (!refused) engine::Log::Error("The file {0} couldn't be read", path);
        return {};
    }
    return *text;
}

std::string TextLoader::LoadFile(const std::string& pFile, bool isLocal) {
    if (!isLocal) return LoadFileFromPersistentDataPath(pFile);
    bool reported = false;
    auto text = BuiltInText(std::string(STATIC_DATA_DIRECTORY) + "/" + pFile, &reported);
    if (!text) {
        if (!reported) engine::Log::Error("The text asset {0}/{1} is missing", STATIC_DATA_DIRECTORY, pFile);
        return {};
    }
    return *text;
}

std::optional<OrderedJson> TextLoader::LoadJsonFile(const std::string& pFile, bool isLocal) {
    std::string text = LoadFile(pFile, isLocal);
    std::string problem;
    // The parser gets the whole set of text limits, while ReadText used only maxBytes.
    std::optional<OrderedJson> j = engine::ParseJsonWithin<OrderedJson>(text, engine::ReadLimits::Current().text, &problem);
    if (!j) engine::Log::Error("The text {0} couldn't be read: {1}", pFile, problem);
    return j;
}

}  // namespace Quillon::Library
