/*
 * Checks that materials, meshes and documents with pictures load through an asset store once the
 * render kinds are registered with it. Each test writes a small content folder under the system's
 * temporary directory, opens a store with that folder as both of its roots, loads by path without
 * extension and removes the folder at the end. Log captures sit around the loads, because a bad
 * asset shows itself as an empty result or an empty picture plus an error in the log. The kinds
 * have to be registered before the first load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;

TEST(RenderAssetKinds, MaterialsMeshesAndBuiltInPrimitivesLoadByPath) {
    engine::World world;
    // The process id in the name keeps test processes that run side by side out of each other's
    // folders. Whatever an earlier process with the same id left behind is removed first.
    fs::path root = fs::temp_directory_path() / ("wb-render-kinds-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Material");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the store reads it. The texture it names is never written, yet the material must
    // still load.
    std::ofstream(root / "Material" / "Roof.mat.json")
        << R"({"shader": "Wirebuild/SixColor", "colors": {"_ColorUP": "#FF8000"}, "texture": "Texture/Missing"})";
    // Valid JSON, but a list where a description has to be an object, so the refusal comes from
    // the shape and not from the parser.
    std::ofstream(root / "Material" / "Broken.mat.json") << "[1, 2]";
    engine::AssetStore store(root.string(), root.string());
    engine::RegisterRenderAssetKinds(store);
    engine::RegisterRenderAssetKinds(store);  // twice is harmless

    // No file is written for this path; the mesh is there because the kinds were registered.
    auto cube = store.Load<engine::Mesh>("Mesh/Cube");
    ASSERT_TRUE(cube);
    EXPECT_GT(cube->VertexCount(), 0);

    engine::ScopedLogCapture log;
    auto roof = store.Load<engine::Material>("Material/Roof");
    ASSERT_TRUE(roof);
    // The green part of #FF8000 is hexadecimal 80, which is 128, so the expected value is 128 /
    // 255, about 0.502.
    EXPECT_NEAR(roof->GetColor("_ColorUP").g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(store.Load<engine::Material>("Material/Roof"), roof) << "shared: one material per path";
    EXPECT_FALSE(store.Load<engine::Material>("Material/Broken"));
    // Only a lower bound, since the roof with its missing texture was loaded under the same
    // capture.
    EXPECT_GE(log->Count(engine::LogLevel::Error), 1);
    fs::remove_all(root);
}

#include "engine/assets/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"

// A screen whose picture is missing or broken is still the screen (the title without its backdrop
// keeps its buttons): pictures are optional in documents, and each bad one is one line in the log.
// Material and mesh descriptions are held to the text limits like every other JSON file.
TEST(RenderAssetKinds, PicturesAreOptionalInDocumentsAndDescriptionsKeepToTheTextLimits) {
    engine::World world;
    // The documents below use RectTransform and Image, and their types have to be known before a
    // prefab naming them is read.
    engine::RegisterUiComponents();
    fs::path root = fs::temp_directory_path() / ("wb-render-optional-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Title");
    fs::create_directories(root / "Prefab");
    // Starts with the eight bytes that mark a PNG and then breaks off, so the file is found and
    // looks right at first but can't be decoded.
    std::ofstream(root / "Title" / "BG_Broken.png") << "\x89PNG\r\n\x1a\n-cut-short";
    auto screen = [&](const char* name, const char* picture) {
        std::ofstream(root / "Prefab" / (std::string(name) + ".prefab.json"))
            << R"({"root": {"name": "Title", "components": [{"type": "RectTransform"}],
                   "children": [{"name": "BG", "components": [{"type": "RectTransform"}, {"type": "Image", "texture": ")"
            << picture << R"("}]}, {"name": "Play", "components": [{"type": "RectTransform"}]}]}})";
    };
    screen("Broken", "Title/BG_Broken");
    screen("Missing", "Title/BG_Gone");
    // A hundred nested lists are well past the limit of 64 levels, while the brackets still
    // balance, so depth is the only thing wrong with the JSON.
    std::ofstream(root / "Title" / "Deep.mat.json") << "{\"shader\": " << std::string(100, '[') << std::string(100, ']') << "}";
    engine::AssetStore store(root.string(), root.string());
    engine::RegisterRenderAssetKinds(store);
    for (const char* name : {"Prefab/Broken", "Prefab/Missing"}) {
        SCOPED_TRACE(name);
        // A new capture for each screen, so the count of one entry below belongs to this load
        // alone.
        engine::ScopedLogCapture log;
        auto prefab = store.Load<engine::Prefab>(name);
        ASSERT_TRUE(prefab);
        ASSERT_EQ(prefab->Root()->GetTransform().ChildCount(), 2) << "the screen keeps its buttons";
        // Children keep the order of the document, so the first is BG, the one with the picture.
        // The component survives and only its texture is empty.
        auto* image = prefab->Root()->GetTransform().GetChild(0)->Owner().GetComponent<engine::Image>();
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->texture);
        ASSERT_EQ(log->Entries().size(), 1u);
        // A broken picture is named by its file, with the extension; for a missing one there is no
        // file to name, so the line carries the path the document asked for.
        EXPECT_TRUE(log->ContainsSubstring(std::string(name) == "Prefab/Broken" ? "BG_Broken.png" : "Title/BG_Gone"))
            << log->Entries()[0].message;
    }
    engine::ScopedLogCapture log;
    EXPECT_FALSE(store.Load<engine::Material>("Title/Deep"));
    ASSERT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log->Entries()[0].message, (root / "Title" / "Deep.mat.json").string() +
                                             ": it nests deeper than the limit of 64 levels");
    fs::remove_all(root);
}
