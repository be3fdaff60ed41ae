// The readers of the player's models on files made here: what each gives for a small model, and
// one sentence (never a crash) for a file that is broken, hostile or beyond the limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/importer/ModelReaders.h"
#include "support/ModelFiles.h"
#include "support/RunFiles.h"

using namespace ModelImport;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, named by process id and test name, so tests running in parallel
// processes do not delete each other's files. SetUp clears the folder first in case an earlier run
// left one behind.
struct ModelReaders : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wb-readers-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Compares a 0 to 1 colour with 0 to 255 bytes, leaving out alpha. The margin absorbs rounding:
// 0.5 becomes 127.5, which matches 127 and 128 but not 126 or 129.
bool Near(engine::Color c, const uint8_t* rgb) {
    return std::abs(c.r * 255 - rgb[0]) < 1.5f && std::abs(c.g * 255 - rgb[1]) < 1.5f && std::abs(c.b * 255 - rgb[2]) < 1.5f;
}

}  // namespace

TEST_F(ModelReaders, GltfCubeBinaryAndTextWithFilesBesideIt) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        const fs::path file = modelfiles::WriteGltfCube(dir, binary);
        Model m;
        std::string problem;
        ASSERT_TRUE(ReadModelFile(file.string(), engine::ReadLimits{}, m, problem)) << problem;
        // Success alone does not mean nothing was lost, because warnings come back in the same
        // string with a true result. An empty string shows the whole model was read.
        EXPECT_EQ(problem, "");
        EXPECT_FALSE(m.voxels);
        // Six faces of two triangles each, all using material 0.
        EXPECT_EQ(m.mesh.TriangleCount(), 12u);
        EXPECT_EQ(m.mesh.triangleMaterial, std::vector<int>(12, 0));
        const Material& mat = m.mesh.materials.at(0);
        ASSERT_TRUE(mat.texture);
        EXPECT_EQ(mat.texture->width, 2);
        // The sides sample the picture's red half, the top its blue half.
        EXPECT_TRUE(Near(mat.texture->Sample(m.mesh.uvs[0]), modelfiles::CUBE_SIDE));
        // Index 35 is the last corner of the twelfth triangle, so this relies on the cube's writer
        // putting a top face last and a side vertex first.
        EXPECT_TRUE(Near(mat.texture->Sample(m.mesh.uvs[m.mesh.indices[12 * 3 - 1]]), modelfiles::CUBE_TOP));
    }
}

TEST_F(ModelReaders, ObjBoxesWithTheirMaterialColours) {
    const fs::path file = modelfiles::WriteObjBoxes(dir);
    Model m;
    std::string problem;
    ASSERT_TRUE(ReadModelFile(file.string(), engine::ReadLimits{}, m, problem)) << problem;
    EXPECT_EQ(m.mesh.TriangleCount(), 24u);
    ASSERT_GE(m.mesh.materials.size(), 2u);
    // Adding 0.5 before the cast rounds to the nearest byte, where the cast alone would cut the
    // fraction off: 0.5 gives 128, not 127.
    const uint8_t red[3] = {uint8_t(modelfiles::OBJ_RED[0] * 255 + 0.5f), uint8_t(modelfiles::OBJ_RED[1] * 255 + 0.5f),
                            uint8_t(modelfiles::OBJ_RED[2] * 255 + 0.5f)};
    EXPECT_TRUE(Near(m.mesh.materials[size_t(m.mesh.triangleMaterial.front())].colour, red));
    // The first and last triangles come from different boxes, so equal indices would mean that a
    // material change in the file was missed.
    EXPECT_NE(m.mesh.triangleMaterial.front(), m.mesh.triangleMaterial.back());
    // OBJ's z is turned round for the game's left-handed frame.
    for (const engine::Vector3& p : m.mesh.positions) EXPECT_LE(p.z, 0.0f);
}

TEST_F(ModelReaders, VoxTwoModelsPlacedByTheSceneWithThePalette) {
    Model m;
    std::string problem;
    ASSERT_TRUE(ReadVox(modelfiles::VoxTwoModels(), engine::ReadLimits{}, m, problem)) << problem;
    ASSERT_EQ(m.cells.size(), 27u + 16u);
    // The extremes start at the far ends of the range so that the first matching voxel replaces
    // them. Centred on 0, the red cube of side 3 spans x -1 to 1; the blue column, 2 wide and
    // centred on 10, starts at 9, which gives the difference of 8.
    int red = 0, blue = 0, blueTop = INT32_MIN, blueMinX = INT32_MAX, redMaxX = INT32_MIN;
    for (const VoxelCell& c : m.cells) {
        if (Near(c.colour, modelfiles::VOX_RED)) {
            ++red;
            redMaxX = std::max(redMaxX, c.x);
        } else if (Near(c.colour, modelfiles::VOX_BLUE)) {
            ++blue;
            blueTop = std::max(blueTop, c.y);
            blueMinX = std::min(blueMinX, c.x);
        }
    }
    EXPECT_EQ(red, 27);
    EXPECT_EQ(blue, 16);
    // The column's node stands 10 along x; models are centred on their nodes; the file's z is up.
    EXPECT_EQ(blueMinX - redMaxX, 8);
    // The column is 4 high and centred, so it fills y -2 to 1.
    EXPECT_EQ(blueTop, 1);
}

