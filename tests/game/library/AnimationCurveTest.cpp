/*
 * Checks how a curve of keys is evaluated and how it is read from and written to JSON. Evaluation
 * joins neighbouring keys by a cubic that follows their tangents, and holds the end values outside
 * the keys. Reading accepts a short key of time and value or a full key with both tangents, and
 * changes the target curve only if the whole text is valid. The two stub contexts are there
 * because the field functions require one.
 */
#include "game/library/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Json;
using Quillon::Library::AnimationCurve;
using Quillon::Library::Keyframe;

namespace {

struct NoReferences : engine::ReadContext {
    engine::SceneObject* ResolveObject(const Json&) override { return nullptr; }
    engine::Component* ResolveComponent(const Json&, const std::type_info&) override { return nullptr; }
    std::shared_ptr<engine::Asset> LoadAsset(const std::string&, const std::type_info&) override { return nullptr; }
    // Runs the work at once, since nothing here would run it later.
    void Defer(std::function<void()> f) override { f(); }
    void Error(const std::string&) override {}
};
struct NoWrites : engine::WriteContext {
    Json RefTo(const engine::SceneObject*) override { return nullptr; }
    Json RefTo(const engine::Component*) override { return nullptr; }
};

bool Read(const char* text, AnimationCurve& curve) {
    NoReferences ctx;
    return engine::FieldTraits<AnimationCurve>::Read(Json::parse(text), curve, ctx);
}

TEST(AnimationCurveTest, EvaluatesKeysHeldBeyondTheirEnds) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    AnimationCurve hold = AnimationCurve::Constant(0, 1, 1);
    // Flat tangents at both ends give 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 0, 0, 0}});
    struct Case {
        const char* name;
        const AnimationCurve& curve;
        float time, value;
    } cases[] = {
        {"line start", line, 0, 0},        {"line quarter", line, 0.25f, 0.25f}, {"line end", line, 1, 1},
        {"line before", line, -3, 0},      {"line after", line, 7, 1},           {"hold", hold, 0.3f, 1},
        {"ease quarter", ease, 0.25f, 0.15625f}, {"ease half", ease, 0.5f, 0.5f},
        {"bump peak", bump, 0.5f, 2},      {"bump slope", bump, 0.75f, 1},       {"bump end", bump, 1, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-6f) << c.name;
    // A curve without keys gives 0, a single key holds its value everywhere, and a NaN time gives
    // 0 instead of spreading.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{0.2f, 3, 0, 0}}).Evaluate(0.9f), 3.0f);
    EXPECT_EQ(line.Evaluate(NAN), 0.0f);
}

TEST(AnimationCurveTest, ReadsFullKeysAndStraightShortKeysInTimeOrder) {
    AnimationCurve c;
    // The keys come in reverse and must be sorted by time; otherwise the result couldn't equal the
    // line.
    ASSERT_TRUE(Read("[[1, 1], [0, 0]]", c));
    EXPECT_EQ(c, AnimationCurve::Linear(0, 0, 1, 1));
    ASSERT_TRUE(Read("[[0, 0], [0.5, 1], [1, 0]]", c));
    EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-6f);  // straight slopes into the peak
    // Each slope comes from the neighbouring key: (1 - 0) / 0.5 = 2 going in and (0 - 1) / 0.5 =
    // -2 going out.
    EXPECT_EQ(c.keys[1].inTangent, 2.0f);
    EXPECT_EQ(c.keys[1].outTangent, -2.0f);
    // Full keys keep their zero tangents, where short ones would get a slope of 1.
    ASSERT_TRUE(Read("[[0, 0, 0, 0], [1, 1, 0, 0]]", c));
    EXPECT_EQ(c, AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}));

    AnimationCurve written = AnimationCurve({{0, 0.25f, 0, 1.5f}, {0.75f, 1, -2, 3}});
    NoWrites w;
    ASSERT_TRUE(Read(engine::FieldTraits<AnimationCurve>::Write(written, w).dump().c_str(), c));
    EXPECT_EQ(c, written);
}

TEST(AnimationCurveTest, RefusesMalformedCurvesAndKeepsTheOldOne) {
    // Covers a wrong container, keys of one, three or five numbers, a text value, and 1e300, which
    // is valid JSON but too large for a float.
    const char* bad[] = {"{}", "[1, 2]", "[[0]]", "[[0, 1, 2]]", "[[0, \"one\"]]", "[[0, 1e300]]", "[[0, 1, 2, 3, 4]]"};
    for (const char* text : bad) {
        AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
        EXPECT_FALSE(Read(text, c)) << text;
        EXPECT_EQ(c, AnimationCurve::Linear(0, 0, 1, 1)) << text;
    }
}

}  // namespace
