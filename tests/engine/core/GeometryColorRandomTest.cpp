// Bounds, rectangles, colours with HTML text, and the seedable random source.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "tests/engine/core/TestMath.h"

using engine::Bounds;
using engine::Color;
using engine::Rect;
using engine::Vector3;
using testmath::Near;

namespace {

TEST(BoundsTest, EncapsulateGrowsToHoldPointsAndBounds) {
    // The arguments are the centre and the full size; extents are half the size, so this box runs
    // from 0 to 2 on each axis.
    Bounds b({1, 1, 1}, {2, 2, 2});
    EXPECT_TRUE(Near(b.Min(), {0, 0, 0}));
    EXPECT_TRUE(Near(b.Max(), {2, 2, 2}));
    EXPECT_TRUE(Near(b.extents, {1, 1, 1}));
    // Only the sides the point lies beyond move: the low x goes from 0 to -2 and the high z from 2
    // to 5. Centre and size then follow from the new corners.
    b.Encapsulate(Vector3{-2, 1, 5});
    EXPECT_TRUE(Near(b.Min(), {-2, 0, 0}));
    EXPECT_TRUE(Near(b.Max(), {2, 2, 5}));
    EXPECT_TRUE(Near(b.center, {0, 1, 2.5f}));
    EXPECT_TRUE(Near(b.Size(), {4, 2, 5}));
    b.Encapsulate(Vector3{0, 1, 1});  // inside: nothing changes
    EXPECT_TRUE(Near(b.Size(), {4, 2, 5}));
    // This box spans 9.5 to 10.5 in y and -0.5 to 0.5 in z, so it raises the top and lowers the
    // near z side in one call.
    b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
    EXPECT_TRUE(Near(b.Max(), {2, 10.5f, 5}));
    EXPECT_TRUE(Near(b.Min(), {-2, 0, -0.5f}));
    // A zero-size bounds at a point grows from that point.
    Bounds p({3, 3, 3}, {0, 0, 0});
    // The centre moves halfway to the point, and the axes without a difference keep size 0.
    p.Encapsulate(Vector3{5, 3, 3});
    EXPECT_TRUE(Near(p.center, {4, 3, 3}));
    EXPECT_TRUE(Near(p.Size(), {2, 0, 0}));

    struct Case {
        Vector3 point;
        bool inside;
    };
    Bounds unit({0, 0, 0}, {2, 2, 2});
    // The corner (1, 1, 1) counts as inside, unlike the far edge of a Rect below.
    for (Case tc : {Case{{0, 0, 0}, true}, Case{{1, 1, 1}, true}, Case{{1.01f, 0, 0}, false}, Case{{0, -1.5f, 0}, false}})
        EXPECT_EQ(unit.Contains(tc.point), tc.inside);
    // The unit box ends at x = 1. The first box starts at 0.9 and overlaps it, the second starts
    // at 2.1 and leaves a gap.
    EXPECT_TRUE(unit.Intersects(Bounds({1.9f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(unit.Intersects(Bounds({3.1f, 0, 0}, {2, 2, 2})));
}

TEST(RectTest, EdgesCentreAndContainment) {
    // The arguments are x, y, width and height.
    Rect r(10, 20, 100, 50);
    EXPECT_FLOAT_EQ(r.XMax(), 110);
    EXPECT_FLOAT_EQ(r.YMax(), 70);
    EXPECT_FLOAT_EQ(r.Center().x, 60);
    EXPECT_FLOAT_EQ(r.Center().y, 45);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({110, 20}));  // the far edge is outside
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    // The two share the square from (100, 60) to (110, 70). The next one begins exactly at the far
    // edge, and touching is not overlapping.
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 50, 50)));
    EXPECT_FALSE(r.Overlaps(Rect(110, 20, 5, 5)));
}

TEST(ColorTest, ParsesEveryHtmlFormAndRefusesBadText) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    auto B = [](int r, int g, int b, int a = 255) { return Color::FromBytes(r, g, b, a); };
    // Three or four digits are doubled, so 1a3 means 11 AA 33; six or eight are read in pairs, and
    // a missing alpha is 255. The sign and 0x cases have six characters after the '#', so the
    // length check passes and only a strict digit check refuses them.
    const std::vector<Case> cases = {
        {"#F00", B(255, 0, 0)},
        {"#1a3", B(0x11, 0xAA, 0x33)},
        {"#F008", B(255, 0, 0, 0x88)},
        {"#FF8000", B(255, 0x80, 0)},
        {"#ff8000", B(255, 0x80, 0)},
        {"#FF800040", B(255, 0x80, 0, 0x40)},
        {"#00000000", B(0, 0, 0, 0)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"FF0000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#123456789", std::nullopt},
        {"#FF0000 ", std::nullopt},
        {" #FF0000", std::nullopt},
        {"#-F0000", std::nullopt},
        {"#0x1234", std::nullopt},
    };
    for (const Case& tc : cases) {
        std::optional<Color> c = Color::ParseHtml(tc.text);
        // Stops the test on a mismatch, so the comparisons below never read an empty optional.
        ASSERT_EQ(c.has_value(), tc.expected.has_value()) << '"' << tc.text << '"';
        if (!c) continue;
        EXPECT_NEAR(c->r, tc.expected->r, 1e-6f) << tc.text;
        EXPECT_NEAR(c->g, tc.expected->g, 1e-6f) << tc.text;
        EXPECT_NEAR(c->b, tc.expected->b, 1e-6f) << tc.text;
        EXPECT_NEAR(c->a, tc.expected->a, 1e-6f) << tc.text;
    }
    // Text written is text read: a round trip, with out-of-range channels clamped.
    Color c = B(12, 200, 99, 7);
    // Two upper-case digits per channel with leading zeros, 12 as 0C and 7 as 07. There is no '#',
    // so the round trip adds it.
    EXPECT_EQ(c.ToHtmlRGBA(), "0CC86307");
    EXPECT_EQ(c.ToHtmlRGB(), "0CC863");
    EXPECT_EQ(*Color::ParseHtml("#" + c.ToHtmlRGBA()), c);
    // 2 clamps to FF, -1 to 00, and 0.5 * 255 = 127.5 rounds up to 80 hex.
    EXPECT_EQ(Color(2, -1, 0.5f, 1).ToHtmlRGB(), "FF0080");
    Color mid = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
}

