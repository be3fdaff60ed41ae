// A model made into a level by the level compiler's code: the archive in the levels folder holds
// the game's level tree with a block for every block the model gave, in its pieces and colours,
// and the picture of the finished level lies beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Material.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/Level.h"
#include "support/ModelFiles.h"
#include "support/RunFiles.h"
#include "tools/importer/LevelImport.h"
#include "tools/levelcompiler/LevelCompiler.h"

namespace fs = std::filesystem;

namespace {

// Order matters here: the two paths below are built from this one, and constants of one file are
// initialised from top to bottom.
const fs::path SOURCE = WIREBUILD_SOURCE_DIR;
const fs::path RESOURCES = SOURCE / "assets" / "Resources";
const fs::path DATA = SOURCE / "assets" / "data";

}  // namespace

// Each model goes through the import, then the archive is opened again from disk and its tree
// counted against what the import reported. An ASSERT that fails ends the test, so later models
// are not tried.
TEST(LevelImport, EachFormatBecomesAnArchiveOfItsBlocksWithAPicture) {
    // The folder's name includes the running test's name, so the shared prefix does not make the
    // two tests collide, and leftovers are removed first.
    const fs::path dir = runfiles::HeadlessFolder("wb-import");
    modelfiles::Write(dir / "art.vox", modelfiles::VoxTwoModels());
    // The stems cube, boxes and art must stay distinct, since each one names its archive in the
    // same levels folder.
    const fs::path models[] = {modelfiles::WriteGltfCube(dir, true), modelfiles::WriteObjBoxes(dir), dir / "art.vox"};
    LevelCompiler::RegisterAllComponents();
    engine::World world;
    engine::AssetSettings settings;
    settings.workerThreads = 0;
    engine::AssetStore store(RESOURCES.string(), DATA.string(), settings);
    LevelCompiler::RegisterAssetKinds(store);
    for (const fs::path& model : models) {
        SCOPED_TRACE(model.filename().string());
        LevelImport::ImportOptions o;
        o.resources = RESOURCES.string();
        o.data = DATA.string();
        o.levels = (dir / "levels").string();
        o.size = ModelImport::BuildSize::Small;
        // One picture is enough to show it is drawn; it costs a second of drawing.
        o.preview = model.extension() == ".vox";
        LevelImport::ImportResult r;
        std::string error;
        ASSERT_TRUE(LevelImport::ImportLevel(model.string(), o, r, error)) << error;
        EXPECT_EQ(r.archive, (dir / "levels" / (model.stem().string() + ".ab")).string());
        if (o.preview) {
            ASSERT_EQ(r.preview, (dir / "levels" / "art.png").string());
            // file_size throws when the file is missing, so a reported path with no picture behind
            // it fails too.
            EXPECT_GT(fs::file_size(r.preview), 1000u);
        }
        std::unique_ptr<engine::AssetArchive> archive = engine::AssetArchive::Open(r.archive, store.Settings(), &store);
        ASSERT_TRUE(archive);
        std::shared_ptr<engine::Prefab> level = archive->LoadTemplate(r.templateName);
        ASSERT_TRUE(level);
        const engine::SceneObject& root = *level->Root();
        EXPECT_TRUE(root.GetComponent<Level>());
        // The true takes in inactive objects, so hidden pieces and blocks are counted as well.
        EXPECT_EQ(root.GetComponentsInChildren<BlockGroup>(true).size(), r.level.pieces.size());
        // Each block's material is the store's material of its snapped colour.
        std::map<std::string, int> byMaterial, expected;
        for (BlockObject* b : root.GetComponentsInChildren<BlockObject>(true)) {
            auto* renderer = b->Owner().GetComponent<engine::MeshRenderer>();
            ASSERT_TRUE(renderer && renderer->sharedMaterial);
            ++byMaterial[renderer->sharedMaterial->Path()];
        }
        // A block's slot indexes the palette of hex colours, so slots of equal colour add up under
        // one key.
        for (const ModelImport::BlockCell& c : r.level.blocks) ++expected[r.level.palette[size_t(c.slot)]];
        int blocks = 0;
        for (const auto& [name, n] : byMaterial) blocks += n;
        EXPECT_EQ(blocks, static_cast<int>(r.level.blocks.size()));
        // Equal numbers of materials and colours, with the matching totals above, leave no room
        // for a material outside the palette.
        ASSERT_EQ(byMaterial.size(), expected.size());
        for (const auto& [hex, n] : expected) {
            // Stays -1 when no material path contains the hex, which can't equal a real count, as
            // those start at 1.
            int found = -1;
            for (const auto& [name, m] : byMaterial)
                if (name.find(hex) != std::string::npos) found = m;
            EXPECT_EQ(found, n) << hex;
        }
    }
}

TEST(LevelImport, AModelThatCannotBeUsedIsOneSentenceAndWritesNothing) {
    const fs::path dir = runfiles::HeadlessFolder("wb-import");
    // The extension and the first four bytes are those of a real .glb, but plain text follows
    // where the version and lengths belong.
    modelfiles::Write(dir / "broken.glb", "glTF but not really");
    LevelImport::ImportOptions o;
    o.resources = RESOURCES.string();
    o.data = DATA.string();
    o.levels = (dir / "levels").string();
    LevelImport::ImportResult r;
    std::string error;
    EXPECT_FALSE(LevelImport::ImportLevel((dir / "broken.glb").string(), o, r, error));
    // rfind from position 0 can only match at the very start, so this tests for a prefix: the
    // model's path, a colon and a space.
    EXPECT_EQ(error.rfind((dir / "broken.glb").string() + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "levels" / "broken.ab"));
}

TEST(LevelImport, LevelNamesFromFileNames) {
    // Letters become lower case and a run of other characters one underscore, dropped at the ends:
    // the space and the two UTF-8 bytes of the umlaut give haus_berall. A name with nothing left
    // becomes model.
    const std::pair<const char*, const char*> cases[] = {
        {"/x/My Cat!.glb", "my_cat"}, {"robot-2.vox", "robot_2"}, {"___.obj", "model"}, {"Haus Überall.gltf", "haus_berall"}};
    for (const auto& [file, name] : cases) EXPECT_EQ(LevelImport::LevelNameOf(file), name) << file;
}
