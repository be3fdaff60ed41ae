#include "game/data/TextLoader.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace Quillon::Library {

namespace {
std::string g_dataFolder, g_persistentFolder;

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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

std::optional<std::string> TextLoader::BuiltInText(const std::string& assetPath) {
    if (assetPath.find("..") != std::string::npos || (!assetPath.empty() && assetPath[0] == '/')) {
        engine::Log::Error("Text asset path {0} leaves the built-in assets", assetPath);
        return std::nullopt;
    }
    fs::path base = fs::path(DataFolder()) / "Resources" / assetPath;
    for (const char* ext : {".json", ".txt"}) {
        fs::path p = base;
        p += ext;
        if (auto text = ReadWhole(p)) return text;
    }
    return std::nullopt;
}

std::string TextLoader::GetFullFilename(const std::string& pFile, bool isLocal) {
    if (isLocal) return fmt::format("{0}/Resources/{1}/{2}.json", DataFolder(), STATIC_DATA_DIRECTORY, pFile);
    return fmt::format("{0}/{1}/{2}.json", PersistentFolder(), STATIC_DATA_DIRECTORY, pFile);
}

bool TextLoader::FileExists(const std::string& pFile) {
    std::error_code ec;
    return fs::is_regular_file(pFile, ec);
}

std::string TextLoader::LoadFileFromPersistentDataPath(const std::string& pFile) {
    std::string path = fmt::format("{0}/{1}/{2}.json", PersistentFolder(), STATIC_DATA_DIRECTORY, pFile);
    auto text = ReadWhole(path);
    if (!text) {
        engine::Log::Error("The file {0} couldn't be read", path);
        return {};
    }
    return *text;
}

std::string TextLoader::LoadFile(const std::string& pFile, bool isLocal) {
    if (!isLocal) return LoadFileFromPersistentDataPath(pFile);
    auto text = BuiltInText(std::string(STATIC_DATA_DIRECTORY) + "/" + pFile);
    if (!text) {
        engine::Log::Error("The text asset {0}/{1} is missing", STATIC_DATA_DIRECTORY, pFile);
        return {};
    }
    return *text;
}

std::optional<OrderedJson> TextLoader::LoadJsonFile(const std::string& pFile, bool isLocal) {
    std::string text = LoadFile(pFile, isLocal);
    OrderedJson j = OrderedJson::parse(text, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Error("The text {0} is not valid JSON", pFile);
        return std::nullopt;
    }
    return j;
}

}  // namespace Quillon::Library
