// Level archives of the read-only data folder ("Standalone/Level/level_007.ab"): a zip holding
// the template "level_007" as the entry "level_007.prefab.json" (any other entries are data the
// templates do not need). Open it, take templates by name, close it; what was taken stays valid.
//
// Opening checks the whole directory first: more entries than the limit, an entry bigger than the
// limit (or all of them together), an encrypted entry or one with an unknown compression, a name
// that is absolute, holds ".." or control bytes, nests too deep or repeats: the archive is refused
// with one error naming the file and the entry. Reading an entry checks that it holds exactly the
// bytes its directory says (a lying size, a bad checksum or a cut-off file is an error too).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetSettings.h"

struct zip;

namespace engine {

class AssetStore;
class Prefab;

class AssetArchive {
public:
    // None when the archive cannot be opened: nothing is logged when the file is not there, one
    // error when it is there but broken, too big or hostile.
    static std::unique_ptr<AssetArchive> Open(const std::string& file, const AssetSettings& settings, AssetStore* store);
    // The same for an archive already in memory; `name` stands for the file in messages.
    static std::unique_ptr<AssetArchive> OpenMemory(std::string bytes, std::string name, const AssetSettings& settings,
                                                    AssetStore* store);
    ~AssetArchive();
    AssetArchive(const AssetArchive&) = delete;
    AssetArchive& operator=(const AssetArchive&) = delete;

    const std::string& File() const { return file_; }
    bool IsOpen() const { return zip_ != nullptr; }
    // Entry names in archive order (folders left out).
    const std::vector<std::string>& Entries() const { return entries_; }

    // The template called `name` (the entry "<name>.prefab.json", or an entry called exactly
    // `name`); the same prefab when taken again. None, with one error, when there is no such
    // template or it is broken. Assets it refers to are loaded from the store.
    std::shared_ptr<Prefab> LoadTemplate(std::string_view name);
    // The bytes of an entry; none, with one error, when it is missing or broken.
    std::optional<std::string> ReadEntry(std::string_view entry);
    // The document of the template called `name` and the entry it is in, without reading it (for
    // PrefabBuild, which places it in slices); none, with one error, as LoadTemplate.
    std::optional<std::string> ReadTemplateText(std::string_view name, std::string* entry = nullptr);
    const AssetSettings& Settings() const { return settings_; }
    AssetStore* Store() const { return store_; }

    // Lets the file go. Templates already taken stay valid for those holding them; nothing more
    // can be taken.
    void Close();

private:
    AssetArchive() = default;
    static std::unique_ptr<AssetArchive> FromBytes(std::string bytes, std::string name, const AssetSettings& settings,
                                                   AssetStore* store);
    bool Check();
    void Error(const std::string& problem, std::string_view entry = {}) const;

    std::string file_;
    std::string bytes_;  // the archive; libzip reads it in place
    zip* zip_ = nullptr;
    AssetSettings settings_;
    AssetStore* store_ = nullptr;
    std::vector<std::string> entries_;
    std::unordered_map<std::string, std::shared_ptr<Prefab>> taken_;
};

// Writes archives (the level compiler, tests). Entries are stored in the order added, compressed,
// with a fixed time stamp so the same content gives the same file.
class AssetArchiveWriter {
public:
    void Add(std::string entry, std::string bytes);
    // The entry "<name>.prefab.json" holding the prefab document of the tree.
    void AddPrefab(const std::string& name, const class SceneObject& root);
    // Writes the zip next to `file` and moves it into place. False, with the reason, on failure.
    bool Write(const std::string& file, std::string* error = nullptr) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace engine
