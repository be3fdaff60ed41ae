// A drawing context given back empty (the browser does it after taking a page's WebGL context
// away): every mesh, texture, shader and instance buffer is made again and the picture is the same.
// The desktop's context is never lost; the test starts the new epoch by hand, as a stand-in.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/detail/GlContext.h"

using namespace engine;

TEST(ContextRestore, AfterAStandInRestoreEveryObjectIsMadeAgainAndThePictureIsTheSame) {
    rendertest::Scene s(true);
    SKIP_WITHOUT_GL(s);
    s.AddCamera({0, 4, -8}, {0, 0.5f, 0}, {0.55f, 0.75f, 0.95f, 1});
    auto lit = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
    lit->SetColor({0.9f, 0.4f, 0.2f, 1});
    lit->SetMainTexture(Texture::SolidColor({0.8f, 1, 0.8f, 1}));
    auto cube = Mesh::CreatePrimitive("Cube");
    s.AddMesh("Block", cube, lit, {-1, 0.5f, 0});
    // A lasting instance buffer of two more blocks.
    auto unlit = std::make_shared<Material>(Shader::Find("Wirebuild/Unlit"));
    unlit->SetColor({0.2f, 0.3f, 0.9f, 1});
    InstanceBuffer row(2);
    row.Set(0, Matrix4x4::Translate({1.5f, 0.5f, 0}));
    row.Set(1, Matrix4x4::Translate({1.5f, 0.5f, 2}));
    auto frame = [&] {
        s.renderer->DrawMeshInstanced(*cube, 0, *unlit, row, 2);
        EXPECT_TRUE(s.Frame());
        return s.renderer->LastFrame();
    };

    frame();
    const std::vector<uint8_t> before = s.pixels;
    const void* meshBefore = cube->gpuData.get();
    const void* textureBefore = lit->MainTexture()->gpuData.get();
    const void* shaderBefore = lit->GetShader()->gpuData.get();
    const void* rowBefore = row.gpuData.get();
    ASSERT_TRUE(meshBefore && textureBefore && shaderBefore && rowBefore);
    // The block's own matrix goes up every frame; the unchanged buffer stays on the GPU.
    const int everyFrame = frame().uploadedInstances;

    detail::GlContext::StartNewEpoch();
    EXPECT_EQ(frame().uploadedInstances, everyFrame + 2) << "the buffer goes up whole again";
    EXPECT_NE(cube->gpuData.get(), meshBefore);
    EXPECT_NE(lit->MainTexture()->gpuData.get(), textureBefore);
    EXPECT_NE(lit->GetShader()->gpuData.get(), shaderBefore);
    EXPECT_NE(row.gpuData.get(), rowBefore);
    ASSERT_EQ(s.pixels.size(), before.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += std::abs(int(before[i]) - int(s.pixels[i])) > 2;
    EXPECT_EQ(differing, 0u) << "the picture after the restore differs";
    // The frames after it draw from the new objects as they are.
    const void* meshAfter = cube->gpuData.get();
    EXPECT_EQ(frame().uploadedInstances, everyFrame);
    EXPECT_EQ(cube->gpuData.get(), meshAfter);
}
