// Fuzzes the design tables' reader: the same text goes into all four tables, and every row read is
// looked up again by its key.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "game/data/StaticTables.h"

using namespace Quillon::Library;

namespace {
template <typename M> void Feed(std::string_view text) {
    M* table = M::CreateInstance();
    table->Init(text);
    for (const auto& row : table->ToArray()) {
        auto found = decltype(row){};
        if (!table->TryGetValue(row.ID, found)) std::abort();  // every row is found by its key
    }
    table->Find(-1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Feed<StageInfoListDataManager>(text);
    Feed<ColorInfoListDataManager>(text);
    Feed<ColorGroupListDataManager>(text);
    Feed<RandomStageListDataManager>(text);
    return 0;
}
