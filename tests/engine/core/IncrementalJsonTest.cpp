// The sliced JSON parser against the ordinary one (nlohmann's, which the game's messages come from):
// what it accepts the ordinary one accepts with the same value, types of numbers included; what
// the ordinary one refuses it refuses; it keeps to CheckJsonText's limits; and it gets there a
// slice at a time. Checked on a table of tricky texts and on thousands of mutations of a document.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/IncrementalJson.h"
#include "engine/core/LimitedRead.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {


struct Outcome {
    bool ok = false;
    Json value;
};

Outcome Sliced(std::string_view text, const TextLimits& limits) {
    IncrementalJsonParser p(text, limits);
    // A deadline already passed: every call does only a little.
    while (!p.Continue(std::chrono::steady_clock::time_point{})) {
    }
    Outcome o;
    o.ok = p.Succeeded();
    if (o.ok) o.value = p.Take();
    return o;
}

Outcome Ordinary(std::string_view text, const TextLimits& limits) {
    Outcome o;
    if (CheckJsonText(text, limits)) return o;
    Json v = Json::parse(text.begin(), text.end(), nullptr, false);
    o.ok = !v.is_discarded();
    if (o.ok) o.value = std::move(v);
    return o;
}

// The contract: never accepts what the ordinary parser refuses, and builds the same value. It may
// refuse a few odd texts the ordinary parser accepts (a NUL byte before the end, a number that
// rounds to zero): the caller then asks the ordinary parser, so those are allowed.
::testing::AssertionResult Agrees(const std::string& text, const TextLimits& limits) {
    const Outcome mine = Sliced(text, limits), theirs = Ordinary(text, limits);
    if (mine.ok && !theirs.ok) return ::testing::AssertionFailure() << "accepted what the ordinary parser refuses";
    if (mine.ok && !IncrementalJsonParser::SameValue(mine.value, theirs.value))
        return ::testing::AssertionFailure() << "built " << mine.value.dump() << " for " << theirs.value.dump();
    if (!mine.ok && theirs.ok) {
        const bool nul = text.find('\0') != std::string::npos;
        const bool tiny = text.find("e-") != std::string::npos || text.find("E-") != std::string::npos;
        if (!nul && !tiny) return ::testing::AssertionFailure() << "refused what the ordinary parser accepts";
    }
    return ::testing::AssertionSuccess();
}

TextLimits Roomy() {
    TextLimits l;
    l.maxBytes = 1 << 20;
    l.maxDepth = 64;
    l.maxValues = 100000;
    return l;
}

TEST(IncrementalJson, AgreesWithTheOrdinaryParserOnTrickyTexts) {
    const std::string texts[] = {
        // accepted
        R"({"a": [1, -2, 3.5, 1e3, -0, 0, 1E-2, 2.5e+10], "b": {"c": null, "d": true, "e": false}})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
        R"(["plain", "esc \" \\ \/ \b \f \n \r \t", "\u00e9\u4e2d\ud83d\ude00", "\u0000 inside"])",
        "[\"caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBF\"]",
        R"({"k": 1, "k": 2, "j": 3, "k": 4})",
        R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k5":55})",
        "\xEF\xBB\xBF{\"bom\": 1}",
        " \t\r\n[ ] \n",
        "{}", "[]", "\"just a string\"", "42", "-1.5", "null", "[[[[[]]]]]",
        // refused
        "", " ", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\"}", "{\"a\":}", "{,}", "{1:2}", "[1 2]", "[] x", "01", "1.", ".5",
        "-", "+1", "1e", "1e+", "--1", "tru", "nul", "falsey", "[\"unterminated]", "[\"tab\there\"]",
        R"(["\x"])", R"(["\u12"])", R"(["\u12G4"])", R"(["\ud800"])", R"(["\ud800\u0041"])", R"(["\udc00"])",
        "[\"\xC0\x80\"]", "[\"\xED\xA0\x80\"]", "[\"\xF5\x80\x80\x80\"]", "[\"\xE0\x80\x80\"]", "[\"\xF4\x90\x80\x80\"]",
        "[\"\xC3\"]", "[\"\x80\"]", "\xEF\xBB{}", "[1e400]", "[-1e400]", "{\"a\" 1}", "[1]]", "[[1]", "]",
        // left to the ordinary parser (accepted there, refused here)
        std::string("{}\0garbage", 10), "[1e-400]",
    };
    for (const std::string& t : texts) EXPECT_TRUE(Agrees(t, Roomy())) << t;
}

