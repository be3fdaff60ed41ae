/*
 * Reads and writes zip archives of assets. Opening holds the whole archive in memory, lets libzip
 * read from that buffer and checks every directory entry against the limits before anything can be
 * read, so one bad entry refuses the archive. Templates are found by name, read as bytes, parsed
 * into prefabs and cached until Close. The writer collects entries in memory, builds a temporary
 * file and renames it over the target. Both sides apply the same path rule to names.
 */
#include "engine/assets/AssetArchive.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "engine/assets/AssetPath.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/PrefabReader.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// AddPrefab appends this and ReadTemplateText tries it first, so a prefab added as "door" is found
// again as "door".
constexpr std::string_view TEMPLATE_SUFFIX = ".prefab.json";
// 1980-01-01, the earliest time a zip can hold: archives of the same content are the same bytes.
constexpr time_t FIXED_MTIME = 315532800;
}  // namespace

// ---------------------------------------------------------------- opening

std::unique_ptr<AssetArchive> AssetArchive::Open(const std::string& file, const AssetSettings& settings, AssetStore* store) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;  // the caller says what it could not find
    uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        Log::Error("{0}: the archive cannot be read", file);
        return nullptr;
    }
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (size > settings.archive.maxArchiveBytes) {
        Log::Error("{0}: the archive is {1} bytes, more than the limit of {2}", file, size, settings.archive.maxArchiveBytes);
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // An empty file skips the read and goes on to FromBytes, where libzip judges it. A file that
    // has shrunk since its size was taken fails the read.
    if (!in || (size > 0 && !in.read(bytes.data(), static_cast<std::streamsize>(size)))) {
        Log::Error("{0}: the archive cannot be read", file);
        return nullptr;
    }
    return FromBytes(std::move(bytes), file, settings, store);
}

std::unique_ptr<AssetArchive> AssetArchive::OpenMemory(std::string bytes, std::string name, const AssetSettings& settings,
                                                       AssetStore* store) {
    if (bytes.size() > settings.archive.maxArchiveBytes) {
        Log::Error("{0}: the archive is {1} bytes, more than the limit of {2}", name, bytes.size(),
                   settings.archive.maxArchiveBytes);
        return nullptr;
    }
    return FromBytes(std::move(bytes), std::move(name), settings, store);
}

std::unique_ptr<AssetArchive> AssetArchive::FromBytes(std::string bytes, std::string name, const AssetSettings& settings,
                                                      AssetStore* store) {
    // Each early return below destroys this object, and its destructor discards whatever was
    // opened by then.
    std::unique_ptr<AssetArchive> a(new AssetArchive());
    a->file_ = std::move(name);
    // The bytes must be in their final place before the zip source is made, because the source
    // points into this buffer and does not copy it. Changing bytes_ while zip_ is open would pull
    // the data from under libzip.
    a->bytes_ = std::move(bytes);
    a->settings_ = settings;
    a->store_ = store;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(a->bytes_.data(), a->bytes_.size(), 0, &err);
    if (!src) {
        a->Error(std::string("not a readable zip archive: ") + zip_error_strerror(&err));
        zip_error_fini(&err);
        return nullptr;
    }
    // On success the archive takes over the source; on failure it still belongs to this function
    // and must be freed. ZIP_CHECKCONS asks libzip for stricter consistency checks while opening.
    a->zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!a->zip_) {
        zip_source_free(src);
        a->Error(std::string("not a readable zip archive: ") + zip_error_strerror(&err));
        zip_error_fini(&err);
        return nullptr;
    }
    zip_error_fini(&err);
    if (!a->Check()) return nullptr;
    return a;
}

