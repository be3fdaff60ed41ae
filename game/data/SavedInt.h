// The save's ints as the game may use them: whatever a save holds (edited by hand, written by a
// build with more levels, cut short) reads as a playable value, and each value that had to be
// changed is said in one log line naming its key.
#pragma once

#include <cstdint>
#include <string_view>

namespace Quillon::Library {

struct SavedIntRange {
    int32_t lo = 0, hi = 0;  // the playable values, both included
    int32_t fallback = 0;    // for a missing value or one that is not a number
    // Outside [lo, hi]: the nearest end (a count, an index), or the fallback (a choice such as a
    // language, where the nearest number means nothing).
    bool clampOutside = true;
    // What the range is, for the log line ("this game's 13 designed levels"); may be empty.
    std::string_view meaning;
};

// Reads `key` from the save document in memory. A value it had to change is written back, so the
// next save holds what the game plays.
int32_t ReadSavedInt(std::string_view key, const SavedIntRange& range);

}  // namespace Quillon::Library
