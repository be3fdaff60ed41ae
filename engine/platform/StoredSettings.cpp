// Sections: current store, values, document, opening, saving.
#include "engine/platform/StoredSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* FORMAT = "wirebuild-settings";
constexpr int VERSION = 1;

StoredSettings* g_current = nullptr;

StoredSettings& MemoryStore() {
    static StoredSettings store;
    return store;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------- current store

StoredSettings& StoredSettings::Current() { return g_current ? *g_current : MemoryStore(); }

void StoredSettings::SetCurrent(StoredSettings* store) { g_current = store; }

StoredSettings::StoredSettings() : memory_(true) {}

StoredSettings::StoredSettings(std::string folder, std::string fileName)
    : folder_(std::move(folder)), path_((fs::path(folder_) / fileName).string()) {
    Open();
}

StoredSettings::~StoredSettings() {
    if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------- values

bool StoredSettings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> StoredSettings::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

void StoredSettings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void StoredSettings::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : defaultValue;
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                             : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                   : std::string(defaultValue);
}

void StoredSettings::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void StoredSettings::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    dirty_ = true;
}

// ---------------------------------------------------------------- document

std::string StoredSettings::Serialize() const {
    nlohmann::ordered_json doc;
    doc["format"] = FORMAT;
    doc["version"] = VERSION;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, v] : values_) {
        nlohmann::ordered_json e;
        if (std::holds_alternative<int>(v)) {
            e["type"] = "int";
            e["value"] = std::get<int>(v);
        } else if (std::holds_alternative<float>(v)) {
            float f = std::get<float>(v);
            e["type"] = "float";
            // The shortest text that reads back as the same float; non-finite values as text.
            if (std::isfinite(f)) e["value"] = std::strtod(fmt::format("{}", f).c_str(), nullptr);
            else e["value"] = std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf");
        } else {
            e["type"] = "string";
            e["value"] = std::get<std::string>(v);
        }
        values[key] = std::move(e);
    }
    doc["values"] = std::move(values);
    // Replacement characters for bytes that are not UTF-8, so any string a caller stores saves.
    return doc.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool StoredSettings::Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out, std::string& error) {
    out.clear();
    std::optional<nlohmann::json> parsed = ParseJsonWithin<nlohmann::json>(text, ReadLimits::Current().text, &error);
    if (!parsed) return false;
    nlohmann::json& doc = *parsed;
    auto text_of = [](const nlohmann::json& o, const char* member) {
        auto it = o.find(member);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!doc.is_object() || text_of(doc, "format") != FORMAT) {
        error = "it is not a settings document";
        return false;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() > VERSION) {
        error = "its version is missing or newer than this program";
        return false;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        error = "it has no \"values\" object";
        return false;
    }
    for (auto& [key, e] : values->items()) {
        std::string type = e.is_object() ? text_of(e, "type") : std::string();
        auto v = e.is_object() ? e.find("value") : e.end();
        if (v == e.end()) {
            error = "the entry \"" + key + "\" is malformed";
            return false;
        }
        if (type == "int" && v->is_number_integer() && (!v->is_number_unsigned() || v->get<uint64_t>() <= INT32_MAX) &&
            v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX)
            out.emplace(key, Value(static_cast<int>(v->get<int64_t>())));
        else if (type == "float" && v->is_number())
            out.emplace(key, Value(static_cast<float>(v->get<double>())));
        else if (type == "float" && v->is_string())
            out.emplace(key, Value(std::strtof(v->get<std::string>().c_str(), nullptr)));
        else if (type == "string" && v->is_string())
            out.emplace(key, Value(v->get<std::string>()));
        else {
            error = "the entry \"" + key + "\" is malformed";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- opening

bool StoredSettings::ReadFile(const std::string& file, std::string& error) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec) {
        error = "it cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > ReadLimits::Current().text.maxBytes) {
        error = fmt::format("it is {0} bytes, more than the limit of {1}", size, ReadLimits::Current().text.maxBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, values_, error);
}

void StoredSettings::Open() {
    std::error_code ec;
    // Temporaries of a save that was cut short.
    const std::string tmpPrefix = fs::path(path_).filename().string() + ".tmp-";
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind(tmpPrefix, 0) == 0) fs::remove(it->path(), ec);

    if (!fs::exists(path_, ec)) {
        opened_ = Opened::Fresh;
        return;
    }
    std::string error;
    if (ReadFile(path_, error)) {
        opened_ = Opened::Loaded;
        return;
    }
    values_.clear();
    std::string aside = path_ + ".unreadable-" + Stamp();
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".unreadable-" + Stamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        refuseWrites_ = true;
        Log::Error("[Settings] {0} could not be read ({1}) nor moved aside ({2}); settings will not be saved",
                   path_, error, ec.message());
        opened_ = Opened::Unreadable;
        return;
    }
    movedAside_ = aside;
    std::string backupError;
    const std::string backup = path_ + ".bak";
    if (fs::exists(backup, ec) && ReadFile(backup, backupError)) {
        opened_ = Opened::Recovered;
        dirty_ = true;
        Log::Error("[Settings] {0} could not be read ({1}); it was moved aside to {2} and the previous save was "
                   "restored from {3}",
                   path_, error, aside, backup);
        return;
    }
    values_.clear();
    opened_ = Opened::Unreadable;
    Log::Error("[Settings] {0} could not be read ({1}); it was moved aside to {2} and the settings start empty",
               path_, error, aside);
}

// ---------------------------------------------------------------- saving

bool StoredSettings::Save() {
    if (memory_) {
        dirty_ = false;
        return true;
    }
    if (refuseWrites_) return false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string text = Serialize();
    const std::string tmp = path_ + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("[Settings] {0} could not be written: {1}", tmp, std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("[Settings] {0} could not be written: {1}", tmp, std::strerror(err));
        return false;
    }
    // The current file becomes the backup without its bytes being touched.
    const std::string backup = path_ + ".bak";
    if (fs::exists(path_, ec)) {
        ::unlink(backup.c_str());
        if (::link(path_.c_str(), backup.c_str()) != 0) fs::copy_file(path_, backup, fs::copy_options::overwrite_existing, ec);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        Log::Error("[Settings] {0} could not be replaced: {1}", path_, std::strerror(err));
        return false;
    }
    SyncFolder(folder_);
    dirty_ = false;
    return true;
}

}  // namespace engine
