/*
 * Keeps the current slot's document in static memory and moves it to and from the engine's stored
 * settings. Load picks the slot and fills the document, the typed getters and setters work on its
 * three lists, and Save writes it back to the slot chosen last. Bools share the int list, longs
 * are kept as text in the string list, and a colour is four floats. The getters change the
 * document too, since a missing key is added with its default.
 */
#include "game/data/PlayerPrefsForJsonData.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

namespace Quillon::Library {

namespace {

engine::StoredSettings& Prefs() { return engine::StoredSettings::Current(); }

// The first match wins when a loaded list holds a key twice. The pointer goes into the vector, so
// it is valid only until an entry is added or removed.
template <typename E> E* Find(std::vector<E>& list, std::string_view key) {
    auto it = std::find_if(list.begin(), list.end(), [key](const E& e) { return e.key == key; });
    return it != list.end() ? &*it : nullptr;
}

// Replaces the whole entry in place, which keeps its position in the saved list and, for an int,
// also clears any storedText left from loading.
template <typename E> void Put(std::vector<E>& list, E entry) {
    if (E* found = Find(list, entry.key)) *found = std::move(entry);
    else list.push_back(std::move(entry));
}

// Erases the first match only, so a duplicate further down the list would then be the one found.
template <typename E> void Remove(std::vector<E>& list, std::string_view key) {
    auto it = std::find_if(list.begin(), list.end(), [key](const E& e) { return e.key == key; });
    if (it != list.end()) list.erase(it);
}

std::string Suffixed(std::string_view key, const char* suffix) { return std::string(key) + suffix; }

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

std::string PlayerPrefsForJsonData::SlotKey(int slotIndex) {
    return fmt::format("{0}_{1}_{2}", DATA_SLOT, slotIndex, JSON_DATA_KEY);
}

// Tests only that some text is stored; Load may still find it unreadable and return false.
bool PlayerPrefsForJsonData::HasSlot(int slotIndex) { return !Prefs().GetString(SlotKey(slotIndex)).empty(); }

bool PlayerPrefsForJsonData::Load(int slotIndex) {
    // Set before anything can fail, so that after a false return the new document is still saved
    // to the slot asked for.
    SlotIndex = slotIndex;
    const std::string key = SlotKey(slotIndex);
    std::string text = Prefs().GetString(key);
    if (text.empty()) {
        // Without this reset the values of the slot loaded before would carry over into the empty
        // one.
        PlayerPrefsData = JsonData{};
        return false;
    }
    std::string error;
    std::optional<JsonData> doc = JsonData::FromJson(text, &error);
    if (!doc) {
        // Kept beside the slot, so the next save of a new game cannot destroy it.
        std::string aside = key + ".unreadable-" + Stamp();
        Prefs().SetString(aside, text);
        // Written out at once, so the copy does not have to wait for the game's next Save().
        Prefs().Save();
        engine::Log::Error("[PlayerPrefsForJsonData] The saved document of slot {0} could not be read ({1}); it was "
                           "kept under {2} and a new document starts",
                           slotIndex, error, aside);
        PlayerPrefsData = JsonData{};
        return false;
    }
    PlayerPrefsData = std::move(*doc);
    return true;
}

// SetString only updates the stored settings; the result comes from their own Save().
bool PlayerPrefsForJsonData::Save() {
    Prefs().SetString(SlotKey(SlotIndex), PlayerPrefsData.ToJson());
    return Prefs().Save();
}

// Makes the deleted slot current and empties the document in memory, whichever slot it came from.
// Unsaved values are dropped, and a later Save() fills this slot again.
void PlayerPrefsForJsonData::Delete(int slotIndex) {
    SlotIndex = slotIndex;
    const std::string key = SlotKey(slotIndex);
    if (Prefs().HasKey(key)) Prefs().DeleteKey(key);
    PlayerPrefsData = JsonData{};
}

// Each type has its own list, so one key can exist as a string, an int and a float at once, and
// deleting one leaves the others.
bool PlayerPrefsForJsonData::HasStringKey(std::string_view key) { return Find(PlayerPrefsData.listString, key); }
bool PlayerPrefsForJsonData::HasIntKey(std::string_view key) { return Find(PlayerPrefsData.listInt, key); }
bool PlayerPrefsForJsonData::HasFloatKey(std::string_view key) { return Find(PlayerPrefsData.listFlaot, key); }
void PlayerPrefsForJsonData::DeleteStringKey(std::string_view key) { Remove(PlayerPrefsData.listString, key); }
void PlayerPrefsForJsonData::DeleteIntKey(std::string_view key) { Remove(PlayerPrefsData.listInt, key); }
void PlayerPrefsForJsonData::DeleteFloatKey(std::string_view key) { Remove(PlayerPrefsData.listFlaot, key); }

void PlayerPrefsForJsonData::DeleteColorKey(std::string_view key) {
    for (const char* s : {"_R", "_G", "_B", "_A"}) DeleteFloatKey(Suffixed(key, s));
}

// After the first read of a missing key HasIntKey is true and the default is part of the next
// save. A later call with another default still returns the first one.
int32_t PlayerPrefsForJsonData::GetInt(std::string_view key, int32_t defaultValue) {
    if (IntData* e = Find(PlayerPrefsData.listInt, key)) return e->value;
    SetInt(key, defaultValue);
    return defaultValue;
}

void PlayerPrefsForJsonData::SetInt(std::string_view key, int32_t value) {
    IntData e;
    e.key = std::string(key);
    e.value = value;
    Put(PlayerPrefsData.listInt, std::move(e));
}

float PlayerPrefsForJsonData::GetFloat(std::string_view key, float defaultValue) {
    if (FloatData* e = Find(PlayerPrefsData.listFlaot, key)) return TextToFloat(e->value);
    SetFloat(key, defaultValue);
    return defaultValue;
}

void PlayerPrefsForJsonData::SetFloat(std::string_view key, float value) {
    FloatData e;
    e.key = std::string(key);
    // Only seven digits survive: 16777216 is stored as "1.677722E+07" and reads back as 16777220.
    e.value = FloatToText(value);
    Put(PlayerPrefsData.listFlaot, std::move(e));
}

std::string PlayerPrefsForJsonData::GetString(std::string_view key, std::string_view defaultValue) {
    if (StringData* e = Find(PlayerPrefsData.listString, key)) return e->value;
    SetString(key, defaultValue);
    return std::string(defaultValue);
}

void PlayerPrefsForJsonData::SetString(std::string_view key, std::string_view value) {
    StringData e;
    e.key = std::string(key);
    e.value = std::string(value);
    Put(PlayerPrefsData.listString, std::move(e));
}

bool PlayerPrefsForJsonData::GetBool(std::string_view key, bool defaultValue) {
    // Any non-zero int counts as true, though SetBool writes just 0 or 1.
    if (IntData* e = Find(PlayerPrefsData.listInt, key)) return e->value != 0;
    SetBool(key, defaultValue);
    return defaultValue;
}

void PlayerPrefsForJsonData::SetBool(std::string_view key, bool value) { SetInt(key, value ? ON : OFF); }

int64_t PlayerPrefsForJsonData::GetLong(std::string_view key, int64_t defaultValue) {
    if (StringData* e = Find(PlayerPrefsData.listString, key)) {
        int64_t v = 0;
        const std::string& s = e->value;
        // std::from_chars accepts a minus but no plus, so a leading plus is stepped over.
        const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
        // Empty text, trailing characters or a number beyond 64 bits gives 0, not the caller's
        // default.
        return ec == std::errc() && end == s.data() + s.size() ? v : 0;
    }
    SetLong(key, defaultValue);
    return defaultValue;
}

void PlayerPrefsForJsonData::SetLong(std::string_view key, int64_t value) { SetString(key, std::to_string(value)); }

engine::Color PlayerPrefsForJsonData::GetColor(std::string_view key, engine::Color defaultValue) {
    // The red part alone decides whether the colour exists. If another part is missing, GetFloat
    // below adds it as 0, so a lost alpha reads as fully transparent.
    if (!HasFloatKey(Suffixed(key, "_R"))) {
        SetColor(key, defaultValue);
        return defaultValue;
    }
    return {GetFloat(Suffixed(key, "_R"), 0), GetFloat(Suffixed(key, "_G"), 0), GetFloat(Suffixed(key, "_B"), 0),
            GetFloat(Suffixed(key, "_A"), 0)};
}

void PlayerPrefsForJsonData::SetColor(std::string_view key, engine::Color value) {
    SetFloat(Suffixed(key, "_R"), value.r);
    SetFloat(Suffixed(key, "_G"), value.g);
    SetFloat(Suffixed(key, "_B"), value.b);
    SetFloat(Suffixed(key, "_A"), value.a);
}

}  // namespace Quillon::Library
