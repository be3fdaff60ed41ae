/*
 * Reads one int from the save document in memory and makes it fit the caller's range. A missing
 * entry or one that is not a number takes the fallback, while a number outside the range is
 * clamped or falls back as the range says. Each replacement is logged and put back through SetInt,
 * in memory only until the document is saved.
 */
#include "game/data/SavedInt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "game/data/PlayerPrefsForJsonData.h"

namespace Quillon::Library {

int32_t ReadSavedInt(std::string_view key, const SavedIntRange& range) {
    // Bounds given in reverse are swapped, because std::clamp needs lo <= hi; the fallback is also
    // forced inside them.
    const int32_t lo = std::min(range.lo, range.hi), hi = std::max(range.lo, range.hi);
    const int32_t fallback = std::clamp(range.fallback, lo, hi);
    const std::string within = range.meaning.empty() ? fmt::format("{0} to {1}", lo, hi)
                                                     : fmt::format("{0} to {1}, {2}", lo, hi, range.meaning);
    // Searches the list directly because GetInt would return the substitute without showing its
    // storedText.
    auto& list = PlayerPrefsForJsonData::PlayerPrefsData.listInt;
    auto it = std::find_if(list.begin(), list.end(), [key](const IntData& e) { return e.key == key; });
    if (it == list.end()) {
        engine::Log::Warning("[GamePlaySaveData] The save has no {0}; it takes {1}", key, fallback);
        PlayerPrefsForJsonData::SetInt(key, fallback);
        return fallback;
    }
    const int32_t stored = it->value;
    const bool inside = stored >= lo && stored <= hi;
    int32_t value = stored;
    // JSON writes every number with a digit or a minus first.
    auto isNumber = [](const std::string& text) {
        return !text.empty() && (text.front() == '-' || std::isdigit(static_cast<unsigned char>(text.front())));
    };
    // A stored string keeps its quotes in storedText, so even "5" in quotes starts with a quote
    // mark and takes the fallback.
    if (it->storedText && !isNumber(*it->storedText)) {
        // Not a number at all: a string, true, null or nothing.
        value = fallback;
        engine::Log::Warning("[GamePlaySaveData] The save's {0} is {1}, not a number; it takes {2}", key,
                             it->storedText->empty() ? std::string("empty") : *it->storedText, value);
    } else if (it->storedText) {
        // A number, but not a whole one of 32 bits (2.5, 1e+30): the nearest playable one.
        value = inside || range.clampOutside ? std::clamp(stored, lo, hi) : fallback;
        // With a range of 0 to 12, 2.5 was loaded as 2 and stays 2, while 1e+30 was loaded as
        // INT32_MAX and becomes 12, or the fallback when clampOutside is false.
        engine::Log::Warning("[GamePlaySaveData] The save's {0} is {1}, not a whole number within {2}; it takes {3}",
                             key, *it->storedText, within, value);
    } else if (!inside) {
        value = range.clampOutside ? std::clamp(stored, lo, hi) : fallback;
        engine::Log::Warning("[GamePlaySaveData] The save's {0} is {1}, outside {2}; it takes {3}", key, stored, within,
                             value);
    } else {
        return stored;
    }
    // The fresh entry has no storedText, so the next read of this key returns early and logs
    // nothing.
    PlayerPrefsForJsonData::SetInt(key, value);
    return value;
}

}  // namespace Quillon::Library
