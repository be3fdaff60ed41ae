// Sections: current store, values, document (checksum), opening (lock, restore), saving (backup, syncs).
#include "engine/platform/StoredSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

// Serialize writes this word and Parse refuses a document with any other, so changing it makes
// every existing settings file count as unreadable.
constexpr const char* FORMAT = "wirebuild-settings";
// 1: no checksum (still read); 2: "checksum" over the values.
constexpr int VERSION = 2;
// Part of the stored text and of the comparison in Parse: the same digits behind another prefix do
// not match.
constexpr const char* CHECKSUM_KIND = "fnv1a64:";

// Not owned. Null means Current() answers with the memory store.
StoredSettings* g_current = nullptr;

// Built on the first call, so Current() has a store to return even before the application installs
// one.
StoredSettings& MemoryStore() {
    static StoredSettings store;
    return store;
}

// Local time as eight digits, a dash and six digits: 15 characters, well within the buffer. Two
// calls in the same second give the same text, which is why Open() also tries numbered names.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// write() may take only part of the data, so the loop goes on from where it stopped: of 10 bytes
// with 4 taken, the next call offers the remaining 6. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a descriptor that takes nothing would keep the
        // loop running forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Syncing a folder makes the names in it durable, which syncing a file's contents does not
// promise. It is best effort: a folder that can't be opened is skipped and the caller isn't told.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#ifdef __EMSCRIPTEN__
    // In the browser the folder lives in memory; the page copies it into the browser's storage
    // (IndexedDB), where it outlasts the tab.
    EM_ASM({ if (Module.persistSaves) Module.persistSaves(); });
#endif
}

// Makes the folder and its missing parents; each new folder's entry is synced into its parent, so
// a crash right after the first save cannot lose the whole folder.
bool MakeFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> made;
    // Climbs from the folder towards the root, collecting what doesn't exist yet, deepest first.
    // For "a/b/c" with only "a" present, `made` becomes "a/b/c", "a/b".
    for (fs::path p = fs::path(folder); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        made.push_back(p);
        // The root is its own parent, so without this the climb would never end there.
        if (p == p.parent_path()) break;
    }
    if (made.empty()) return true;
    fs::create_directories(folder, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Runs from the topmost new folder down and syncs the parent of each: "a", then "a/b" in the
    // example above. A relative name such as "saves" has an empty parent, which stands for the
    // current folder.
    for (auto it = made.rbegin(); it != made.rend(); ++it) SyncFolder(it->parent_path().empty() ? "." : it->parent_path().string());
    return true;
}

