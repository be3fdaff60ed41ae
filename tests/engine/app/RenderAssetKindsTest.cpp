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
    fs::path root = fs::temp_directory_path() / ("wb-render-kinds-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Material");
    std::ofstream(root / "Material" / "Roof.mat.json")
        << R"({"shader": "Wirebuild/SixColor", "colors": {"_ColorUP": "#FF8000"}, "texture": "Texture/Missing"})";
    std::ofstream(root / "Material" / "Broken.mat.json") << "[1, 2]";
    engine::AssetStore store(root.string(), root.string());
    engine::RegisterRenderAssetKinds(store);
    engine::RegisterRenderAssetKinds(store);  // twice is harmless

    auto cube = store.Load<engine::Mesh>("Mesh/Cube");
    ASSERT_TRUE(cube);
    EXPECT_GT(cube->VertexCount(), 0);

    engine::ScopedLogCapture log;
    auto roof = store.Load<engine::Material>("Material/Roof");
    ASSERT_TRUE(roof);
    EXPECT_NEAR(roof->GetColor("_ColorUP").g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(store.Load<engine::Material>("Material/Roof"), roof) << "shared: one material per path";
    EXPECT_FALSE(store.Load<engine::Material>("Material/Broken"));
    EXPECT_GE(log->Count(engine::LogLevel::Error), 1);
    fs::remove_all(root);
}