TEST(IncrementalJson, KeepsToTheLimitsAsTheyAreCounted) {
    TextLimits small;
    small.maxBytes = 200;
    small.maxDepth = 4;
    small.maxValues = 10;
    const std::string texts[] = {"[[[[]]]]", "[[[[[]]]]]", R"({"a":{"b":{"c":{"d":{}}}}})", "[1,2,3,4,5,6,7,8,9,10]",
                                 "[1,2,3,4,5,6,7,8,9,10,11]", "[[],[],[],[],[],[]]", R"(["[[[[[[", "{{{{"])",
                                 "\"" + std::string(300, 'x') + "\""};
    for (const std::string& t : texts) {
        EXPECT_TRUE(Agrees(t, small)) << t;
        EXPECT_EQ(Sliced(t, small).ok, !CheckJsonText(t, small) && Ordinary(t, Roomy()).ok) << t;
    }
}

TEST(IncrementalJson, AgreesOnThousandsOfMutationsOfADocument) {
    const std::string doc = R"({"format": "wirebuild-prefab", "version": 1, "root": {"name": "L\u00e9vel",
      "components": [{"type": "Level", "lowY": 0.5}], "children": [{"name": "Piece", "childTable": {
      "template": {"tag": "BlockObject", "components": [{"type": "MeshFilter", "mesh": "Mesh/Cube"}]},
      "columns": ["name", "position", "MeshRenderer.material"],
      "rows": [["b0", [0, 0.5, -1], "Material/Roof"], ["b1", [1e2, -2.25, 3], "Material/\"Wall\""], ["b2", [7, 8, 9], null]]}}]}})";
    ASSERT_TRUE(Sliced(doc, Roomy()).ok);
    const char alphabet[] = "{}[],:\"\\0123456789.-+eE tfnul\x80\xC3\xED\xEF\xBB\xBF\x01";
    std::mt19937 rng(16);
    for (int i = 0; i < 6000; ++i) {
        std::string t = doc;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits && !t.empty(); ++e) {
            const size_t at = rng() % t.size();
            const char c = alphabet[rng() % (sizeof alphabet - 1)];
            switch (rng() % 3) {
                case 0: t[at] = c; break;
                case 1: t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: t.erase(at, 1 + rng() % 4); break;
            }
        }
        ASSERT_TRUE(Agrees(t, Roomy())) << t;
    }
}

TEST(IncrementalJson, ParsesABigDocumentASliceAtATime) {
    std::string text = "[";
    for (int i = 0; i < 20000; ++i) text += (i ? "," : "") + std::string("[\"b") + std::to_string(i) + "\", [1, 0.5, -2]]";
    text += "]";
    TextLimits limits = Roomy();
    limits.maxValues = 1000000;
    IncrementalJsonParser p(text, limits);
    int calls = 0;
    float last = 0;
    while (!p.Continue(std::chrono::steady_clock::time_point{})) {
        ++calls;
        EXPECT_GE(p.Progress(), last);
        last = p.Progress();
    }
    EXPECT_GT(calls, 50) << "each call parses only a few hundred values once its time is up";
    ASSERT_TRUE(p.Succeeded());
    EXPECT_EQ(p.Progress(), 1.0f);
    EXPECT_TRUE(IncrementalJsonParser::SameValue(p.Take(), Json::parse(text)));
}

}  // namespace