// Copies `from` to `to` and syncs the copy (the backup when the file system has no hard links).
bool CopySynced(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // Ends the loop both at the end of the file (0, `ok` still true) and on a read error (`ok`
        // already false).
        if (n <= 0) break;
        if (!WriteAll(out, std::string(buf, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    // The call stands before `&& ok` so that it runs even after a failure; the same order in the
    // next step makes sure the descriptor is closed.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // A partial copy must not stay under this name, since Save() renames it over the good backup
    // when the copy succeeds.
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// FNV-1a, 64 bits: enough to tell a torn or foreign document from one this program wrote.
std::string Checksum(std::string_view text) {
    // Changing this start value or the multiplier below gives every version 2 file already saved a
    // different checksum, and Parse would then refuse it.
    uint64_t h = 1469598103934665603ull;
    // Unsigned on purpose: where char is signed, bytes from 0x80 up would be sign-extended and
    // give another result. The multiplication wraps at 64 bits, which is well defined for unsigned
    // integers.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Padded to 16 hex digits so the text has a fixed length: 0xab becomes
    // "fnv1a64:00000000000000ab".
    return fmt::format("{0}{1:016x}", CHECKSUM_KIND, h);
}

using ValueMap = std::map<std::string, StoredSettings::Value, std::less<>>;

// The "values" object, the same for writing and for checking a read document's checksum.
nlohmann::ordered_json ValuesJson(const ValueMap& map) {
    // The map iterates in key order and ordered_json keeps the order of insertion, so equal values
    // give equal text. The checksum depends on that.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, v] : map) {
        nlohmann::ordered_json e;
        if (std::holds_alternative<int>(v)) {
            e["type"] = "int";
            e["value"] = std::get<int>(v);
        } else if (std::holds_alternative<float>(v)) {
            // Widening 0.1f directly would write 0.10000000149011612. Going through the text "0.1"
            // writes 0.1, which Parse narrows back to the same float.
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
    return values;
}

// One line without spacing, used only as input for the checksum. The checksum therefore covers the
// values and not the layout of the file.
std::string CompactText(const nlohmann::ordered_json& j) {
    // Replacement characters for bytes that are not UTF-8, so any string a caller stores saves.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

// ---------------------------------------------------------------- current store

StoredSettings& StoredSettings::Current() { return g_current ? *g_current : MemoryStore(); }

// The store must outlive its time as the current one; its destructor uninstalls it if it is still
// installed then.
void StoredSettings::SetCurrent(StoredSettings* store) { g_current = store; }

StoredSettings::StoredSettings() : memory_(true) {}

// folder_ is declared before path_ and so is initialised first; path_ has to be built from
// folder_, because the parameter has been moved from by then.
StoredSettings::StoredSettings(std::string folder, std::string fileName)
    : folder_(std::move(folder)), path_((fs::path(folder_) / fileName).string()) {
    Open();
}

// Does not save: changes still in memory are lost unless the owner called Save() before.
StoredSettings::~StoredSettings() {
    // Without this Current() would return a destroyed store. A different store installed in the
    // meantime is left alone.
    if (g_current == this) g_current = nullptr;
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

// ---------------------------------------------------------------- values

bool StoredSettings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> StoredSettings::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

// Removing a key that isn't there leaves the store clean, so it causes no needless save.
void StoredSettings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void StoredSettings::DeleteAll() {
    // Has to be asked before the clear, after which the map is empty in either case.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

// The type is tested before std::get, which throws on a mismatch. Nothing is converted: after
// SetFloat("x", 3.0f), GetInt("x", 7) gives 7. The other getters work the same way.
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

// Marks the store as changed even when the new value equals the old one, as the other setters do.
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
    nlohmann::ordered_json values = ValuesJson(values_);
    nlohmann::ordered_json doc;
    doc["format"] = FORMAT;
    doc["version"] = VERSION;
    // Must be computed before `values` is moved into the document in the next step.
    doc["checksum"] = Checksum(CompactText(values));
    doc["values"] = std::move(values);
    return doc.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Checks the header, then reads each entry into `out`, then verifies the checksum. `out` is
// emptied at the start and again on every failure, so a caller never gets half a document.
bool StoredSettings::Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out, std::string& error) {
    out.clear();
    std::optional<nlohmann::json> parsed = ParseJsonWithin<nlohmann::json>(text, ReadLimits::Current().text, &error);
    if (!parsed) return false;
    const nlohmann::json& doc = *parsed;
    auto text_of = [](const nlohmann::json& o, const char* member) {
        auto it = o.find(member);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!doc.is_object() || text_of(doc, "format") != FORMAT) {
        error = "it is not a settings document";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() < 1 ||
        version->get<int64_t>() > VERSION) {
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
        // An entry that isn't an object also lands here, because its lookup above was set to
        // end().
        if (v == e.end()) {
            error = "the entry \"" + key + "\" is malformed";
            out.clear();
            return false;
        }
        // The unsigned test has to come before the signed range test: 18446744073709551615 read as
        // int64_t would become -1 and pass as a valid int.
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
            out.clear();
            return false;
        }
    }
    // From version 2 the values carry a checksum: a document cut short in a way that still parses,
    // or values changed by anything but this program, are told apart from a valid file.
    if (version->get<int64_t>() >= 2) {
        auto sum = doc.find("checksum");
        if (sum == doc.end() || !sum->is_string()) {
            error = "it has no checksum";
            out.clear();
            return false;
        }
        // Recomputed from the values just read, through the same functions Serialize() uses. Since
        // `out` is sorted, the order of the entries in the file doesn't matter.
        if (sum->get<std::string>() != Checksum(CompactText(ValuesJson(out)))) {
            error = "its checksum does not match its values";
            out.clear();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- opening

bool StoredSettings::ReadFile(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadFileWithin(file, ReadLimits::Current().text.maxBytes, text, error)) return false;
    // Reads straight into values_, which a document that fails leaves empty. When the file itself
    // can't be read they are not touched, so Open() clears them on its failure paths.
    return Parse(text, values_, error);
}

bool StoredSettings::Lock() {
    std::string error;
    if (!MakeFolder(folder_, error)) {
        Log::Error("[Settings] The folder {0} could not be made ({1}); settings will not be saved", folder_, error);
        writeProblem_ = "the save folder can't be made (" + error + ")";
        return false;
    }
    // A file of its own, because Save() replaces the settings file by renaming: a lock on that one
    // would stay with the old file while another copy locked the new one.
    const std::string lockFile = path_ + ".lock";
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which would
    // hold the lock after the game has closed it.
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        const std::string why = std::strerror(errno);
        Log::Error("[Settings] {0} could not be opened ({1}); settings will not be saved", lockFile, why);
        writeProblem_ = "the save folder can't be written (" + why + ")";
        return false;
    }
    // LOCK_NB fails at once instead of making the game wait until the other copy quits.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        // Keeps the destructor from closing the same number again, which may belong to another
        // file by then.
        lockFd_ = -1;
        Log::Warning("[Settings] Another copy of the game is using {0}; this one runs without saving", path_);
        writeProblem_ = "another copy of the game is using the save folder";
        return false;
    }
    return true;
}

void StoredSettings::Open() {
    std::error_code ec;
    // Only the copy holding the lock touches the folder: a second copy reads and never writes.
    if (!Lock()) {
        // The reason is already in writeProblem_, set by Lock(). An unreadable file stays where it
        // is here, so movedAside_ remains empty.
        refuseWrites_ = true;
        std::string error;
        if (fs::exists(path_, ec) && ReadFile(path_, error)) opened_ = Opened::Loaded;
        else {
            values_.clear();
            opened_ = fs::exists(path_, ec) ? Opened::Unreadable : Opened::Fresh;
        }
        return;
    }
    // The result is not needed: a failure sets writeProblem_ for the player but not refuseWrites_,
    // so a later Save() tries again and may succeed.
    TryWrite();
    // Temporaries of a save that was cut short (this copy holds the lock, so none is being written).
    const std::string name = fs::path(path_).filename().string();
    const std::string tmpPrefix = name + ".tmp-", bakTmpPrefix = name + ".bak.tmp-";
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string f = it->path().filename().string();
        // Both tests mean "begins with": "settings.json.tmp-123" goes, while "settings.json.bak"
        // and the lock file stay.
        if (f.rfind(tmpPrefix, 0) == 0 || f.rfind(bakTmpPrefix, 0) == 0) fs::remove(it->path(), ec);
    }

    const std::string backup = path_ + ".bak";
    if (!fs::exists(path_, ec)) {
        // Never left so by a save (the backup is made first); something took the file away.
        std::string backupError;
        if (fs::exists(backup, ec) && ReadFile(backup, backupError)) {
            opened_ = Opened::Restored;
            // The values exist only in memory and the backup so far; being dirty tells the owner
            // that the file still needs a save.
            dirty_ = true;
            Log::Warning("[Settings] {0} is missing; the previous save was restored from {1}", path_, backup);
            return;
        }
        values_.clear();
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
    // rename() would replace a file already at that name, so a second unreadable file within the
    // same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".unreadable-" + Stamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        // Saving now would overwrite the one copy of data that couldn't be read, so writing stays
        // off for the life of this store.
        refuseWrites_ = true;
        Log::Error("[Settings] {0} could not be read ({1}) nor moved aside ({2}); settings will not be saved",
                   path_, error, ec.message());
        writeProblem_ = "the save file can't be read nor moved aside (" + ec.message() + ")";
        opened_ = Opened::Unreadable;
        return;
    }
    movedAside_ = aside;
    std::string backupError;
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

bool StoredSettings::TryWrite() {
    // The same name pattern as Save()'s temporary, so a probe left behind by a crash is removed by
    // the cleanup in Open().
    const std::string probe = path_ + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        Log::Error("[Settings] Nothing can be written in {0} ({1}); settings will not be saved", folder_, why);
        writeProblem_ = "the save folder can't be written (" + why + ")";
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// ---------------------------------------------------------------- saving

bool StoredSettings::Save() {
    if (memory_) {
        dirty_ = false;
        return true;
    }
    // Silent, since Open() has logged the cause and writeProblem_ holds it. The store stays dirty.
    if (refuseWrites_) return false;
    std::string error;
    // The folder was made on opening but may have been removed since.
    if (!MakeFolder(folder_, error)) {
        Log::Error("[Settings] The folder {0} could not be made: {1}", folder_, error);
        writeProblem_ = "the save folder can't be made (" + error + ")";
        return false;
    }
    const std::string text = Serialize();
    const std::string pid = std::to_string(::getpid());
    const std::string tmp = path_ + ".tmp-" + pid;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        Log::Error("[Settings] {0} could not be written: {1}", tmp, why);
        writeProblem_ = "the save folder can't be written (" + why + ")";
        return false;
    }
    // The bytes must be on the disk before the rename below; otherwise a crash could leave the new
    // name pointing at a file whose contents never arrived.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("[Settings] {0} could not be written: {1}", tmp, std::strerror(err));
        writeProblem_ = std::string("the save could not be written (") + std::strerror(err) + ")";
        return false;
    }
    // The current file becomes the backup without its bytes being touched: linked (or, where the
    // file system has no hard links, copied and synced) under a temporary name, then renamed over
    // the old backup, so a backup exists at every moment once a first save landed.
    std::error_code ec;
    const std::string backup = path_ + ".bak";
    if (fs::exists(path_, ec)) {
        // A leftover under this name would make link() fail, so it is removed first.
        const std::string backupTmp = path_ + ".bak.tmp-" + pid;
        ::unlink(backupTmp.c_str());
        if ((::link(path_.c_str(), backupTmp.c_str()) == 0 || CopySynced(path_, backupTmp)) &&
            ::rename(backupTmp.c_str(), backup.c_str()) != 0)
            ::unlink(backupTmp.c_str());
    }
    // Replaces the name in one step. The old bytes live on under the backup's name, because the
    // link refers to the same file and not to the path.
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        // Kept before unlink(), which may change errno.
        err = errno;
        ::unlink(tmp.c_str());
        Log::Error("[Settings] {0} could not be replaced: {1}", path_, std::strerror(err));
        writeProblem_ = std::string("the save could not be replaced (") + std::strerror(err) + ")";
        return false;
    }
    SyncFolder(folder_);
    // Reached only once the new file is in place; every failure above returns with the store still
    // dirty, so the save can be tried again.
    dirty_ = false;
    writeProblem_.clear();
    return true;
}

}  // namespace engine
