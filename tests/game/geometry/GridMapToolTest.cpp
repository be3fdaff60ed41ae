/*
 * Checks how two kinds of source data become block models: pictures, whose pixels turn into grid
 * cells holding palette indices, and voxel text, whose lines turn into positions and colour
 * indices. Both have a reading stage that yields plain data and a building stage that makes scene
 * objects from such data. The picture test passes the palette it has just read on to the build, so
 * the reading has to come first there.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "game/geometry/GridMapTool.h"

using namespace engine;

namespace {
// Needs w * h colours. Adding 0.5 before the cast rounds to the nearest byte, so 0.25 becomes 64.
std::shared_ptr<Texture> Picture(int w, int h, const std::vector<Color>& topRowFirst) {
    std::vector<uint8_t> rgba;
    for (const Color& c : topRowFirst)
        for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<uint8_t>(v * 255.0f + 0.5f));
    return Texture::FromPixels(w, h, rgba);
}
}  // namespace

TEST(GridMapTool, PictureColoursBecomeCellIndicesWithTheTopRowFarthest) {
    World world;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, clear{1, 1, 1, 0};
    auto pic = Picture(3, 2, {red, clear, blue, blue, red, red});
    BlockGridMap::GridMap grid(*pic);
    std::vector<Color> palette;
    GridMapTool::ReadCellColours(grid, *pic, palette);
    // Colours enter the palette in the order met from the top left, and repeats reuse their index.
    // The transparent pixel adds no entry, and its cell is marked -1.
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0], red);
    EXPECT_EQ(palette[1], blue);
    // Picture row 0 (top) is grid row 1.
    EXPECT_EQ(grid.arrGridUnits[0][1].colorIndex, 0);
    EXPECT_EQ(grid.arrGridUnits[1][1].colorIndex, -1);
    EXPECT_EQ(grid.arrGridUnits[2][1].colorIndex, 1);
    EXPECT_EQ(grid.arrGridUnits[0][0].colorIndex, 1);

    const size_t roots = world.Roots().size();
    SceneObject* model = GridMapTool::BuildPictureModel(world, "Sign", *pic, palette);
    EXPECT_EQ(model->Name(), "Sign");
    Transform* cubes = model->GetTransform().Find("cubes");
    ASSERT_TRUE(cubes);
    EXPECT_EQ(cubes->ChildCount(), 5) << "one block per opaque pixel";
    EXPECT_EQ(world.Roots().size(), roots + 1) << "the colour models are gone again";
    // The number in a block's name is its palette index.
    for (Transform* block : cubes->Children())
        EXPECT_EQ(block->Owner().GetComponent<MeshRenderer>()->sharedMaterial->GetColor(),
                  palette[block->Owner().Name() == "Block_0" ? 0 : 1]);
}

TEST(GridMapTool, VoxelTextIsReadLineByLine) {
    std::vector<VoxelSystem::Voxel_t> voxels;
    std::vector<int> colours;
    std::string error;
    // Comments, blank lines, leading spaces and a carriage return are accepted. The fourth number
    // is the colour index and reads as 0 when left out.
    ASSERT_TRUE(GridMapTool::ParseVoxelText("# a post\n0 0 0\n\n0 1 0 2\r\n  -3 4 5 1\n", voxels, colours, error))
        << error;
    ASSERT_EQ(voxels.size(), 3u);
    EXPECT_EQ(voxels[2].position, (Vector3{-3, 4, 5}));
    EXPECT_EQ(colours, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(voxels[0].fill, 1u);
    // In turn: too few numbers, too many, a negative colour, text, and a coordinate that is too
    // large.
    for (const char* bad : {"1 2\n", "1 2 3 4 5\n", "1 2 3 -1\n", "x y z\n", "1 2 999999999\n"}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(GridMapTool::ParseVoxelText(bad, voxels, colours, error));
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

TEST(GridMapTool, VoxelModelHasOneMeshPerColour) {
    World world;
    std::vector<VoxelSystem::Voxel_t> voxels(3);
    for (size_t i = 0; i < voxels.size(); ++i) {
        voxels[i].position = {float(i), 0, 0};
        voxels[i].fill = 1;
    }
    const Color wood{0.4f, 0.3f, 0.2f, 1};
    // Colour 7 lies outside the one-entry palette, yet its voxel still gets a mesh of its own.
    SceneObject* m = GridMapTool::BuildVoxelModel(world, "Post", voxels, {0, 0, 7}, {wood}, 0.5f);
    ASSERT_EQ(m->GetTransform().ChildCount(), 2);
    SceneObject& first = m->GetTransform().GetChild(0)->Owner();
    EXPECT_EQ(first.Name(), "Post_0");
    // Two cubes of six faces with four vertices give 2 * 24 = 48, so the faces where they touch
    // are kept.
    EXPECT_EQ(first.GetComponent<MeshFilter>()->mesh->VertexCount(), 48);
    EXPECT_EQ(first.GetComponent<MeshRenderer>()->sharedMaterial->GetColor(), wood);
    const auto& other = m->GetTransform().GetChild(1)->Owner().GetComponent<MeshFilter>()->mesh;
    // The third voxel's x of 2 times the unit of 0.5 gives 1, which makes a voxel's position its
    // centre.
    EXPECT_EQ(other->GetBounds().center, (Vector3{1, 0, 0})) << "cells scaled by the unit";
    EXPECT_EQ(other->GetBounds().Size(), (Vector3{0.5f, 0.5f, 0.5f}));
}
