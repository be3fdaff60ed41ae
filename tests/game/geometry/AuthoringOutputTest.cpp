/*
 * Round-trips a generated road through disk: a ground path is built in a world, written as a
 * prefab, loaded through an asset store and instantiated beside the original. The store is rooted
 * at the directory the prefab was written under, so the load key is the path relative to that
 * root. The checks then cover plain settings, references between components, and the generated
 * mesh and material.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/RenderAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/render/Render.h"
#include "game/geometry/AuthoringComponents.h"
#include "game/geometry/AuthoringOutput.h"
#include "game/geometry/BezierPath.h"
#include "game/geometry/PathGroundTool.h"

using namespace engine;

TEST(AuthoringOutput, WrittenPrefabLoadsBackWithItsMeshAndMaterial) {
    RegisterAuthoringComponents();
    const std::string root = std::string(WIREBUILD_BINARY_DIR) + "/authoring-output-test";
    // Leftovers of an earlier run could otherwise be loaded in place of what this run writes.
    std::filesystem::remove_all(root);
    World world;
    BezierSpline spline;
    auto mat = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"), "road");
    mat->SetColor({0.5f, 0.4f, 0.3f, 1});
    SceneObject* path = PathGroundTool::BuildGround(world, "Road", spline, 1, 2, mat);
    ASSERT_TRUE(AuthoringOutput::WritePrefab(*path, root + "/Paths", "Paths", "Road"));

    AssetStore store(root, root);
    RegisterRenderAssetKinds(store);
    auto prefab = store.Load<Prefab>("Paths/Road");
    ASSERT_TRUE(prefab);
    SceneObject* copy = prefab->Instantiate(world);
    auto* p = copy->GetComponent<BezierPath>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isGround);
    EXPECT_FLOAT_EQ(p->modelDistance, 2.0f);
    EXPECT_EQ(p->bezierSplineBehaviour, copy->GetComponent<BezierSplineBehaviour>());
    EXPECT_EQ(p->bezierSplineBehaviour->bezierSpline.points, spline.points);
    ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
    SceneObject& ground = copy->GetTransform().GetChild(0)->Owner();
    const auto& mesh = ground.GetComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    // The default spline is 8 long, so spacing 2 gives 4 quads of 4 vertices each.
    EXPECT_EQ(mesh->VertexCount(), 16);
    EXPECT_EQ(mesh->GetTriangles(0), path->GetTransform().GetChild(0)->Owner().GetComponent<MeshFilter>()->mesh->GetTriangles(0));
    const auto& m = ground.GetComponent<MeshRenderer>()->sharedMaterial;
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetColor(), mat->GetColor());
    EXPECT_EQ(p->groundMaterial, m);
}