// Goes through the directory once and fills entries_ with the files, leaving folders out.
// ReadEntry serves names from that list, so an entry has to pass here before it can be read.
bool AssetArchive::Check() {
    const ArchiveLimits& lim = settings_.archive;
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    if (n < 0) {
        Error("the directory cannot be read");
        return false;
    }
    if (n > lim.maxEntries) {
        Error(fmt::format("the archive has {0} entries, more than the limit of {1}", n, lim.maxEntries));
        return false;
    }
    uint64_t total = 0;
    std::unordered_set<std::string> seen;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag gives the name's bytes as stored, without conversion. ReadEntry looks names
        // up with the same flag, so both see the same spelling.
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            Error(fmt::format("entry {0} cannot be read", i));
            return false;
        }
        std::string name = st.name;
        const std::string where = fmt::format("entry {0} \"{1}\"", i, PrintablePath(name));
        if (static_cast<int>(name.size()) > lim.maxNameLength) {
            Error("the name is longer than " + std::to_string(lim.maxNameLength), where);
            return false;
        }
        // A trailing slash marks a folder. It is cut off for the path check, so "a/b/" is checked
        // as "a/b".
        bool folder = !name.empty() && name.back() == '/';
        std::string_view bare = folder ? std::string_view(name).substr(0, name.size() - 1) : std::string_view(name);
        if (auto bad = CheckRelativePath(bare)) {
            Error("the name is refused: " + *bad, where);
            return false;
        }
        // Slashes count the folders above an entry: "a/b/c.png" has two and passes a limit of 2,
        // but not a limit of 1.
        if (std::count(bare.begin(), bare.end(), '/') > lim.maxPathDepth) {
            Error("the name nests deeper than " + std::to_string(lim.maxPathDepth) + " folders", where);
            return false;
        }
        // Entries are looked up by name, so a second one of the same name would make it unclear
        // which is meant.
        if (!seen.insert(name).second) {
            Error("the name appears twice", where);
            return false;
        }
        if (folder) continue;
        // libzip sets a bit in `valid` for each field it filled in, so the bit is tested before
        // the field is trusted to mean something.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            Error("the entry is encrypted", where);
            return false;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
            Error("the entry's compression is not supported", where);
            return false;
        }
        // An entry without a known size is refused as well, since ReadEntry sizes its buffer from
        // this number.
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > lim.maxEntryBytes) {
            Error(fmt::format("the entry is {0} bytes, more than the limit of {1}", st.size, lim.maxEntryBytes), where);
            return false;
        }
        // The sum is tested after each entry: with a limit of 100, sizes of 60 and 50 fail at the
        // second.
        total += st.size;
        if (total > lim.maxTotalBytes) {
            Error(fmt::format("the entries hold more than {0} bytes together", lim.maxTotalBytes), where);
            return false;
        }
        entries_.push_back(std::move(name));
    }
    return true;
}

AssetArchive::~AssetArchive() { Close(); }

// The zip handle goes first because its source reads from bytes_. Calling this again does no harm,
// as zip_ is null by then. The list in entries_ stays, which is why readers have to test zip_.
void AssetArchive::Close() {
    if (zip_) zip_discard(zip_);
    zip_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
    taken_.clear();  // the callers hold what they took
}

void AssetArchive::Error(const std::string& problem, std::string_view entry) const {
    if (entry.empty()) Log::Error("{0}: {1}", file_, problem);
    else Log::Error("{0}: {1} (at {2})", file_, problem, entry);
}

// ---------------------------------------------------------------- reading

std::optional<std::string> AssetArchive::ReadEntry(std::string_view entry) {
    const std::string name(entry);
    if (!zip_) {
        Error("the archive is closed", PrintablePath(name));
        return std::nullopt;
    }
    // Folders are not in the list, so asking for one ends here too.
    if (std::find(entries_.begin(), entries_.end(), name) == entries_.end()) {
        Error("there is no entry \"" + PrintablePath(name) + "\"");
        return std::nullopt;
    }
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_RAW);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        Error("the entry cannot be read", name);
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!f) {
        Error(std::string("the entry cannot be opened: ") + zip_strerror(zip_), name);
        return std::nullopt;
    }
    // Read one byte more than the directory promises: a longer entry is caught, not believed.
    std::string out(static_cast<size_t>(st.size) + 1, '\0');
    // zip_fread may return less than was asked for, so the loop runs until the buffer is full, the
    // entry ends (0) or an error comes back (negative).
    zip_uint64_t got = 0;
    std::string problem;
    while (got < out.size()) {
        zip_int64_t r = zip_fread(f, out.data() + got, out.size() - got);
        if (r < 0) {
            problem = std::string("the entry is damaged: ") + zip_file_strerror(f);
            break;
        }
        if (r == 0) break;
        got += static_cast<zip_uint64_t>(r);
    }
    zip_fclose(f);
    // For a promised size of 10 the buffer holds 11: reading 10 is right, 11 means the entry is
    // longer, 7 means it is cut short. A read error found above keeps its own message.
    if (problem.empty() && got != st.size)
        problem = got > st.size ? "the entry holds more than its size says" : "the entry is cut short";
    if (!problem.empty()) {
        Error(problem, name);
        return std::nullopt;
    }
    // Drops the spare byte that was there to catch a longer entry.
    out.resize(static_cast<size_t>(got));
    return out;
}

