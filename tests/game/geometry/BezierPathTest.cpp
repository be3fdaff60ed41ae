/*
 * Checks how a path component lays objects along the spline held by a neighbouring component:
 * either one ground strip mesh or a row of model copies. The tests set the path's fields, build,
 * and then inspect pathGo, which lists the generated children of the path object. The default
 * spline is a straight run of 8 units along +z, so expected counts and positions follow by hand
 * from modelDistance. Further tests cover refused builds, cloning with an offset, and the block
 * variant that also recolours its copies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/World.h"
#include "game/data/GameStaticData.h"
#include "game/geometry/BezierPath.h"
#include "game/geometry/BlockBezierPath.h"

using namespace engine;
using Quillon::Library::QnMesh;

namespace {

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Members initialise in the order they are declared, and that order matters: the spline holder has
// to be on the object before the path is added, because the path looks for it on creation. The
// spline reference comes last since it points into the holder.
template <typename Path> struct PathScene {
    World world;
    SceneObject* pathObject = world.CreateObject("path");
    BezierSplineBehaviour* holder = pathObject->AddComponent<BezierSplineBehaviour>();
    Path* path = pathObject->AddComponent<Path>();
    BezierSpline& spline = holder->bezierSpline;

    // A unit cube 0.5 tall (so it stands 0.25 above its centre), raised 0.1 in its own prefab.
    SceneObject* MakeModel() {
        SceneObject* m = world.CreateObject("block");
        m->GetTransform().SetLocalPosition({0, 0.1f, 0});
        m->GetTransform().SetLocalScale({1, 0.5f, 1});
        m->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Cube");
        m->AddComponent<MeshRenderer>();
        return m;
    }
    // Needs a ground build first: at(0) throws while pathGo is empty. The template keyword is
    // required because the type of path depends on the template parameter.
    const std::shared_ptr<Mesh>& GroundMesh() { return path->pathGo.at(0)->template GetComponent<QnMesh>()->GetMesh(); }
};

}  // namespace

TEST(BezierPath, FindsItsSplineHolderOnCreation) {
    PathScene<BezierPath> s;
    EXPECT_EQ(s.path->bezierSplineBehaviour, s.holder);
    EXPECT_FLOAT_EQ(s.path->modelDistance, 1.0f);
    EXPECT_FLOAT_EQ(s.path->groundWidth, 1.0f);
}

// The quad count is the whole number of steps that fit in the length: 8 / 3 gives 2 quads ending
// at z = 6, and the last 2 units stay uncovered. A spacing of 9 fits no step, yet the ground
// object is still made, with an empty mesh.
TEST(BezierPath, GroundStripFollowsTheSplineInWholeSteps) {
    const struct {
        float distance, width;
        int quads;
        float endZ;
    } cases[] = {{1, 1, 8, 8}, {3, 1, 2, 6}, {1, 0.25f, 8, 8}, {9, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " width " << c.width);
        PathScene<BezierPath> s;
        s.path->isGround = true;
        s.path->modelDistance = c.distance;
        s.path->groundWidth = c.width;
        s.path->groundMaterial = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"));
        s.path->Rebuild();
        ASSERT_EQ(s.path->pathGo.size(), 1u);
        SceneObject* ground = s.path->pathGo[0];
        EXPECT_EQ(ground->Name(), "ground");
        EXPECT_EQ(ground->GetTransform().Parent(), &s.pathObject->GetTransform());
        EXPECT_EQ(ground->GetComponent<MeshRenderer>()->sharedMaterial, s.path->groundMaterial);
        const auto& mesh = s.GroundMesh();
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->VertexCount(), 4 * c.quads);
        ASSERT_EQ(mesh->GetTriangles(0).size(), size_t(6 * c.quads));
        // An empty mesh has no last vertex, so the checks below, including back(), must not run
        // for it.
        if (c.quads == 0) continue;
        const auto& v = mesh->Vertices();
        // Along +z the A/C edge lies at +x and the B/D edge at -x.
        for (int j = 0; j < c.quads; ++j) {
            SCOPED_TRACE(j);
            const float z0 = c.distance * j, z1 = c.distance * (j + 1);
            // The edges lie at plus and minus groundWidth, so the strip is twice groundWidth
            // across.
            ExpectNear(v[4 * j + 0], {c.width, 0, z0});
            ExpectNear(v[4 * j + 1], {-c.width, 0, z0});
            ExpectNear(v[4 * j + 2], {c.width, 0, z1});
            ExpectNear(v[4 * j + 3], {-c.width, 0, z1});
            // Two triangles per quad share the edge between vertices 4j + 1 and 4j + 2. Quads do
            // not share vertices, so quad 1 starts at index 4 with 4, 5, 6, 6, 5, 7.
            const int want[6] = {4 * j, 4 * j + 1, 4 * j + 2, 4 * j + 2, 4 * j + 1, 4 * j + 3};
            for (int k = 0; k < 6; ++k) EXPECT_EQ(mesh->GetTriangles(0)[6 * j + k], want[k]);
            EXPECT_EQ(mesh->UV()[4 * j + 0], Vector2(0, 1));
            EXPECT_EQ(mesh->UV()[4 * j + 3], Vector2(1, 0));
            EXPECT_GT(mesh->Normals()[4 * j].y, 0.99f) << "faces up";
        }
        EXPECT_NEAR(mesh->Vertices().back().z, c.endZ, 1e-4f);
    }
}

TEST(BezierPath, RebuildingReplacesTheStripOnAFreshGround) {
    PathScene<BezierPath> s;
    s.path->isGround = true;
    s.path->Rebuild();
    SceneObject* first = s.path->pathGo[0];
    s.spline.AddCurve();  // now 20 long: 20 quads
    s.path->Rebuild();
    // One child after two builds shows that the old ground was removed and not merely dropped from
    // pathGo.
    ASSERT_EQ(s.pathObject->GetTransform().ChildCount(), 1);
    EXPECT_NE(s.path->pathGo[0], first);
    EXPECT_EQ(s.GroundMesh()->VertexCount(), 4 * int(std::floor(s.spline.GetCurveLength())));
    // The cached mesh pointer has to follow the new ground object, or later work would go to the
    // old one.
    EXPECT_EQ(&s.path->qnMesh->Owner(), s.path->pathGo[0]);
    s.path->Clear();
    EXPECT_TRUE(s.path->pathGo.empty());
    EXPECT_EQ(s.pathObject->GetTransform().ChildCount(), 0);
}

// Copies stand at both ends of the steps, so there is one more than the number of whole steps:
// spacing 3 gives 8 / 3 = 2 steps and 3 copies at z = 0, 3 and 6. The ground strip with the same
// spacing has 2 quads.
TEST(BezierPath, ModelCopiesStandOnTheSplineAtEqualSteps) {
    const struct {
        float distance;
        int copies;
    } cases[] = {{1, 9}, {3, 3}, {8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        PathScene<BezierPath> s;
        s.path->model = s.MakeModel();
        s.path->modelDistance = c.distance;
        s.path->lookAtPath = true;
        s.path->Build();
        ASSERT_EQ(s.path->moves, c.copies);
        ASSERT_EQ(s.path->pathGo.size(), size_t(c.copies));
        for (int i = 0; i < c.copies; ++i) {
            SCOPED_TRACE(i);
            SceneObject* copy = s.path->pathGo[size_t(i)];
            EXPECT_EQ(copy->Name(), std::to_string(i));
            EXPECT_EQ(copy->GetTransform().Parent(), &s.pathObject->GetTransform());
            // The height is the model's own 0.1 plus the 0.25 by which it stands above its centre,
            // so its underside rests 0.1 above the spline.
            ExpectNear(copy->GetTransform().LocalPosition(), {0, 0.1f + 0.25f, c.distance * i});
            ExpectNear(copy->GetTransform().LocalScale(), {1, 0.5f, 1});
            ExpectNear(copy->GetTransform().Forward(), {0, 0, 1});
        }
    }
}

TEST(BezierPath, WithoutLookAtTheCopiesStandUpAlongThePath) {
    PathScene<BezierPath> s;
    s.path->model = s.MakeModel();
    s.path->modelDistance = 4;
    s.path->Build();
    ASSERT_EQ(s.path->moves, 3);
    // The copy's up axis, not its forward axis, takes the direction of the path, which is +z here.
    for (SceneObject* copy : s.path->pathGo) ExpectNear(copy->GetTransform().Up(), {0, 0, 1});
}

TEST(BezierPath, RefusedBuildsLogAndBuildNothing) {
    PathScene<BezierPath> s;
    {
        ScopedLogCapture log;
        s.path->Build();
        EXPECT_TRUE(log->Contains("Mode is null"));
        EXPECT_TRUE(s.path->pathGo.empty());
    }
    // A spacing that makes no step (none, negative, or a spline of no length) is refused too.
    s.path->model = s.MakeModel();
    // The last value is positive but would ask for 8 / 1e-9, or eight billion, steps, which is
    // more than an int can count. NAN fails every ordered comparison, so a test such as distance
    // <= 0 would not catch it.
    for (float distance : {0.0f, -1.0f, NAN, 1e-9f}) {
        SCOPED_TRACE(distance);
        // A fresh capture per spacing makes the count below mean one error for each refused build.
        ScopedLogCapture log;
        s.path->modelDistance = distance;
        s.path->Rebuild();
        EXPECT_EQ(log->Count(LogLevel::Error), 1);
        EXPECT_TRUE(s.path->pathGo.empty());
        EXPECT_EQ(s.pathObject->GetTransform().ChildCount(), 0);
    }
    ScopedLogCapture log;
    s.path->modelDistance = 1;
    // With all four points equal the spline has length 0. The ground object is still built, which
    // is why GroundMesh can be read below.
    s.spline.points.assign(4, Vector3::Zero());
    s.path->isGround = true;
    s.path->Rebuild();
    EXPECT_EQ(s.GroundMesh()->VertexCount(), 0) << "a spline of no length leaves the strip empty";
}

TEST(BezierPath, CloneCopiesSettingsMovesTheSplineAndRunsTheHook) {
    PathScene<BezierPath> s;
    SceneObject* parent = s.world.CreateObject("level");
    s.pathObject->GetTransform().SetParent(&parent->GetTransform());
    s.pathObject->GetTransform().SetLocalPosition({2, 0, 0});
    s.path->isGround = true;
    s.path->groundWidth = 0.5f;
    s.path->modelDistance = 2;
    s.path->modelName = "road";
    SceneObject* hooked = nullptr;
    // The offset goes into the spline's points while the clone's transform keeps the local
    // position of the source. Applying it to both would shift the road twice.
    SceneObject* clone = s.path->Clone({10, 0, 0}, [&](SceneObject* o) {
        hooked = o;
        EXPECT_EQ(o->GetTransform().ChildCount(), 0) << "the hook runs before the build";
    });
    ASSERT_TRUE(clone);
    EXPECT_EQ(hooked, clone);
    EXPECT_EQ(clone->Name(), "Clone");
    EXPECT_EQ(clone->GetTransform().Parent(), &parent->GetTransform());
    ExpectNear(clone->GetTransform().LocalPosition(), {2, 0, 0});
    auto* cp = clone->GetComponent<BezierPath>();
    ASSERT_TRUE(cp);
    EXPECT_EQ(cp->modelName, "road");
    EXPECT_FLOAT_EQ(cp->groundWidth, 0.5f);
    ExpectNear(cp->bezierSplineBehaviour->bezierSpline.points[0], {10, 0, 0});
    ASSERT_EQ(cp->pathGo.size(), 1u);
    const auto& mesh = cp->pathGo[0]->GetComponent<QnMesh>()->GetMesh();
    ASSERT_EQ(mesh->VertexCount(), 16);
    // The first vertex is the spline start at x = 10 plus the half width 0.5. Spacing 2 over
    // length 8 gives the 4 quads, or 16 vertices, checked above.
    ExpectNear(mesh->Vertices()[0], {10.5f, 0, 0});
}

TEST(BlockBezierPath, RebuildGivesEveryActiveBlockThePathColour) {
    PathScene<BlockBezierPath> s;
    GameStaticData* data = GameStaticData::Instance();
    // Two colours are set up before slots 0 and 1 are filled. The instance is shared, so these
    // materials stay in it after the test.
    data->SetColors(2);
    data->arrBlockMaterial[0] = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"), "black");
    data->arrBlockMaterial[1] = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"), "white");
    SceneObject* model = s.MakeModel();
    // The model starts out black while the path is white, so a white copy shows that the path's
    // colour replaced the model's own.
    model->AddComponent<BlockColor>()->matColor = BlockColor::MatColor::BLACK;
    s.path->model = model;
    s.path->modelDistance = 4;
    EXPECT_EQ(s.path->matColor, BlockColor::MatColor::WHITE);
    s.path->Rebuild();
    ASSERT_EQ(s.path->pathGo.size(), 3u);
    for (SceneObject* copy : s.path->pathGo) {
        EXPECT_EQ(copy->GetComponent<BlockColor>()->matColor, BlockColor::MatColor::WHITE);
        // MakeModel gives its renderer no material, so this match comes from the recolouring, with
        // WHITE selecting slot 1.
        EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial, data->arrBlockMaterial[1]);
    }
    // A plain Build leaves the colours alone; the clone keeps the path's colour.
    s.path->matColor = BlockColor::MatColor::BLACK;
    SceneObject* clone = s.path->Clone({0, 0, 5});
    auto* cp = clone->GetComponent<BlockBezierPath>();
    EXPECT_EQ(cp->matColor, BlockColor::MatColor::BLACK);
    ASSERT_EQ(cp->pathGo.size(), 3u);
    EXPECT_EQ(cp->pathGo[0]->GetComponent<MeshRenderer>()->sharedMaterial, data->arrBlockMaterial[0]);
    // The offset of 5 along z moves the first copy with the spline, and 0.35 is again 0.1 plus
    // 0.25.
    ExpectNear(cp->pathGo[0]->GetTransform().LocalPosition(), {0, 0.35f, 5});
}
