// Fuzzes the sliced JSON parser against the ordinary one. Beyond not crashing: what it accepts the
// ordinary parser (with the same limits checked first) accepts too, with the same value, kinds of
// numbers included; and a text the ordinary parser accepts is refused only for the odd cases the
// parser leaves to it (a NUL byte before the end, a number that rounds to zero).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/IncrementalJson.h"
#include "engine/core/LimitedRead.h"

using Json = nlohmann::ordered_json;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::TextLimits limits;
    limits.maxBytes = 4096;
    limits.maxDepth = 24;
    limits.maxValues = 600;
    engine::IncrementalJsonParser sliced(text, limits);
    // Two very short slices, then the rest: the state carried between calls is exercised.
    sliced.Continue(std::chrono::steady_clock::time_point{});
    sliced.Continue(std::chrono::steady_clock::time_point{});
    sliced.Continue(std::chrono::steady_clock::time_point::max());
    if (!sliced.Done()) std::abort();
    Json ordinary;
    bool accepted = !engine::CheckJsonText(text, limits);
    if (accepted) {
        ordinary = Json::parse(text.begin(), text.end(), nullptr, false);
        accepted = !ordinary.is_discarded();
    }
    if (sliced.Succeeded()) {
        if (!accepted || !engine::IncrementalJsonParser::SameValue(sliced.Take(), ordinary)) std::abort();
    } else if (accepted) {
        const bool leftAlone = text.find('\0') != std::string_view::npos || text.find("e-") != std::string_view::npos ||
                               text.find("E-") != std::string_view::npos;
        if (!leftAlone) std::abort();
    }
    return 0;
}