// Files that cannot be used: each refused with its own reason, none crashing the reader.
TEST_F(ModelReaders, BrokenAndHostileFilesAreOneSentenceEach) {
    const std::string vox = modelfiles::VoxTwoModels();
    // Takes the string by value, so the good file stays intact for the other cases. It overwrites
    // four bytes without a range check: at + 4 must not pass the end.
    auto patched = [](std::string s, size_t at, uint32_t v) {
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    const size_t firstChunk = 8 + 12;  // after the header and MAIN's header: SIZE
    // Skips SIZE's 12-byte header, its three 4-byte sizes and XYZI's 12-byte header: 20 + 36 = 56,
    // where the voxel count stands. Cutting the file at 60 bytes therefore keeps the count but
    // none of the voxels.
    const size_t xyziCount = firstChunk + 12 + 12 + 12;
    engine::ReadLimits oneModel;
    oneModel.model.maxVoxModels = 1;
    struct Case {
        const char* name;
        std::function<bool(std::string&)> read;
        const char* says;
    };
    auto voxCase = [](std::string bytes, engine::ReadLimits limits = {}) {
        // Captures by value because the returned function runs in the loop at the end, after
        // voxCase's own parameters are gone.
        return [bytes, limits](std::string& problem) {
            Model m;
            return ReadVox(bytes, limits, m, problem);
        };
    };
    const fs::path cube = modelfiles::WriteGltfCube(dir, false);
    const std::string gltfText = runfiles::ReadFile(cube);
    auto gltfCase = [this](std::string text, bool binary = false, engine::ReadLimits limits = {}) {
        return [this, text, binary, limits](std::string& problem) {
            // Written when the case runs, into the folder that already holds cube.bin, so a text
            // model's relative buffer name still resolves. Cases of the same kind reuse one file
            // name, each overwriting the last.
            const fs::path f = dir / (binary ? "t.glb" : "t.gltf");
            modelfiles::Write(f, text);
            Model m;
            return ReadModelFile(f.string(), limits, m, problem);
        };
    };
    std::string outside = gltfText;
    // 10 is the length of "cube.bin" with its two quotes. If the writer's file name changed, find
    // would give npos and replace would throw.
    outside.replace(outside.find("\"cube.bin\""), 10, "\"../x.bin\"");
    // Brackets that match, 200 deep: valid JSON, so the refusal is for depth and not for syntax.
    std::string deep = "{\"asset\":{\"version\":\"2.0\"},\"x\":" + std::string(200, '[') + std::string(200, ']') + "}";
    std::string glbLying = runfiles::ReadFile(modelfiles::WriteGltfCube(dir, true));
    // Byte 12 follows the GLB header and holds the first chunk's length, which now claims 1 GiB.
    glbLying = patched(glbLying, 12, 1u << 30);
    engine::ReadLimits fewVertices;
    // The two boxes have 8 corners each, so the 16 vertices pass this limit.
    fewVertices.model.maxVertices = 10;
    const fs::path boxes = modelfiles::WriteObjBoxes(dir);
    auto objCase = [boxes](engine::ReadLimits limits) {
        return [boxes, limits](std::string& problem) {
            Model m;
            return ReadModelFile(boxes.string(), limits, m, problem);
        };
    };
    const Case cases[] = {
        {"not a vox", voxCase("PLY " + vox.substr(4)), "not a MagicaVoxel file"},
        {"vox cut off", voxCase(vox.substr(0, 60)), "do not fit the file"},
        {"vox lying voxel count", voxCase(patched(vox, xyziCount, 0x7FFFFFFFu)), "more voxels than its chunk holds"},
        {"vox size zero", voxCase(patched(vox, firstChunk + 12, 0)), "size is not between 1 and"},
        {"vox too many models", voxCase(vox, oneModel), "more than 1 models"},
        {"gltf buffer outside its folder", gltfCase(outside), "outside the model's folder"},
        {"gltf nested too deep", gltfCase(deep), "its JSON is refused"},
        {"gltf not json", gltfCase("{\"asset\": [1, 2"), "not a glTF 2.0 model"},
        {"glb chunk longer than the file", gltfCase(glbLying, true), "does not fit the file"},
        {"obj over the vertex limit", objCase(fewVertices), "16 vertices, more than the limit of 10"},
        {"unknown kind", [this](std::string& p) {
             modelfiles::Write(dir / "m.stl", "solid");
             Model m;
             return ReadModelFile((dir / "m.stl").string(), engine::ReadLimits{}, m, p);
         }, "not a model the game reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(c.read(problem));
        // Checks a part of the message, so the wording around it may change, but a refusal for a
        // different reason fails the case.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

// A part that cannot be used leaves the model readable, with a warning: a texture beyond the
// picture limits, a material library that is not there.
TEST_F(ModelReaders, LostPartsAreWarningsAndTheModelStillReads) {
    engine::ReadLimits tiny;
    // The cube's picture is 2 pixels wide, just over this limit.
    tiny.picture.maxSide = 1;
    Model m;
    std::string problem;
    ASSERT_TRUE(ReadModelFile(modelfiles::WriteGltfCube(dir, true).string(), tiny, m, problem));
    EXPECT_NE(problem.find("texture cannot be used"), std::string::npos) << problem;
    // The material itself stays, so triangle material indices remain valid; only its texture is
    // null.
    EXPECT_FALSE(m.mesh.materials.at(0).texture);

    const fs::path boxes = modelfiles::WriteObjBoxes(dir);
    // Removed after writing, so the OBJ still names a library that no longer exists.
    fs::remove(dir / "boxes.mtl");
    // Drops the texture warning from the first read, so the text checked below can only come from
    // the second.
    problem.clear();
    ASSERT_TRUE(ReadModelFile(boxes.string(), engine::ReadLimits{}, m, problem));
    EXPECT_NE(problem.find("boxes.mtl cannot be read"), std::string::npos) << problem;
}
