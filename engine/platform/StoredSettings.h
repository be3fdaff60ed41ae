// The persistent key-value store of ints, floats and strings (the player's settings and saves).
// Changes stay in memory until Save(). One key holds one value of one type; setting another type
// replaces it, reading it as the wrong type gives the default.
//
// Storage: one JSON file (default "settings.json") in a folder (the application's SaveDir()).
//   - Save() writes "<file>.tmp-<pid>" and syncs it; links the current file as
//     "<file>.bak.tmp-<pid>" (a synced copy where hard links are not possible) and renames that
//     over "<file>.bak", so a backup exists at every moment once a first save landed; renames the
//     temporary over the file and syncs the folder. A crash at any moment leaves the file holding
//     either the old or the new document. A new folder is synced into its parent.
//   - The header holds a checksum of the values ("checksum": "fnv1a64:..."), so torn or foreign
//     data is told apart from a valid file; files written before it (version 1) still read.
//   - A file that does not read (or is not a settings document, or fails its checksum) is never
//     overwritten: it is moved aside to "<file>.unreadable-YYYYMMDD-HHMMSS", reported once in the
//     log, and the store starts from the backup when that one reads, otherwise empty. A missing
//     file with a good backup is restored from the backup.
//   - "<file>.lock" is held while the store is open: a second running copy of the game reads the
//     settings but neither removes the first one's temporary files nor saves (it says so once).
//   - Temporary files left by a crash are removed when the store opens.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class StoredSettings {
public:
    enum class Opened {
        Memory,     // no file behind the store
        Fresh,      // no file yet
        Loaded,     // read from the file
        Recovered,  // the file was unreadable (moved aside); read from the backup
        Restored,   // the file was missing; read from the backup
        Unreadable, // the file was unreadable (moved aside) and no backup read; started empty
    };

    // A store kept in memory only (Save() does nothing and succeeds).
    StoredSettings();
    // Opens (and reads) `fileName` in `folder`, making the folder (it holds the lock).
    StoredSettings(std::string folder, std::string fileName = "settings.json");
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // The application's store, or a process-wide memory store when none is installed.
    static StoredSettings& Current();
    // Installs `store` as Current() (none: back to the memory store). Not owned.
    static void SetCurrent(StoredSettings* store);

    bool HasKey(std::string_view key) const;
    std::vector<std::string> Keys() const;  // in key order
    void DeleteKey(std::string_view key);
    void DeleteAll();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Writes everything to storage now. False (and one error in the log) when it could not.
    bool Save();
    bool Dirty() const { return dirty_; }
    // False when Save() never writes: a second copy of the game holds the lock, or the file could
    // be neither read nor moved aside.
    bool Writable() const { return memory_ || !refuseWrites_; }

    // Why saves fail, in words for the player ("another copy of the game is using the save
    // folder", "the save folder can't be written (Permission denied)"): found when the store
    // opened (the folder is tried with a file of its own) or by the last Save(); "" while saves
    // work as far as the store knows.
    const std::string& WriteProblem() const { return writeProblem_; }

    Opened HowOpened() const { return opened_; }
    const std::string& FilePath() const { return path_; }
    // Where an unreadable file was moved to ("" when none was).
    const std::string& MovedAsidePath() const { return movedAside_; }

    // The document text Save() writes (tests and tools).
    std::string Serialize() const;
    // Parses a document; false with `error` set when it is not a settings document.
    using Value = std::variant<int, float, std::string>;
    static bool Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out, std::string& error);

private:
    void Open();
    bool Lock();
    // Whether a new file can be made in the folder (the lock file may be there from before).
    bool TryWrite();
    bool ReadFile(const std::string& file, std::string& error);

    std::string folder_, path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool memory_ = false;
    bool refuseWrites_ = false;  // the file could not be read nor moved, or another copy holds the lock
    int lockFd_ = -1;
    Opened opened_ = Opened::Memory;
    std::string movedAside_;
    std::string writeProblem_;
};

}  // namespace engine
