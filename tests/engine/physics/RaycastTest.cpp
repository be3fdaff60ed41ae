// Ray casts against layers: what a piece settling on the ground from y = 1000 sees.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    int ground = LayerMask::NameToLayer("Ground");
    SceneObject* floor = nullptr;
    SceneObject* roof = nullptr;
    SceneObject* volume = nullptr;
    SceneObject* piece = nullptr;

    RaycastTest() {
        // The ground (top at y = 0.5), a Default-layer roof above it, a trigger on the ground layer
        // in between, and a kinematic piece whose child sits on the ground layer further along x.
        floor = StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
        floor->SetLayer(ground);
        roof = StaticBox("Roof", {0, 5, 0}, {4, 1, 4});
        volume = StaticBox("Volume", {0, 3, 0}, {2, 1, 2}, true);
        volume->SetLayer(ground);
        piece = Object("Piece", {30, 0, 0});
        piece->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Box(piece, {1, 1, 1});
        SceneObject* step = Object("Step", {30, 2, 0}, &piece->GetTransform());
        step->SetLayer(ground);
        Box(step, {2, 1, 2});
    }
};

struct RayCase {
    const char* name;
    Vector3 origin;
    float maxDistance;
    bool defaultMask;  // otherwise the "Ground" layer only
    QueryTriggers triggers;
    const char* hit;   // "" for no hit
    float topY;
};

class Rays : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Rays, HitOnlyWhatTheMaskAndTriggerRuleAllow) {
    const RayCase& c = GetParam();
    const uint32_t mask = c.defaultMask ? LayerMask::DEFAULT_RAYCAST_LAYERS : LayerMask::GetMask({"Ground"});
    RaycastHit hit;
    const bool found = physics.Raycast(c.origin, {0, -1, 0}, hit, c.maxDistance, mask, c.triggers);
    if (std::string(c.hit).empty()) {
        EXPECT_FALSE(found);
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->Owner().Name(), c.hit);
    EXPECT_NEAR(hit.point.y, c.topY, 1e-3);
    EXPECT_NEAR(hit.point.x, c.origin.x, 1e-3);
    EXPECT_NEAR(hit.distance, c.origin.y - c.topY, 1e-2);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rays,
    ::testing::Values(
        RayCase{"GroundOnlyFrom1000", {0, 1000, 0}, INFINITY, false, QueryTriggers::Ignore, "Floor", 0.5f},
        RayCase{"DefaultMaskSeesTheRoof", {0, 1000, 0}, INFINITY, true, QueryTriggers::Ignore, "Roof", 5.5f},
        RayCase{"TriggersWhenAsked", {0, 1000, 0}, INFINITY, false, QueryTriggers::Collide, "Volume", 3.5f},
        RayCase{"NothingBelow", {100, 1000, 0}, INFINITY, false, QueryTriggers::Ignore, "", 0},
        RayCase{"TooShort", {0, 1000, 0}, 500.0f, false, QueryTriggers::Ignore, "", 0},
        RayCase{"LongEnough", {0, 1000, 0}, 999.6f, false, QueryTriggers::Ignore, "Floor", 0.5f},
        RayCase{"ChildOfABodyOnTheGroundLayer", {30, 1000, 0}, INFINITY, false, QueryTriggers::Ignore, "Step", 2.5f},
        // Below the step, over the body's own Default-layer box: filtered per child collider.
        RayCase{"BodysDefaultChildSkipped", {30, 1.2f, 0}, INFINITY, false, QueryTriggers::Ignore, "", 0},
        RayCase{"BodysDefaultChildSeen", {30, 1.2f, 0}, INFINITY, true, QueryTriggers::Ignore, "Piece", 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, SeesPlacementsMadeByCodeBeforeAnyStepAndReportsBodies) {
    // Moved this frame, not yet stepped: the cast brings it in first.
    floor->GetTransform().SetPosition({0, -10, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 1000, 0}, {0, -1, 0}, hit, INFINITY, LayerMask::GetMask({"Ground"})));
    EXPECT_NEAR(hit.point.y, -9.5f, 1e-3);
    EXPECT_EQ(hit.rigidbody, nullptr);

    // A ground object made and placed this frame is seen too.
    SceneObject* late = StaticBox("Late", {50, 7, 0});
    late->SetLayer(ground);
    ASSERT_TRUE(physics.Raycast({50, 1000, 0}, {0, -1, 0}, hit, INFINITY, LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(&hit.collider->Owner(), late);

    ASSERT_TRUE(physics.Raycast({30, 1000, 0}, {0, -1, 0}, hit, INFINITY, LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(hit.rigidbody, piece->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.collider->AttachedRigidbody(), hit.rigidbody);

    // Every hit along a ray, nearest first, one per collider.
    std::vector<RaycastHit> all =
        physics.RaycastAll({0, 1000, 0}, {0, -1, 0}, INFINITY, LayerMask::EVERYTHING, QueryTriggers::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : all) names.push_back(h.collider->Owner().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Roof", "Volume", "Floor"}));

    // Sideways and from below work the same way; a zero direction finds nothing.
    ASSERT_TRUE(physics.Raycast({-100, 5, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Roof");
    EXPECT_NEAR(hit.point.x, -2.0f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3);
    EXPECT_FALSE(physics.Raycast({0, 1000, 0}, {0, 0, 0}, hit));
}

}  // namespace
}  // namespace physics_test
