// Fuzzes the stored level description reader ("Data/Static/LevelData"): whatever it reads writes a
// description that reads back and writes the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "game/geometry/LevelDataForEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    std::string problem;
    auto levels = LevelDataForEdit::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &problem);
    if (!levels) return 0;
    const std::string first = levels->ToJson();
    auto again = LevelDataForEdit::FromJson(first, &problem);
    if (!again || !problem.empty()) std::abort();  // our own writing reads without complaint
    fuzzkit::RequireFixedPoint(first, again->ToJson(), "the level description");
    return 0;
}
