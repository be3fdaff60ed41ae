// Fuzzes the MagicaVoxel reader and the making of blocks from what it reads: a model read must
// become blocks on a stage, each cell at most once, in 1 to 12 pieces.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "FuzzRoundTrip.h"
#include "game/importer/ModelReaders.h"
#include "game/importer/ModelToBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    engine::ReadLimits limits;
    limits.model.maxVoxVoxels = 200000;
    ModelImport::Model m;
    std::string problem;
    if (!ModelImport::ReadVox(std::string(reinterpret_cast<const char*>(data), size), limits, m, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    ModelImport::BlockOptions o;
    o.size = ModelImport::BuildSize::Small;
    o.palette = {"C0392B", "3F6FB5", "4CAF50", "FFFFFF"};
    o.stages = {{"S", -12, -12, 11, 11, 0, -6, 16}, {"L", -18, -18, 17, 17, 0, -15, 16}};
    ModelImport::BlockLevel level;
    if (!ModelImport::ModelToBlocks(m, o, level, problem)) return 0;
    std::set<std::tuple<int, int, int>> cells;
    for (const ModelImport::BlockCell& b : level.blocks)
        if (!cells.insert({b.x, b.y, b.z}).second || b.slot < 0 || size_t(b.slot) >= level.palette.size() || b.y < 0 ||
            b.y >= 16)
            std::abort();
    size_t inPieces = 0;
    for (const auto& p : level.pieces) inPieces += p.size();
    if (inPieces != level.blocks.size() || level.pieces.empty() || level.pieces.size() > 12) std::abort();
    return 0;
}
