/*
 * Checks the colour helpers, the shared table of block materials and colours, and the component
 * that puts them on a piece and sets it down on the ground. The tests reach the table through
 * GameStaticData::Instance() and fill its arrays directly. BlockColor picks its material from
 * there by MatColor, so a test has to fill the table before it recolours. The last test adds a
 * PhysicsWorld to the world for the ray that finds the ground.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/BlockColor.h"
#include "game/data/ColorExtensions.h"
#include "game/data/GameStaticData.h"
#include "game/data/LevelColorProperties.h"

using namespace Quillon::Library;
using engine::Color;

namespace {

// Sets both the COLOR_UP property and the main colour, so a reader of either gets the same value.
std::shared_ptr<engine::Material> Mat(Color up) {
    auto m = std::make_shared<engine::Material>();
    m->SetColor(COLOR_UP, up);
    m->SetColor(up);
    return m;
}

// The renderer starts with no material, which lets a test tell an untouched piece by its null
// SharedMaterial.
engine::SceneObject* Cube(engine::World& w, const char* name, engine::Transform* parent = nullptr) {
    engine::SceneObject* o = w.CreateObject(name, parent);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreatePrimitive("Cube"));
    o->AddComponent<engine::MeshRenderer>();
    return o;
}

}  // namespace

TEST(ColorExtensions, Helpers) {
    // Channels are divided by 256, not 255: 128 gives exactly 0.5, and 255 gives 0.99609375, not
    // quite 1.
    Color c = ColorExtensions::RGB(128, 0, 255);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(ColorExtensions::Transparent(c).a, 0.0f);
    EXPECT_EQ(ColorExtensions::Alpha(c, 0.25f).a, 0.25f);
    EXPECT_EQ(ColorExtensions::Opaque(ColorExtensions::Transparent(c)).a, 1.0f);
    EXPECT_TRUE(ColorExtensions::Equal(c, {0.5f, 0, 255.0f / 256.0f, 1}));
    EXPECT_FALSE(ColorExtensions::Equal(c, {0.5f, 0.001f, 255.0f / 256.0f, 1}));
}

TEST(GameStaticData, ArraysGrowWithWhiteAndColoursFollowMaterials) {
    engine::World world;
    GameStaticData* data = GameStaticData::Instance();
    EXPECT_EQ(data, GameStaticData::Instance());
    EXPECT_EQ(data->GetColorCount(), 0);
    data->arrBlockMaterial = {Mat({0.1f, 0.2f, 0.3f, 1}), nullptr};
    // Black differs from the white used for filling, so kept and added entries can be told apart
    // after growing from 2 to 4.
    data->arrBlockColor = {Color::Black(), Color::Black()};
    data->arrBlockGo = {nullptr, nullptr};
    data->SetColors(4);
    ASSERT_EQ(data->GetColorCount(), 4);
    EXPECT_EQ(data->GetColor(1), Color::Black()) << "existing entries are kept";
    EXPECT_EQ(data->GetColor(3), Color::White());
    EXPECT_EQ(data->GetMaterial(3), nullptr);
    // Copies colours from the materials: slot 0 takes its material's colour, and slot 1, whose
    // material is null, goes from black to white.
    data->UpdateColor();
    EXPECT_EQ(data->GetColor(0), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(data->GetColor(1), Color::White()) << "an empty slot reads white";
}

TEST(BlockColor, ReplacesMaterialsBelowThePiece) {
    engine::World world;
    GameStaticData* data = GameStaticData::Instance();
    auto black = Mat(Color::Black()), white = Mat(Color::White());
    // The order has to match MatColor: BLACK reads slot 0 and WHITE slot 1.
    data->arrBlockMaterial = {black, white};
    engine::SceneObject* piece = Cube(world, "piece");
    engine::SceneObject* child = Cube(world, "child", &piece->GetTransform());
    child->SetActive(false);
    auto* bc = piece->AddComponent<BlockColor>();
    bc->ReplaceMaterial(BlockColor::MatColor::WHITE);
    EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->SharedMaterial(), white);
    EXPECT_EQ(child->GetComponent<engine::MeshRenderer>()->SharedMaterial(), white) << "inactive children too";

    engine::SceneObject* plain = Cube(world, "plain");
    // Without a BlockColor on the object the call changes nothing, and the renderer keeps its null
    // material.
    BlockColor::GetComponentThenSetColor(plain, BlockColor::MatColor::BLACK);
    EXPECT_EQ(plain->GetComponent<engine::MeshRenderer>()->SharedMaterial(), nullptr);

    // Recolouring keeps each renderer's own material and copies the main colour into it.
    auto own = Mat(Color::Red());
    child->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(own);
    bc->ReplaceMaterialColor(BlockColor::MatColor::BLACK);
    EXPECT_EQ(child->GetComponent<engine::MeshRenderer>()->SharedMaterial(), own);
    EXPECT_EQ(own->GetColor(), Color::Black());
}

TEST(BlockColor, SettlesOnTheGroundLayerOnly) {
    engine::World world;
    // Declared after the world and so destroyed before it; it has to be removed at the end of the
    // test, or the world would outlive a system it still lists.
    engine::PhysicsWorld physics;
    world.AddSystem(&physics);
    engine::SceneObject* ground = world.CreateObject("ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    ground->GetTransform().SetPosition({0, 2, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    // A roof above the ground on another layer must not stop the ray.
    engine::SceneObject* roof = world.CreateObject("roof");
    roof->GetTransform().SetPosition({0, 50, 0});
    roof->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});

    engine::SceneObject* piece = Cube(world, "piece");
    piece->GetTransform().SetLocalScale({1, 3, 1});
    piece->GetTransform().SetLocalPosition({1, 20, 1});
    auto* bc = piece->AddComponent<BlockColor>();
    bc->AlighGround();
    // Half the piece's height, 3 / 2 = 1.5, is added to the ground object's own y of 2, giving
    // 3.5.
    EXPECT_NEAR(piece->GetTransform().LocalPosition().y, 2.0f + 1.5f, 1e-4);

    // Nothing below: the piece stays.
    piece->GetTransform().SetLocalPosition({100, 20, 100});
    bc->AlighGround();
    EXPECT_NEAR(piece->GetTransform().LocalPosition().y, 20.0f, 1e-4);

    piece->GetTransform().SetLocalPosition({0, 0, 0});
    bc->ResetYToZero();
    // Takes no ground into account: half the height above zero, 1.5.
    EXPECT_NEAR(piece->GetTransform().LocalPosition().y, 1.5f, 1e-4);
    world.RemoveSystem(&physics);
}
