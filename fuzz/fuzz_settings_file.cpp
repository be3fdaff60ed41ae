// Fuzzes the settings file reader. Beyond not crashing: a document it accepts, stored and written,
// reads back to the same values and writes the same text again.
#include <cstdint>
#include <string>

#include "FuzzRoundTrip.h"
#include "engine/platform/StoredSettings.h"

using engine::StoredSettings;

namespace {
std::string Rewrite(const std::map<std::string, StoredSettings::Value, std::less<>>& values) {
    StoredSettings store;  // in memory: nothing touches the disk
    for (const auto& [key, v] : values) {
        if (std::holds_alternative<int>(v)) store.SetInt(key, std::get<int>(v));
        else if (std::holds_alternative<float>(v)) store.SetFloat(key, std::get<float>(v));
        else store.SetString(key, std::get<std::string>(v));
    }
    return store.Serialize();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    std::map<std::string, StoredSettings::Value, std::less<>> values;
    std::string error;
    if (!StoredSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), values, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string first = Rewrite(values);
    if (!StoredSettings::Parse(first, values, error)) std::abort();  // our own writing must read
    fuzzkit::RequireFixedPoint(first, Rewrite(values), "the settings file");
    return 0;
}