TEST(RandomTest, IntegerRangesExcludeTheTopAndCoverEveryValue) {
    engine::Random rng(42);
    struct Case {
        int lo, hi;
    };
    for (Case tc : {Case{0, 5}, Case{-3, 2}, Case{7, 8}, Case{100, 110}}) {
        std::set<int> seen;
        // At most ten values are possible, so 2000 draws leave practically no chance of missing
        // one, and the fixed seed repeats the same draws.
        for (int i = 0; i < 2000; ++i) {
            int v = rng.Range(tc.lo, tc.hi);
            ASSERT_GE(v, tc.lo);
            ASSERT_LT(v, tc.hi);
            seen.insert(v);
        }
        // With both bounds checked above, the count of distinct values shows that each one came
        // up: -3 to 2 gives the five values -3 to 1.
        EXPECT_EQ(static_cast<int>(seen.size()), tc.hi - tc.lo) << tc.lo << ".." << tc.hi;
    }
    // An empty or reversed range gives its low end; the widest range stays inside the integers.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(9, 3), 9);
    // The width of this range does not fit in an int, so a plain hi - lo would overflow.
    for (int i = 0; i < 100; ++i) EXPECT_LT(rng.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, FloatRangesAndPointsInsideTheBallAndSeeding) {
    engine::Random rng(7);
    // Reversed extremes, so the first draw replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        float v = rng.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        // The top is allowed here, unlike in the integer ranges.
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        Vector3 p = rng.InsideUnitSphere();
        // The small slack is for rounding in the sum of squares.
        ASSERT_LE(p.SqrMagnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(rng.OnUnitSphere().Magnitude(), 1.0f, 1e-4f);
        ASSERT_LE(rng.InsideUnitCircle().SqrMagnitude(), 1.0f + 1e-6f);
    }
    // About 2 percent of the range lies beyond each of these marks, roughly 100 of the 5000 draws.
    EXPECT_LT(lo, -1.9f);  // spread over the whole range
    EXPECT_GT(hi, 2.9f);
    EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);

    // The same seed repeats the stream; another seed does not.
    engine::Random a(123), b(123), c(124);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        uint64_t va = a.NextU64();
        EXPECT_EQ(va, b.NextU64());
        // The |= does not short-circuit, so c advances on each turn and stays level with a and b.
        differs |= va != c.NextU64();
    }
    EXPECT_TRUE(differs);
    // Seeding again restarts the stream and drops the 50 draws already made.
    a.Seed(123);
    b.Seed(123);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

}  // namespace
