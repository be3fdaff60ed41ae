// Models made into blocks: the count and colours against the model, the caps, the stage and the
// start point, and the pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "game/importer/ModelReaders.h"
#include "game/importer/ModelToBlocks.h"
#include "support/ModelFiles.h"

using namespace ModelImport;
namespace fs = std::filesystem;

namespace {

// The game's stages as its bounds objects give them (ground 24, 30 and 36 cells square).
std::vector<Stage> GameStages() {
    return {{"S", -12, -12, 11, 11, 0, -6, 16}, {"M", -15, -15, 14, 14, 0, -12, 16}, {"L", -18, -18, 17, 17, 0, -15, 16}};
}

// A few block colours: reds, blues, greens, a grey.
const std::vector<std::string> PALETTE = {"C0392B", "E04E4E", "3F6FB5", "24456B", "4CAF50", "2E7D32", "B0B0B0"};

BlockOptions Options(BuildSize size, Fill fill = Fill::Auto) {
    BlockOptions o;
    o.size = size;
    o.fill = fill;
    o.palette = PALETTE;
    o.stages = GameStages();
    return o;
}

engine::Color Rgb(const uint8_t* c) { return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1}; }
engine::Color Rgb(const float* c) { return {c[0], c[1], c[2], 1}; }

struct Extent {
    int lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    int Size(int k) const { return hi[k] - lo[k] + 1; }
};
Extent ExtentOf(const BlockLevel& l) {
    Extent e;
    for (const BlockCell& b : l.blocks) {
        const int v[3] = {b.x, b.y, b.z};
        for (int k = 0; k < 3; ++k) {
            e.lo[k] = std::min(e.lo[k], v[k]);
            e.hi[k] = std::max(e.hi[k], v[k]);
        }
    }
    return e;
}

std::string HexOf(const BlockLevel& l, const BlockCell& b) { return l.palette.at(size_t(b.slot)); }

// Every level the importer makes holds these: blocks on the ground of its stage, none in front of
// the start point, no two in one cell, every block in exactly one of 3 to 12 pieces, the pieces
// starting bottom to top.
void ExpectPlayable(const BlockLevel& l) {
    const std::vector<Stage> stages = GameStages();
    const Stage* stage = nullptr;
    for (const Stage& s : stages)
        if (s.size == l.stage) stage = &s;
    ASSERT_TRUE(stage) << l.stage;
    std::set<std::tuple<int, int, int>> cells;
    for (const BlockCell& b : l.blocks) {
        EXPECT_TRUE(cells.insert({b.x, b.y, b.z}).second) << "two blocks in " << b.x << " " << b.y << " " << b.z;
        EXPECT_GT(b.x, stage->x0);
        EXPECT_LT(b.x, stage->x1);
        EXPECT_LT(b.z, stage->z1);
        EXPECT_GT(b.z, stage->startZ + START_CLEARANCE);
        EXPECT_GE(b.y, 0);
        EXPECT_LT(b.y, stage->height);
    }
    const Extent e = ExtentOf(l);
    EXPECT_EQ(e.lo[1], 0) << "the model stands on the ground";
    std::vector<int> seen(l.blocks.size(), 0);
    int lastBottom = -1;
    for (const auto& p : l.pieces) {
        ASSERT_FALSE(p.empty());
        int bottom = INT32_MAX;
        for (int b : p) {
            ++seen.at(size_t(b));
            bottom = std::min(bottom, l.blocks[size_t(b)].y);
        }
        EXPECT_GE(bottom, lastBottom);
        lastBottom = bottom;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(l.blocks.size()));
    EXPECT_GE(l.pieces.size(), std::min<size_t>(3, l.blocks.size()));
    EXPECT_LE(l.pieces.size(), 12u);
}

struct ModelToBlocksTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wb-blocks-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Model Read(const fs::path& file) {
        Model m;
        std::string problem;
        EXPECT_TRUE(ReadModelFile(file.string(), engine::ReadLimits{}, m, problem)) << problem;
        return m;
    }
};

}  // namespace

// The textured cube: a shell of N x N x N blocks (N^3 - (N-2)^3 of them), filled N^3 when solid,
// its sides the texture's red, the inner cells of its top the texture's blue; never taller than
// the builder reaches.
TEST_F(ModelToBlocksTest, TexturedCubeShellOrSolidInTheTextureColours) {
    const Model cube = Read(modelfiles::WriteGltfCube(dir, true));
    const std::string red = PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::CUBE_SIDE)))];
    const std::string blue = PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::CUBE_TOP)))];
    ASSERT_NE(red, blue);
    struct Case {
        BuildSize size;
        Fill fill;
    };
    for (const Case c : {Case{BuildSize::Small, Fill::Surface}, Case{BuildSize::Medium, Fill::Surface},
                         Case{BuildSize::Small, Fill::Solid}}) {
        SCOPED_TRACE(static_cast<int>(c.size) * 10 + static_cast<int>(c.fill));
        BlockLevel l;
        std::string problem;
        ASSERT_TRUE(ModelToBlocks(cube, Options(c.size, c.fill), l, problem)) << problem;
        ExpectPlayable(l);
        const Extent e = ExtentOf(l);
        const int n = e.Size(0);
        EXPECT_EQ(e.Size(1), n);
        EXPECT_EQ(e.Size(2), n);
        EXPECT_LE(n, 16);
        const size_t shell = size_t(n * n * n - (n - 2) * (n - 2) * (n - 2));
        EXPECT_EQ(l.blocks.size(), c.fill == Fill::Solid ? size_t(n * n * n) : shell);
        for (const BlockCell& b : l.blocks) {
            const bool rim = b.x == e.lo[0] || b.x == e.hi[0] || b.z == e.lo[2] || b.z == e.hi[2];
            if (b.y == e.hi[1] && !rim) EXPECT_EQ(HexOf(l, b), blue);
            if (b.y > e.lo[1] && b.y < e.hi[1] && rim) EXPECT_EQ(HexOf(l, b), red);
        }
    }
}

