// Authored content that must not reach Bullet: one warning naming the object, and the game goes on.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

// Every ordered comparison with NaN is false, so a test such as "value <= 0" does not catch it;
// that is why it gets cases of its own.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One way to author a broken collider: make adds it with a single bad value, warning is text the
// log must contain, and fix sets a good value. Since fix receives the base type, each one casts to
// the class its own make created.
struct BadShape {
    const char* name;
    std::function<Collider*(SceneObject*)> make;
    const char* warning;
    std::function<void(Collider*)> fix;
};

class BadShapes : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapes, AreLeftOutWithOneWarningAndComeInOnceFixed) {
    const BadShape& c = GetParam();
    ScopedLogCapture log;
    SceneObject* o = Object("Piece", {0, 0, 0});
    Collider* collider = c.make(o);
    // Kinematic, so gravity cannot carry the piece away from the origin, where the rays below are
    // aimed.
    o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // Several steps, so that a warning repeated on every step would break the count of one.
    Steps(3);
    EXPECT_TRUE(log->ContainsSubstring(c.warning)) << "warnings: " << log->Count(LogLevel::Warning);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
    EXPECT_FALSE(collider->InWorld());
    RaycastHit hit;
    // The ray drops from y = 100 straight through the place where the shape would be.
    EXPECT_FALSE(physics.Raycast({0, 100, 0}, {0, -1, 0}, hit));

