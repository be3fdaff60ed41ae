// A long headless run of the shipped game played by the bot, designed levels and then the random
// phase, with the program's resident memory, its scene objects and its effect pools sampled at every
// level (the run record writes them into the summary). After a warm-up of 50 levels (screens made
// on first use, caches filled) memory stays within 8 MiB of where it was and does not creep, every
// level starts with the same number of pooled objects (each unload empties the pools and each load
// makes the same effect set), and a model played again starts with as many scene objects as before.
//
// Short form (the test command): 200 levels without drawing (--no-render: the game runs the same,
// the software renderer is what takes the time). Long form, by hand:
//   WIREBUILD_SOAK_LEVELS=1000 WIREBUILD_SOAK_RENDER=1 build/release/tests/test_e2e --gtest_filter='Soak*'
// draws every frame of 1000 levels offscreen (about an hour on this machine at 180x320).
//
// The designed levels, drawn: the whole stage table played once with every frame drawn offscreen,
// resident memory at each clear under 400 MB (about 320 MB on this machine).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace runfiles;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

// AddressSanitizer holds freed memory back in its quarantine and pads every block, so resident
// memory under it says nothing about the game's; leaks are LeakSanitizer's job in that build.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RESIDENT_MEMORY_MEANS_SOMETHING = false;
#else
constexpr bool RESIDENT_MEMORY_MEANS_SOMETHING = true;
#endif
#else
constexpr bool RESIDENT_MEMORY_MEANS_SOMETHING = true;
#endif

constexpr int WARM_UP_LEVELS = 50;
constexpr int64_t MEMORY_BOUND_KB = 8 * 1024;  // the most memory may grow after the warm-up
constexpr int64_t CREEP_BOUND_KB = 4 * 1024;   // the most the last quarter may sit above the second
constexpr int DESIGNED_LEVELS = 25;              // the shipped stage table
constexpr int64_t DRAWN_RESIDENT_BOUND_KB = 400 * 1024;

}  // namespace

TEST(Soak, HundredsOfLevelsKeepMemoryPoolsAndObjectsFlat) {
    const int levels = EnvInt("WIREBUILD_SOAK_LEVELS", 200);
    ASSERT_GT(levels, WARM_UP_LEVELS * 2) << "the soak needs more levels than twice its warm-up";
    const bool render = std::getenv("WIREBUILD_SOAK_RENDER") != nullptr;
    const fs::path dir = HeadlessFolder("wb-soak");

    std::string out;
    ASSERT_EQ(RunProgram(dir,
                         std::string("--headless ") + (render ? "" : "--no-render ") +
                             "--autoplay --fixed-fps 30 --window 180x320 --seed 9 --levels " + std::to_string(levels) +
                             " --frames " + std::to_string(levels * 3000) + " --save-dir save --summary soak.json --log soak.log",
                         &out),
              0)
        << out;
    nlohmann::json summary = ReadJson(dir / "soak.json");
    ASSERT_TRUE(summary.is_object()) << out;
    ASSERT_EQ(summary["levels_cleared"], levels);
    const nlohmann::json& played = summary["levels"];
    ASSERT_EQ(played.size(), size_t(levels));
    EXPECT_EQ(played.back()["random"], true) << "the run never reached the random phase";

    // Memory, sampled at each clear.
    std::vector<int64_t> kb;
    for (const auto& l : played) kb.push_back(l["resident_kb"].get<int64_t>());
    if (!RESIDENT_MEMORY_MEANS_SOMETHING) std::printf("(resident memory is not checked under AddressSanitizer)\n");
    if (kb.front() > 0 && RESIDENT_MEMORY_MEANS_SOMETHING) {
        const int64_t base = kb[WARM_UP_LEVELS];
        const int64_t peak = *std::max_element(kb.begin() + WARM_UP_LEVELS, kb.end());
        EXPECT_LE(peak - base, MEMORY_BOUND_KB) << "resident memory grew from " << base << " KiB to " << peak << " KiB";
        auto mean = [&](size_t from, size_t to) {
            int64_t sum = 0;
            for (size_t i = from; i < to; ++i) sum += kb[i];
            return sum / int64_t(to - from);
        };
        const size_t n = kb.size();
        EXPECT_LE(mean(3 * n / 4, n) - mean(n / 4, n / 2), CREEP_BOUND_KB) << "resident memory creeps";
    }

    // The pools: the same effect set at every level, nothing left over from earlier ones.
    for (const auto& l : played) EXPECT_EQ(l["pooled"], played[0]["pooled"]) << l.dump();

    // Scene objects when a model is ready to start: the same each time it comes again after the
    // warm-up, but for one step up when a screen is first made late (the failure screen, say).
    std::map<int, std::vector<int>> byModel;
    for (int i = WARM_UP_LEVELS; i < levels; ++i) byModel[played[i]["model"]].push_back(played[i]["objects"]);
    for (auto& [model, counts] : byModel) {
        int steps = 0;
        for (size_t i = 1; i < counts.size(); ++i) {
            EXPECT_GE(counts[i], counts[i - 1]) << "model " << model;
            steps += counts[i] != counts[i - 1];
        }
        EXPECT_LE(steps, 1) << "model " << model << " starts with more objects each time it comes";
    }
    EXPECT_EQ(Count(ReadFile(dir / "soak.log"), "[error]"), 0u);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(Soak, TheDesignedLevelsDrawnStayUnderFourHundredMegabytes) {
    // Its one figure is resident memory, which says nothing under the sanitizers; their pass has
    // the drawn levels in the other end-to-end tests.
    if (!RESIDENT_MEMORY_MEANS_SOMETHING) GTEST_SKIP() << "resident memory is the sanitizer's here";
    const fs::path dir = HeadlessFolder("wb-soak-drawn");
    std::string out;
    ASSERT_EQ(RunProgram(dir,
                         "--headless --autoplay --fixed-fps 30 --window 180x320 --seed 9 --levels " +
                             std::to_string(DESIGNED_LEVELS) + " --frames " + std::to_string(DESIGNED_LEVELS * 4000) +
                             " --save-dir save --summary soak.json --log soak.log",
                         &out),
              0)
        << out;
    nlohmann::json summary = ReadJson(dir / "soak.json");
    ASSERT_TRUE(summary.is_object()) << out;
    ASSERT_EQ(summary["levels_cleared"], DESIGNED_LEVELS);
    const nlohmann::json& played = summary["levels"];
    ASSERT_EQ(played.size(), size_t(DESIGNED_LEVELS));
    EXPECT_EQ(played.back()["random"], false) << "more levels than the stage table holds";
    int64_t peak = 0;
    for (const auto& l : played) peak = std::max(peak, l["resident_kb"].get<int64_t>());
    std::printf("designed levels drawn: %lld KiB resident at the most\n", static_cast<long long>(peak));
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, DRAWN_RESIDENT_BOUND_KB) << "resident memory reached " << peak << " KiB";
    EXPECT_EQ(Count(ReadFile(dir / "soak.log"), "[error]"), 0u);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}