// The OBJ's two boxes: each block the colour of its box's material, the boxes' heights kept.
TEST_F(ModelToBlocksTest, ObjBoxesKeepTheirMaterialsAndProportions) {
    const Model boxes = Read(modelfiles::WriteObjBoxes(dir));
    const std::string red = PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::OBJ_RED)))];
    const std::string green = PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::OBJ_GREEN)))];
    BlockLevel l;
    std::string problem;
    ASSERT_TRUE(ModelToBlocks(boxes, Options(BuildSize::Small, Fill::Surface), l, problem)) << problem;
    ExpectPlayable(l);
    EXPECT_EQ(l.palette.size(), 2u);
    // The gap between the boxes: the column of x with no block.
    std::map<int, std::string> colourAtX;
    std::map<std::string, int> top;
    for (const BlockCell& b : l.blocks) {
        colourAtX[b.x] = HexOf(l, b);
        top[HexOf(l, b)] = std::max(top[HexOf(l, b)], b.y + 1);
    }
    const Extent e = ExtentOf(l);
    bool gap = false;
    for (int x = e.lo[0]; x <= e.hi[0]; ++x) {
        if (!colourAtX.count(x)) {
            gap = true;
            continue;
        }
        EXPECT_EQ(colourAtX[x], gap ? green : red) << "x " << x;
    }
    EXPECT_TRUE(gap);
    EXPECT_NEAR(static_cast<double>(top[green]) / top[red], 2.0 / 3.0, 0.08);
}

// Voxel art block for block: the two models' 43 voxels in their palette's colours, where the scene
// put them; scaled down only when it is too big for the size.
TEST_F(ModelToBlocksTest, VoxArtBlockForBlockAndScaledDownWhenTooBig) {
    Model vox;
    std::string problem;
    ASSERT_TRUE(ReadVox(modelfiles::VoxTwoModels(), engine::ReadLimits{}, vox, problem)) << problem;
    BlockLevel l;
    ASSERT_TRUE(ModelToBlocks(vox, Options(BuildSize::Small), l, problem)) << problem;
    ExpectPlayable(l);
    ASSERT_EQ(l.blocks.size(), 43u);
    EXPECT_EQ(l.stage, "S");
    std::map<std::string, int> count;
    for (const BlockCell& b : l.blocks) ++count[HexOf(l, b)];
    EXPECT_EQ(count[PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::VOX_RED)))]], 27);
    EXPECT_EQ(count[PALETTE[size_t(NearestColour(PALETTE, Rgb(modelfiles::VOX_BLUE)))]], 16);
    EXPECT_EQ(ExtentOf(l).Size(0), 12);  // 3, a gap of 7, 2

    // A solid 40 x 40 x 40 block is beyond the stage and the small size: scaled to fit both.
    Model big;
    big.voxels = true;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            for (int z = 0; z < 40; ++z) big.cells.push_back({x, y, z, Rgb(modelfiles::VOX_RED)});
    ASSERT_TRUE(ModelToBlocks(big, Options(BuildSize::Small), l, problem)) << problem;
    ExpectPlayable(l);
    const Extent e = ExtentOf(l);
    EXPECT_LE(e.Size(1), 16);
    EXPECT_EQ(l.blocks.size(), size_t(e.Size(0)) * e.Size(1) * e.Size(2));
    EXPECT_NEAR(static_cast<double>(l.blocks.size()), 1000.0, 350.0);
}

// The sizes on a wide, flat model (which the height cap does not bind): about the size's count,
// each size more than the one below it, the longest side within the cap.
TEST_F(ModelToBlocksTest, SizesComeNearTheirCounts) {
    Model slab;
    Mesh& m = slab.mesh;
    m.materials.push_back({"grey", {0.7f, 0.7f, 0.7f, 1}, nullptr});
    // A box 8 x 2 x 6, as 12 triangles.
    const float x = 8, y = 2, z = 6;
    for (float a : {0.0f, x})
        for (float b : {0.0f, y})
            for (float c : {0.0f, z}) m.positions.push_back({a, b, c});
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads)
        for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) m.indices.push_back(k);
    m.triangleMaterial.assign(12, 0);
    size_t last = 0;
    for (BuildSize size : {BuildSize::Small, BuildSize::Medium, BuildSize::Large}) {
        SCOPED_TRACE(TargetBlocks(size));
        BlockLevel l;
        std::string problem;
        ASSERT_TRUE(ModelToBlocks(slab, Options(size), l, problem)) << problem;
        ExpectPlayable(l);
        const Extent e = ExtentOf(l);
        for (int k = 0; k < 3; ++k) EXPECT_LE(e.Size(k), MAX_SIDE);
        EXPECT_GT(l.blocks.size(), last);
        last = l.blocks.size();
        if (size != BuildSize::Large) EXPECT_NEAR(double(l.blocks.size()), TargetBlocks(size), 0.3 * TargetBlocks(size));
        else EXPECT_GT(l.blocks.size(), 6000u);  // the largest stage caps it: 34 x 9 x 26 filled
    }
}