    c.fix(collider);
    // No step runs between the fix and these checks: the setter itself has to bring the collider
    // back.
    EXPECT_TRUE(collider->InWorld());
    EXPECT_TRUE(physics.Raycast({0, 100, 0}, {0, -1, 0}, hit));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapes,
    ::testing::Values(
        BadShape{"ZeroBox",
                 [](SceneObject* o) {
                     auto* b = o->AddComponent<BoxCollider>();
                     // One flat side is enough to be refused, even with the other two valid.
                     b->SetSize({0, 1, 1});
                     return b;
                 },
                 "BoxCollider on 'Piece' was left out of physics: size (0, 1, 1) must be positive",
                 [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize({1, 1, 1}); }},
        BadShape{"NegativeSphere",
                 [](SceneObject* o) {
                     auto* s = o->AddComponent<SphereCollider>();
                     s->SetRadius(-1);
                     return s;
                 },
                 "SphereCollider on 'Piece' was left out of physics: radius -1 must be positive",
                 [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(1); }},
        BadShape{"CapsuleHeightNaN",
                 [](SceneObject* o) {
                     auto* s = o->AddComponent<CapsuleCollider>();
                     s->SetHeight(NaN);
                     return s;
                 },
                 "CapsuleCollider on 'Piece' was left out of physics: height nan must be positive",
                 [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetHeight(2); }},
        BadShape{"CapsuleAxis",
                 [](SceneObject* o) {
                     auto* s = o->AddComponent<CapsuleCollider>();
                     // The axes are 0, 1 and 2, which makes 3 the first value outside.
                     s->SetDirection(3);
                     return s;
                 },
                 "direction 3 must be 0, 1 or 2", [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetDirection(0); }},
        BadShape{"CenterNaN",
                 [](SceneObject* o) {
                     auto* b = o->AddComponent<BoxCollider>();
                     // The size stays valid here, so the offset has to be checked separately from
                     // the dimensions.
                     b->SetCenter({NaN, 0, 0});
                     return b;
                 },
                 "is not a number", [](Collider* c) { static_cast<BoxCollider*>(c)->SetCenter({0, 0, 0}); }},
        BadShape{"MeshIndexOutside",
                 [](SceneObject* o) {
                     auto* m = o->AddComponent<MeshCollider>();
                     // Three vertices allow indices 0 to 2, and 7 would read past the end of the
                     // array. The fix also swaps the last two vertices, which turns the triangle's
                     // cross product from (0, -4, 0) to (0, 4, 0), towards the ray's start.
                     m->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 7});
                     return m;
                 },
                 "triangle index 7 is outside the 3 vertices",
                 [](Collider* c) { static_cast<MeshCollider*>(c)->SetMesh({{-1, 0, -1}, {0, 0, 1}, {1, 0, -1}}, {0, 1, 2}); }},
        BadShape{"MeshWithoutArea",
                 [](SceneObject* o) {
                     auto* m = o->AddComponent<MeshCollider>();
                     // All indices are valid, but the three points lie on one line, so the
                     // triangle's cross product is zero.
                     m->SetMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
                     return m;
                 },
                 "the mesh has no area",
                 [](Collider* c) { static_cast<MeshCollider*>(c)->SetMesh({{-1, 0, -1}, {0, 0, 1}, {1, 0, -1}}, {0, 1, 2}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PlacementsVelocitiesAndMassesThatAreNotNumbersAreRefused) {
    ScopedLogCapture log;
    physics.SetGravity({0, -300, 0});
    // A static at a NaN position: out until it gets a valid one, warned once.
    SceneObject* lost = StaticBox("Lost", {0, 0, 0});
    lost->GetTransform().SetPosition({NaN, 0, 0});
    Steps(3);
    // Still NaN but a different position: neither further steps nor another bad value may warn
    // again while the box is out.
    lost->GetTransform().SetPosition({NaN, 1, 0});
    Steps(3);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log->ContainsSubstring("BoxCollider on 'Lost' has a placement that is not a number"));
    RaycastHit hit;
    // The raycast follows with no step between, so a query must already see the box at its new
    // place.
    lost->GetTransform().SetPosition({0, 0, 0});
    EXPECT_TRUE(physics.Raycast({0, 100, 0}, {0, -1, 0}, hit));

    // A dynamic body with mass 0 is simulated with mass 1 and falls.
    log->Clear();
    // Ten units along x keeps this body clear of the box at the origin.
    SceneObject* massless = Object("Massless", {10, 10, 0});
    massless->AddComponent<SphereCollider>();
    auto* rb = massless->AddComponent<Rigidbody>();
    rb->SetMass(0);
    Steps(1);
    EXPECT_TRUE(log->ContainsSubstring("Rigidbody on 'Massless' has mass 0; a dynamic body needs a positive mass"));
    // One 0.02 s step under gravity -300 gives about -6. Bullet treats mass 0 as static, so
    // without the substitute mass the body would hang still.
    EXPECT_LT(rb->Velocity().y, -5.0f);

    // Not-a-number velocities, forces, move targets and gravity change nothing.
    log->Clear();
    // Taken after a real step, so it is a finite, moving velocity. The later comparison is exact
    // because a refused call must write nothing.
    const Vector3 v = rb->Velocity();
    rb->SetVelocity({NaN, 0, 0});
    rb->AddForce({0, NaN, 0}, ForceMode::VelocityChange);
    rb->MovePosition({0, 0, NaN});
    physics.SetGravity({NaN, 0, 0});
    EXPECT_EQ(rb->Velocity(), v);
    EXPECT_EQ(physics.Gravity(), (Vector3{0, -300, 0}));
    // One warning for each of the four refused calls above.
    EXPECT_EQ(log->Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log->ContainsSubstring("Rigidbody on 'Massless': velocity (nan, 0, 0) is not a number and was refused"));
    // A move target is applied in the next step, so only stepping shows that the NaN target was
    // not stored.
    Steps(2);
    EXPECT_TRUE(massless->GetTransform().Position().IsFinite());

    // A body placed at NaN by code is taken out and comes back when placed again.
    massless->GetTransform().SetPosition({NaN, NaN, NaN});
    Steps(2);
    EXPECT_TRUE(log->ContainsSubstring("Rigidbody on 'Massless' has a placement that is not a number"));
    massless->GetTransform().SetPosition({10, 10, 0});
    Steps(1);
    EXPECT_TRUE(massless->GetTransform().Position().IsFinite());
    // Below the height it was just placed at, so the body is being simulated again and not merely
    // put back.
    EXPECT_LT(massless->GetTransform().Position().y, 10.0f);
}

}  // namespace
}  // namespace physics_test
