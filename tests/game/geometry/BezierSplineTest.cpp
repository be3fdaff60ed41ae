/*
 * Exercises the cubic spline as plain data, then the component that holds it. Control points come
 * as 3n + 1 for n curves: every third point is a junction and the others are handles, while modes
 * holds one entry per junction that ties the handles on either side. Moving a point through
 * SetControlPoint may therefore move its neighbours, and it refreshes the stored length, whereas
 * writing to points directly does neither. The tests go through evaluation, editing, loops,
 * growth, rescaling and ground alignment, and end with writing and reading the spline field.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/geometry/BezierSpline.h"
#include "game/geometry/BezierSplineBehaviour.h"

using engine::Vector3;

namespace {

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Two curves: a straight run along +z, then a bend toward +x.
BezierSpline TwoCurves() {
    // Assigning the points directly leaves the stored length at its default of 8, although the
    // measured length is about 7.01. Two curves need 7 points and 3 modes, one for each of the
    // junctions 0, 3 and 6.
    BezierSpline s;
    s.points = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {1, 0, 5}, {3, 0, 5}};
    s.modes = {BezierControlPointMode::Free, BezierControlPointMode::Free, BezierControlPointMode::Free};
    return s;
}

}  // namespace

TEST(BezierSpline, DefaultIsOneStraightCurveAlongZ) {
    BezierSpline s;
    EXPECT_FLOAT_EQ(s.length, 8.0f);
    ASSERT_EQ(s.ControlPointCount(), 4);
    EXPECT_EQ(s.CurveCount(), 1);
    ExpectNear(s.points[1], {0, 0, 8.0f / 3});
    ExpectNear(s.points[3], {0, 0, 8});
    EXPECT_FALSE(s.Loop());
    EXPECT_FLOAT_EQ(s.GetCurveLength(), 8.0f);
    // Time is the share of the total length: 2 / 8 = 0.25.
    EXPECT_FLOAT_EQ(s.GetTimeAtDistance(2.0f), 0.25f);
    // A straight curve with evenly spaced handles is walked at an even pace.
    for (float t : {0.0f, 0.125f, 0.5f, 0.875f}) {
        SCOPED_TRACE(t);
        ExpectNear(s.GetPointAtTime(t), {0, 0, 8 * t});
        ExpectNear(s.GetDirection(t), {0, 0, 1});
    }
}

// Time is spread evenly over the curves, not by their lengths: with two curves, 0.5 lands on
// junction 3 at (0, 0, 3). NAN has to be caught as well, because it would otherwise pass through
// clamping comparisons and end up in a curve index; it gives the start.
TEST(BezierSpline, TimeOutsideTheRangeClampsToTheEnds) {
    BezierSpline s = TwoCurves();
    const struct {
        float t;
        Vector3 want;
    } cases[] = {{-3.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}}, {0.5f, {0, 0, 3}}, {1.0f, {3, 0, 5}},
                 {7.0f, {3, 0, 5}}, {NAN, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(s.GetPointAtTime(c.t), c.want);
    }
    // At its end the bend runs along +x; the first curve starts along +z.
    Vector3 p, d;
    s.GetPointAndDirectionAtTime(1.0f, p, d);
    ExpectNear(p, {3, 0, 5});
    ExpectNear(d, {1, 0, 0});
    // The velocity of a cubic at its start is three times the step to the first handle, here 3 *
    // (0, 0, 1). It is taken per curve and not multiplied by the number of curves.
    ExpectNear(s.GetVelocityAtTime(-1.0f), {0, 0, 3});
    // Three quarters of the way: the middle of the second curve.
    ExpectNear(s.GetPointAtTime(0.75f), BezierSpline::GetPoint({0, 0, 3}, {0, 0, 4}, {1, 0, 5}, {3, 0, 5}, 0.5f));
}

// The measure is an estimate that is exact for straight evenly laid curves: the first curve has
// chord 3 and polygon 3, so it counts as 3. The bend gives (3.606 + 4.414) / 2, or about 4.01.
TEST(BezierSpline, LengthIsHalfOfChordPlusPolygonPerCurve) {
    BezierSpline s = TwoCurves();
    // Curve 2 runs (0,0,3) -> (3,0,5): chord sqrt(13), polygon 1 + sqrt(2) + 2.
    const float chord2 = std::sqrt(13.0f);
    EXPECT_NEAR(s.GetCurveLength(), 3.0f + (chord2 + 1 + std::sqrt(2.0f) + 2) * 0.5f, 1e-5f);
    BezierSpline tiny;
    tiny.points = {{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(tiny.GetCurveLength(), 0.0f);
    // A total length of 0 must give time 0 and not a division by zero.
    EXPECT_EQ(tiny.GetTimeAtDistance(1.0f), 0.0f);
    ExpectNear(tiny.GetPointAtTime(0.5f), {0, 0, 0});  // no whole curve: the first point
}

TEST(BezierSpline, MovingAJunctionCarriesItsHandlesAndAlignedKeepsTheOppositeLength) {
    BezierSpline s = TwoCurves();
    s.SetControlPointMode(3, BezierControlPointMode::Aligned);
    // Aligned already (straight run): nothing moves.
    ExpectNear(s.points[4], {0, 0, 4});
    // The junction moves by (1, 0, 0) and both handles take the same shift, so the shape around it
    // is kept.
    s.SetControlPoint(3, {1, 0, 3});
    ExpectNear(s.points[2], {1, 0, 2});
    ExpectNear(s.points[4], {1, 0, 4});
    EXPECT_NEAR(s.length, s.GetCurveLength(), 1e-6f);

    // Turning handle 2 turns handle 4 the other way, at its own distance.
    s.SetControlPoint(2, {0, 0, 3});  // one unit along -x from the junction
    ExpectNear(s.points[4], {2, 0, 3});
    // Handle 4 moved: handle 2 follows on the far side, keeping its length 1.
    s.SetControlPoint(4, {1, 0, 6});
    ExpectNear(s.points[2], {1, 0, 2});
}

TEST(BezierSpline, MirroredMakesTheOppositeHandleTheReflection) {
    BezierSpline s = TwoCurves();
    s.SetControlPointMode(3, BezierControlPointMode::Mirrored);
    s.SetControlPoint(2, {-1, 0, 1});
    ExpectNear(s.points[4], {1, 0, 5});  // points[3] + (points[3] - points[2])
    // Points 2, 3 and 4 share the mode of junction 3, so setting it through any of them is seen
    // from the other two.
    EXPECT_EQ(s.GetControlPointMode(2), BezierControlPointMode::Mirrored);
    EXPECT_EQ(s.GetControlPointMode(4), BezierControlPointMode::Mirrored);
}

// An end of an open spline has a handle on one side alone, so there is no opposite handle to
// adjust. The mode is still stored, and it takes effect if the spline is later closed.
TEST(BezierSpline, OpenEndsIgnoreTheirModes) {
    BezierSpline s = TwoCurves();
    s.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    s.SetControlPointMode(6, BezierControlPointMode::Mirrored);
    s.SetControlPoint(1, {2, 0, 1});
    s.SetControlPoint(5, {2, 2, 2});
    ExpectNear(s.points[0], {0, 0, 0});
    ExpectNear(s.points[6], {3, 0, 5});
    ExpectNear(s.points[1], {2, 0, 1});
    ExpectNear(s.points[5], {2, 2, 2});
    EXPECT_EQ(s.modes[0], BezierControlPointMode::Mirrored);
}

TEST(BezierSpline, ClosingALoopJoinsTheEndsAndTiesTheirModes) {
    BezierSpline s = TwoCurves();
    s.SetControlPointMode(0, BezierControlPointMode::Mirrored);
    // Closing brings the last point from (3, 0, 5) to the origin, and modes[0] is copied over the
    // last mode. Handle 5 is not dragged along with the last point.
    s.SetLoop(true);
    EXPECT_TRUE(s.Loop());
    ExpectNear(s.points[6], s.points[0]);
    EXPECT_EQ(s.modes.back(), BezierControlPointMode::Mirrored);
    // Junction 0 of a loop sits between handles points - 2 (kept) and 1 (mirrored across it).
    ExpectNear(s.points[5], {1, 0, 5});
    ExpectNear(s.points[1], {-1, 0, -5});
    // Moving the first point moves the last one and both neighbouring handles.
    s.SetControlPoint(0, {0, 1, 0});
    ExpectNear(s.points[6], {0, 1, 0});
    ExpectNear(s.points[5], {1, 1, 5});
    ExpectNear(s.points[1], {-1, 1, -5});
    // Moving the last point moves the first; the handle past the end is handle 1.
    s.SetControlPoint(6, {0, 2, 0});
    ExpectNear(s.points[0], {0, 2, 0});
    ExpectNear(s.points[5], {1, 2, 5});
    ExpectNear(s.points[1], {-1, 2, -5});
    // A mode set at one end reaches the other.
    s.SetControlPointMode(6, BezierControlPointMode::Free);
    EXPECT_EQ(s.modes[0], BezierControlPointMode::Free);
    s.SetLoop(false);
    EXPECT_FALSE(s.Loop());
    // The ends still coincide, but nothing ties them from here on.
    ExpectNear(s.points[6], {0, 2, 0});  // opening keeps the points
}

// The new points step on by 0.25, 0.5 and 0.75 of the stored length per curve. With length 8 and
// one curve that is 2, 4 and 6, so z runs 10, 14, 20.
TEST(BezierSpline, AddCurveContinuesAlongZAndCopiesTheLastMode) {
    BezierSpline s;
    s.SetControlPointMode(3, BezierControlPointMode::Aligned);
    s.AddCurve();
    ASSERT_EQ(s.ControlPointCount(), 7);
    ExpectNear(s.points[4], {0, 0, 10});
    ExpectNear(s.points[5], {0, 0, 14});
    ExpectNear(s.points[6], {0, 0, 20});
    ASSERT_EQ(s.modes.size(), 3u);
    EXPECT_EQ(s.modes[2], BezierControlPointMode::Aligned);
    EXPECT_FLOAT_EQ(s.length, 8.0f) << "adding a curve keeps the stored length";
    // The spacing follows the stored length over the curves so far: 8 / 2 * 0.25 = 1.
    s.AddCurve();
    ExpectNear(s.points[7], {0, 0, 21});
    // With a spacing unit of 8 / 2 = 4, the steps are 1, 2 and 3: 20 becomes 21, 23 and 26.
    ExpectNear(s.points[9], {0, 0, 26});

    BezierSpline loop = TwoCurves();
    loop.SetLoop(true);
    loop.AddCurve();
    // The added curve ends somewhere new, so the loop has to be joined again at the new last
    // point.
    ExpectNear(loop.points.back(), loop.points.front());
}

// The factor is the new length over the stored one, 4 / 8 = 0.5, and it applies to offsets from
// the first point. The handle at 8/3 therefore comes to 4/3.
TEST(BezierSpline, ChangeLengthRescalesTheFirstCurveAboutItsStart) {
    BezierSpline s;
    s.ChangeLength(4.0f);
    EXPECT_FLOAT_EQ(s.length, 4.0f);
    ExpectNear(s.points[3], {0, 0, 4});
    ExpectNear(s.points[1], {0, 0, 4.0f / 3});

    // A first curve away from the origin stays where it starts.
    BezierSpline moved;
    moved.CloneFrom(BezierSpline{}, {5, 0, 5});
    moved.ChangeLength(16.0f);
    ExpectNear(moved.points[0], {5, 0, 5});
    // The factor is 16 / 8 = 2, so the end lies at 5 + 8 * 2 = 21. Scaling about the origin would
    // give 26 and would move the start as well.
    ExpectNear(moved.points[3], {5, 0, 21});

    engine::ScopedLogCapture log;
    BezierSpline none;
    // A stored length of 0 leaves no factor to compute, so the call must warn and leave the points
    // alone.
    none.length = 0.0f;
    none.ChangeLength(3.0f);
    ExpectNear(none.points[3], {0, 0, 8});
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 1);
}

TEST(BezierSpline, CloneFromCopiesWithOffsetAndClosesLoops) {
    BezierSpline from = TwoCurves();
    from.lockYAxis = true;
    from.length = 3.5f;
    from.modes[1] = BezierControlPointMode::Aligned;
    from.SetLoop(true);
    BezierSpline to;
    to.CloneFrom(from, {1, 2, 3});
    ASSERT_EQ(to.points.size(), from.points.size());
    // The ends of the source already coincide, so the same offset keeps them joined, and closing
    // the copy must not shift any point.
    for (size_t i = 0; i < to.points.size(); ++i) ExpectNear(to.points[i], from.points[i] + Vector3{1, 2, 3});
    EXPECT_EQ(to.modes, from.modes);
    EXPECT_TRUE(to.lockYAxis);
    EXPECT_TRUE(to.Loop());
}

TEST(BezierSpline, AveragePointAndResetY) {
    BezierSpline s;
    s.points = {{0, 1, 0}, {0, 1, 0}, {0, 1, 6}, {0, 1, 6}};
    // Both positions are read before the call, because replacing the handles changes the curve
    // they are taken from. With these points z is 6 * 7/27 = 1.56 at one third and 6 * 20/27 =
    // 4.44 at two thirds.
    const Vector3 a = s.GetPointAtTime(0.33333334f), b = s.GetPointAtTime(0.6666667f);
    s.AveragePoint();
    ExpectNear(s.points[1], a);
    ExpectNear(s.points[2], b);
    s.ResetYToZero();
    for (const Vector3& p : s.points) EXPECT_EQ(p.y, 0.0f);
}

TEST(BezierSpline, OutOfRangePointsAreRefusedWithAWarning) {
    BezierSpline s;
    engine::ScopedLogCapture log;
    ExpectNear(s.GetControlPoint(9), {0, 0, 0});
    s.SetControlPoint(-1, {5, 5, 5});
    // Points 2 to 4 share a mode, so index 4 would still reach an existing entry of modes. The
    // refusal must therefore rest on the number of points, which is 4 here.
    s.SetControlPointMode(4, BezierControlPointMode::Mirrored);
    EXPECT_EQ(log->Count(engine::LogLevel::Warning), 3);
    ExpectNear(s.points[3], {0, 0, 8});
}

TEST(BezierSpline, AlighGroundDropsPointsOntoTheGroundObject) {
    engine::World world;
    engine::PhysicsWorld physics;
    world.AddSystem(&physics);
    auto* ground = world.CreateObject("ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    ground->GetTransform().SetPosition({0, 1.5f, 0});
    // The box spans y from 1.4 to 1.6 and reaches 2 units from the centre along x and z.
    ground->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 4});
    // Something else below, not ground: ignored.
    auto* other = world.CreateObject("block");
    // The block stands right under the third point, so taking it for ground would give that point
    // the height 0.5 and not 0.
    other->GetTransform().SetPosition({10, 0.5f, 0});
    other->AddComponent<engine::BoxCollider>();

    BezierSpline s;
    // In order: above the ground, inside its outline but beneath it, above the other block, and
    // over nothing at all. A point whose ray finds no ground is set to y = 0.
    s.points = {{0, 5, 0}, {1, 0, 1}, {10, 5, 0}, {0, 0.05f, 20}};
    s.AlighGround();
    EXPECT_FLOAT_EQ(s.points[0].y, 1.5f) << "the object's height, not the hit point's";
    EXPECT_FLOAT_EQ(s.points[1].y, 0.0f) << "below the ground top: the ray starts at 0.1 and misses";
    EXPECT_FLOAT_EQ(s.points[2].y, 0.0f);
    EXPECT_FLOAT_EQ(s.points[3].y, 0.0f);
    EXPECT_FLOAT_EQ(s.points[0].x, 0.0f);
    // The physics object is declared after the world and so is destroyed first; the world must let
    // go of it before that.
    world.RemoveSystem(&physics);
}

TEST(BezierSplineBehaviour, SplineSurvivesCloningAndBadDocumentsAreRefused) {
    engine::World world;
    auto* o = world.CreateObject("track");
    auto* b = o->AddComponent<BezierSplineBehaviour>();
    b->bezierSpline.AddCurve();
    b->bezierSpline.SetLoop(true);
    auto* copy = world.Clone(*o)->GetComponent<BezierSplineBehaviour>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bezierSpline.points.size(), 7u);
    EXPECT_TRUE(copy->bezierSpline.Loop());

    const engine::TypeInfo& info = engine::TypeRegistry::Ensure<BezierSplineBehaviour>();
    const engine::FieldInfo* field = info.FindField("bezierSpline");
    ASSERT_TRUE(field);
    // Field access is tested without a full document. A spline refers to no objects, components or
    // assets, so these contexts can answer null throughout.
    struct NoRefs : engine::WriteContext {
        engine::Json RefTo(const engine::SceneObject*) override { return nullptr; }
        engine::Json RefTo(const engine::Component*) override { return nullptr; }
    } wctx;
    engine::Json doc = field->write(*b, wctx);
    struct Reader : engine::ReadContext {
        engine::SceneObject* ResolveObject(const engine::Json&) override { return nullptr; }
        engine::Component* ResolveComponent(const engine::Json&, const std::type_info&) override { return nullptr; }
        std::shared_ptr<engine::Asset> LoadAsset(const std::string&, const std::type_info&) override { return nullptr; }
        // Running the deferred work at once means that anything the field postpones is done by the
        // time read returns.
        void Defer(std::function<void()> f) override { f(); }
        void Error(const std::string&) override {}
    } rctx;
    BezierSplineBehaviour fresh;
    ASSERT_TRUE(field->read(fresh, doc, rctx));
    EXPECT_EQ(fresh.bezierSpline.points, b->bezierSpline.points);
    EXPECT_TRUE(fresh.bezierSpline.Loop());

    const char* bad[] = {
        R"({"points": [[0,0,0],[0,0,1]], "modes": [0, 0]})",                       // no whole curve
        R"({"points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3]], "modes": [0]})",          // modes short
        R"({"points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3]], "modes": [0, 7]})",       // unknown mode
        R"({"points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3]], "modes": [0, 0], "x": 1})",  // unknown key
        R"([1, 2])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        BezierSplineBehaviour target;
        // Parsing succeeds for these texts, since they are valid JSON; it is the field's own
        // reader that has to reject their content and report false.
        EXPECT_FALSE(field->read(target, engine::Json::parse(text), rctx));
        EXPECT_EQ(target.bezierSpline.points.size(), 4u) << "keeps its spline";
    }
}
