/*
 * Checks how a coloured cell grid turns into placed scene objects. The tests give cells a colour
 * index, hand FillObject a ColorObject with the same index and a model, then read the copies back
 * from the children of objectRoot. Grid x runs along world x and grid y along world z. Colours and
 * empty flags persist between calls on one grid, so the order of fills and resets matters. A World
 * is declared before a grid because the grid creates scene objects without being handed one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/geometry/GridMap.h"
#include "game/geometry/QnMesh.h"

using namespace engine;
using namespace BlockGridMap;

namespace {

// The cube is one unit wide around its centre, so the scale is also the model's size: {1, 2, 1}
// reaches one unit above and below localPos.
SceneObject* Box(World& w, const std::string& name, Vector3 scale, Vector3 localPos = {}) {
    SceneObject* m = w.CreateObject(name);
    m->GetTransform().SetLocalPosition(localPos);
    m->GetTransform().SetLocalScale(scale);
    m->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Cube");
    m->AddComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"), name);
    return m;
}

// Positions are relative to the "cubes" root and in child order, so tests can compare them by
// index.
std::vector<Vector3> PlacedPositions(const GridMap& g) {
    std::vector<Vector3> out;
    for (Transform* c : g.objectRoot->GetTransform().Children()) out.push_back(c->LocalPosition());
    return out;
}

}  // namespace

TEST(GridMap, ConstructionMakesEmptyCellsUnderCellAndCubes) {
    World w;
    GridMap g(4, 3);
    EXPECT_EQ(g.size, (Vector2Int{4, 3}));
    ASSERT_EQ(g.arrGridUnits.size(), 4u);
    ASSERT_EQ(g.arrGridUnits[3].size(), 3u);
    // The first index is x and the second y: a 4 by 3 grid is four columns of three cells.
    EXPECT_EQ(g.arrGridUnits[3][2].position, (Vector2Int{3, 2}));
    EXPECT_TRUE(g.arrGridUnits[1][1].empty);
    EXPECT_EQ(g.arrGridUnits[1][1].colorIndex, 0);
    EXPECT_EQ(g.root->Name(), "cell");
    EXPECT_EQ(g.objectRoot->Name(), "cubes");
    EXPECT_EQ(g.objectRoot->GetTransform().Parent(), &g.root->GetTransform());

    ScopedLogCapture log;
    // Valid x runs from 0 to 3, so these are one past the end and one before the start.
    g.SetCellUnityColor(4, 0, 1);
    g.SetCellUnityColor(-1, 2, 1);
    EXPECT_EQ(log->Count(LogLevel::Warning), 2);
    // One negative side collapses the whole size to 0 by 0; the valid 5 is not kept.
    GridMap huge(-3, 5);
    EXPECT_EQ(huge.size, (Vector2Int{0, 0}));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST(GridMap, FillingPlacesOneCopyPerEmptyCellOfTheColourOnce) {
    World w;
    GridMap g(4, 3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) g.SetCellUnityColor(x, y, 2);
    g.SetCellUnityColor(1, 1, 5);  // another colour: skipped
    ColorObject obj(2);
    obj.SetModel(Box(w, "block", {1, 1, 1}));
    g.FillObject(obj, {1, 1, 1}, {1, 1}, nullptr);
    auto placed = PlacedPositions(g);
    ASSERT_EQ(placed.size(), 11u);
    // The unit cube is lifted by half its height, hence y = 0.5.
    EXPECT_EQ(placed.front(), (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(placed.back(), (Vector3{3, 0.5f, 2}));
    EXPECT_TRUE(g.arrGridUnits[1][1].empty);
    EXPECT_FALSE(g.arrGridUnits[3][2].empty);
    // The first fill cleared the empty flag of the cells it used, so an identical fill finds
    // nothing free.
    g.FillObject(obj, {1, 1, 1}, {1, 1}, nullptr);
    EXPECT_EQ(PlacedPositions(g).size(), 11u) << "every cell of the colour is taken";

    // A fresh pair of roots and empty cells: the next fill places again, under the new "cubes".
    SceneObject* oldCubes = g.objectRoot;
    // The reset leaves the old cubes in place and keeps the cell colours, which is why the next
    // fill matches 11 cells again.
    g.ResetCellUnits();
    EXPECT_NE(g.objectRoot, oldCubes);
    EXPECT_EQ(oldCubes->GetTransform().ChildCount(), 11);
    g.FillObject(obj, {1, 1, 1}, {1, 1}, nullptr);
    EXPECT_EQ(PlacedPositions(g).size(), 11u);
}

TEST(GridMap, StepsAndScalesSpaceTheCopies) {
    World w;
    // The step picks the cells visited, while the spacing comes from the scaled model size. With
    // step {2, 2} on a 4 by 3 grid, x and y both visit 0 and 2, giving four copies one unit apart.
    // With step {3, 3}, y visits just 0, and the 0.5 wide model puts the second copy at x = 0.5.
    // In the resulting order x advances fastest.
    const struct {
        Vector2Int step;
        Vector3 cubeScale, modelScale;
        std::vector<Vector3> want;
    } cases[] = {
        {{2, 2}, {1, 1, 1}, {1, 1, 1}, {{0, 0.5f, 0}, {1, 0.5f, 0}, {0, 0.5f, 1}, {1, 0.5f, 1}}},
        {{1, 2}, {2, 1, 1}, {1, 1, 1}, {{0, 0.5f, 0}, {2, 0.5f, 0}, {4, 0.5f, 0}, {6, 0.5f, 0},
                                        {0, 0.5f, 1}, {2, 0.5f, 1}, {4, 0.5f, 1}, {6, 0.5f, 1}}},
        {{3, 3}, {1, 1, 1}, {0.5f, 2, 0.5f}, {{0, 1, 0}, {0.5f, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step.x << "," << c.step.y);
        // New cells carry colour 0, so ColorObject(0) matches them without a SetCellUnityColor
        // call.
        GridMap g(4, 3);
        ColorObject obj(0);
        obj.SetModel(Box(w, "block", c.modelScale));
        g.FillObject(obj, c.cubeScale, c.step, nullptr);
        auto placed = PlacedPositions(g);
        ASSERT_EQ(placed.size(), c.want.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].x, c.want[i].x, 1e-5f);
            EXPECT_NEAR(placed[i].y, c.want[i].y, 1e-5f);
            EXPECT_NEAR(placed[i].z, c.want[i].z, 1e-5f);
        }
        Transform* first = g.objectRoot->GetTransform().GetChild(0);
        // The cube scale multiplies the model's own scale per axis instead of replacing it.
        EXPECT_EQ(first->LocalScale(),
                  (Vector3{c.modelScale.x * c.cubeScale.x, c.modelScale.y * c.cubeScale.y, c.modelScale.z * c.cubeScale.z}));
    }
    // Steps that would never move on are refused.
    GridMap g(2, 2);
    ColorObject obj(0);
    obj.SetModel(Box(w, "block", {1, 1, 1}));
    ScopedLogCapture log;
    // A zero or negative step is rejected before anything is placed, by the single-object and the
    // list overload alike, with one error per call.
    g.FillObject(obj, {1, 1, 1}, {0, 1}, nullptr);
    g.FillObject(&g.listColorObjects, {1, 1, 1}, {1, -1}, nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
    EXPECT_EQ(g.objectRoot->GetTransform().ChildCount(), 0);
}

TEST(GridMap, ListFillUsesEveryColourWithAModelAndIgnoresTheEmptyFlag) {
    World w;
    GridMap g(3, 1);
    g.SetCellUnityColor(0, 0, 1);
    g.SetCellUnityColor(1, 0, 2);
    g.SetCellUnityColor(2, 0, 3);
    std::vector<ColorObject> list{ColorObject(1), ColorObject(2), ColorObject(3)};
    list[0].SetModel(Box(w, "red", {1, 1, 1}));
    list[1].SetModel(Box(w, "blue", {1, 1, 1}));  // colour 3 has no model
    g.FillObject(&list, {1, 1, 1}, {1, 1}, nullptr);
    ASSERT_EQ(g.objectRoot->GetTransform().ChildCount(), 2);
    EXPECT_EQ(g.objectRoot->GetTransform().GetChild(0)->Owner().Name(), "red");
    EXPECT_EQ(g.objectRoot->GetTransform().GetChild(1)->Owner().Name(), "blue");
    // A cell whose colour has no model is skipped and stays empty.
    EXPECT_TRUE(g.arrGridUnits[2][0].empty);
    // Unlike the single-object fill, the list fill places over taken cells, so repeating it
    // doubles the copies.
    g.FillObject(&list, {1, 1, 1}, {1, 1}, nullptr);
    EXPECT_EQ(g.objectRoot->GetTransform().ChildCount(), 4);
    g.FillObject(nullptr, {1, 1, 1}, {1, 1}, nullptr);
    EXPECT_EQ(g.objectRoot->GetTransform().ChildCount(), 4);
}

TEST(GridMap, ReplacementObjectWearsTheModelsMaterial) {
    World w;
    GridMap g(1, 1);
    ColorObject obj(0);
    obj.SetModel(Box(w, "red", {1, 1, 1}));
    // The replacement's root has no renderer of its own; the mesh sits in a child, so the material
    // has to be applied below the root.
    SceneObject* plain = w.CreateObject("plain");
    plain->GetTransform().SetLocalEulerAngles({0, 90, 0});
    SceneObject* shape = Box(w, "shape", {1, 1, 1});
    shape->GetTransform().SetParent(&plain->GetTransform(), false);
    g.FillObject(obj, {1, 1, 1}, {1, 1}, plain);
    ASSERT_EQ(g.objectRoot->GetTransform().ChildCount(), 1);
    SceneObject& placed = g.objectRoot->GetTransform().GetChild(0)->Owner();
    EXPECT_EQ(placed.Name(), "plain");
    EXPECT_EQ(placed.GetComponentInChildren<MeshRenderer>()->sharedMaterial,
              obj.model->GetComponent<MeshRenderer>()->sharedMaterial);
    EXPECT_NEAR(placed.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST(ColorObject, CellsCoveredAreTheBoundsRoundedUp) {
    World w;
    // Width along x gives cellSize.x and depth along z gives cellSize.y; height plays no part. A
    // 1.2 by 0.8 footprint rounds up to 2 by 1 cells.
    const struct {
        Vector3 scale;
        Vector2Int cells;
    } cases[] = {{{1.2f, 1, 0.8f}, {2, 1}}, {{1, 1, 1}, {1, 1}}, {{3, 0.2f, 2.5f}, {3, 3}}};
    for (const auto& c : cases) {
        ColorObject o(1);
        o.SetModel(Box(w, "m", c.scale, {0, 2, 0}));
        EXPECT_EQ(o.cellSize, c.cells);
        // The offset is the pivot height minus the lowest point. For height 0.2 at y = 2 the
        // bottom is at 1.9, so the result is 0.1 and the model's own y cancels out.
        EXPECT_NEAR(o.AlignYToZero(), 2 - (2 - c.scale.y / 2), 1e-5f);
    }
    ColorObject none(1);
    none.SetModel(nullptr);
    EXPECT_EQ(none.bounds.Size(), Vector3::Zero());
    EXPECT_EQ(none.cellSize, (Vector2Int{0, 0}));
}

TEST(GridMap, CoveringChecksIgnoreCellsOutsideTheGrid) {
    World w;
    GridMap g(3, 3);
    ColorObject big(0);
    big.SetModel(Box(w, "big", {2, 1, 2}));
    // The 2 by 2 footprint starts at the given cell and grows towards higher x and y. At (2, 2)
    // three of its four cells lie outside the grid and do not count against it.
    EXPECT_TRUE(g.CheckObjectInCellUnitsEmpty(2, 2, big));
    g.FillObjectInCellUnits(2, 2, big);
    EXPECT_FALSE(g.arrGridUnits[2][2].empty);
    EXPECT_TRUE(g.arrGridUnits[1][1].empty);
    // From (1, 1) the footprint reaches the taken cell (2, 2); from (0, 0) it ends at (1, 1).
    EXPECT_FALSE(g.CheckObjectInCellUnitsEmpty(1, 1, big));
    EXPECT_TRUE(g.CheckObjectInCellUnitsEmpty(0, 0, big));
}

TEST(GridMap, GroundCoversTheGridOnTheGroundLayer) {
    World w;
    GridMap g(6, 4);
    {
        ScopedLogCapture log;
        // The ground needs groundRoot as its parent, so without one the call logs an error and
        // returns null.
        EXPECT_EQ(g.CreateGround(nullptr), nullptr);
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
    }
    g.groundRoot = w.CreateObject("level");
    SceneObject* ground = g.CreateGround(nullptr);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->Name(), "ground");
    EXPECT_EQ(ground->GetTransform().Parent(), &g.groundRoot->GetTransform());
    // The pivot sits at the middle of the 6 by 4 grid.
    EXPECT_EQ(ground->GetTransform().LocalPosition(), (Vector3{3, 0, 2}));
    EXPECT_EQ(ground->Layer(), LayerMask::NameToLayer("Ground"));
    auto* box = ground->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->Size(), (Vector3{6, 0.1f, 4}));
    // Shifting the 0.1 thick box down by half its thickness puts its top face at y = 0.
    EXPECT_EQ(box->Center(), (Vector3{0, -0.05f, 0}));
    auto mat = ground->GetComponent<MeshRenderer>()->sharedMaterial;
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->GetColor(), (Color{0, 0.25f, 0, 1}));
    const auto& mesh = ground->GetComponent<Quillon::Library::QnMesh>()->GetMesh();
    ASSERT_EQ(mesh->VertexCount(), 4);
    // World bounds follow from the mesh bounds, so those are brought up to date first. The edges
    // are then 3 - 3 = 0 on x and 2 + 2 = 4 on z.
    mesh->RecalculateBounds();
    EXPECT_EQ(ground->GetComponent<MeshRenderer>()->WorldBounds().Min().x, 0.0f);
    EXPECT_EQ(ground->GetComponent<MeshRenderer>()->WorldBounds().Max().z, 4.0f);
}
