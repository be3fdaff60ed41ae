// Fuzzes the save document reader (the JSON under DATA_SLOT_<n>_JSON_DATA_KEY): whatever it
// accepts writes a document that reads back and writes the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "game/data/JsonData.h"

using Quillon::Library::JsonData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    std::string error;
    auto doc = JsonData::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!doc) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string first = doc->ToJson();
    auto again = JsonData::FromJson(first, &error);
    if (!again) std::abort();
    fuzzkit::RequireFixedPoint(first, again->ToJson(), "the save document");
    return 0;
}