std::optional<std::string> AssetArchive::ReadTemplateText(std::string_view name, std::string* entryOut) {
    const std::string key(name);
    if (auto bad = CheckRelativePath(name)) {
        Error("the template name \"" + PrintablePath(name) + "\" is refused: " + *bad);
        return std::nullopt;
    }
    // The suffixed name is tried first, then the name as given, so both "door" and
    // "door.prefab.json" reach the same entry.
    std::string entry = key + std::string(TEMPLATE_SUFFIX);
    if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) entry = key;
    if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) {
        // This is reached for a closed archive only if the name is not in the list; for a listed
        // one ReadEntry gives that message.
        Error(zip_ ? "there is no template \"" + key + "\"" : "the archive is closed");
        return std::nullopt;
    }
    if (entryOut) *entryOut = entry;
    return ReadEntry(entry);
}

// Returns the same shared prefab for a name until Close empties the cache. The key is the name as
// asked for, so "door" and "door.prefab.json" yield two separate prefabs. Failures are not cached:
// the next call reads and reports again.
std::shared_ptr<Prefab> AssetArchive::LoadTemplate(std::string_view name) {
    const std::string key(name);
    if (auto it = taken_.find(key); it != taken_.end()) return it->second;
    std::string entry;
    std::optional<std::string> bytes = ReadTemplateText(name, &entry);
    if (!bytes) return nullptr;
    // Problems are located as archive, "!" and entry, for example "base.zip!door.prefab.json".
    AssetLoadContext ctx(store_, key, file_ + "!" + entry, settings_);
    std::shared_ptr<Prefab> prefab;
    if (std::optional<Json> doc = PrefabReader::Parse(*bytes, ctx)) prefab = PrefabReader::ReadPrefab(*doc, ctx);
    if (!prefab) {
        // Logs the context's message unless the failure has been reported already, so that it
        // appears once.
        if (!ctx.Reported()) Log::Error(ctx.Message());
        return nullptr;
    }
    prefab->SetName(key);
    taken_[key] = prefab;
    return prefab;
}

// ---------------------------------------------------------------- writing

void AssetArchiveWriter::Add(std::string entry, std::string bytes) { entries_.emplace_back(std::move(entry), std::move(bytes)); }

// The object is turned into text right away, so changes made to it after this call do not reach
// the archive.
void AssetArchiveWriter::AddPrefab(const std::string& name, const SceneObject& root) {
    Add(name + std::string(TEMPLATE_SUFFIX), PrefabWriter::ToText(PrefabWriter::WritePrefab(root)));
}

// Builds the archive beside the target and renames it at the end, so a failure on the way leaves
// an existing target as it was. The entries are kept, so the same writer can write again.
bool AssetArchiveWriter::Write(const std::string& file, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // libzip leaves no file behind for an archive without entries, so there would be nothing to
    // rename.
    if (entries_.empty()) return fail("an archive needs at least one entry");
    for (auto& [name, bytes] : entries_)
        if (auto bad = CheckRelativePath(name)) return fail("the entry name \"" + PrintablePath(name) + "\" is refused: " + *bad);
    const std::string temp = file + ".writing";
    std::error_code ec;
    // Clears what an interrupted write may have left. The error code is ignored because the file
    // is normally not there.
    fs::remove(temp, ec);
    int code = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) return fail(fmt::format("{0} cannot be created (zip error {1})", temp, code));
    for (auto& [name, bytes] : entries_) {
        // The source points at the bytes in entries_ without copying them; they have to stay
        // unchanged until zip_close has read them.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        // With the overwrite flag an entry added twice under one name keeps the later bytes, so
        // the result holds no duplicate for Check to refuse. A source that was added belongs to
        // the archive; one that was not must be freed here.
        zip_int64_t index = src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            // Copied before zip_discard, which frees the handle that owns the message.
            std::string why = zip_strerror(z);
            zip_discard(z);
            fs::remove(temp, ec);
            return fail("the entry \"" + name + "\" cannot be added: " + why);
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), FIXED_MTIME, 0);
    }
    // The entries are compressed and written here, so a full disk shows up at this point. A failed
    // close leaves the handle open, and it still has to be discarded.
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        fs::remove(temp, ec);
        return fail(temp + " cannot be written: " + why);
    }
    // The target's name is given to a file that is already complete and closed.
    fs::rename(temp, file, ec);
    if (ec) return fail(file + " cannot be replaced: " + ec.message());
    return true;
}

}  // namespace engine
