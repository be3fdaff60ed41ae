// The flat id map against std::unordered_map under a long random mix of inserts, look-ups and
// erases (erasing shifts entries back, the part most easily got wrong), and the small-object pool's
// reuse and its count of free bytes.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "engine/core/IdMap.h"
#include "engine/core/SmallObjects.h"

using namespace engine;

TEST(IdMap, AgreesWithTheStandardMapThroughInsertsErasesAndGrowth) {
    IdMap<int> flat;
    std::unordered_map<InstanceId, int> want;
    std::mt19937 rng(7);
    // Ids in runs, as a level hands them out, plus scattered ones that collide in the table.
    std::uniform_int_distribution<int> pick(1, 5000), op(0, 9);
    for (int i = 0; i < 200000; ++i) {
        const InstanceId id = op(rng) < 2 ? pick(rng) * 4096 : pick(rng);
        switch (op(rng)) {
            case 0: case 1: case 2: case 3:
                flat[id] = i;
                want[id] = i;
                break;
            case 4: case 5: case 6:
                EXPECT_EQ(flat.erase(id), want.erase(id)) << id;
                break;
            default: {
                auto it = flat.find(id);
                auto w = want.find(id);
                ASSERT_EQ(it == flat.end(), w == want.end()) << id;
                if (w != want.end()) EXPECT_EQ(it->second, w->second);
            }
        }
    }
    ASSERT_EQ(flat.size(), want.size());
    size_t seen = 0;
    for (auto& [id, v] : flat) {
        ASSERT_TRUE(want.count(id)) << id;
        EXPECT_EQ(v, want.at(id));
        ++seen;
    }
    EXPECT_EQ(seen, want.size()) << "iteration visits every entry once";
    EXPECT_EQ(flat.count(0), 0u);
    EXPECT_THROW(flat.at(999999), std::out_of_range);
}

TEST(SmallObjects, FreedSlotsAreReusedAndCountedAsFree) {
    const size_t freeBefore = SmallObjects::FreeBytes();
    void* a = SmallObjects::Allocate(40);
    void* b = SmallObjects::Allocate(40);
    EXPECT_NE(a, b);
    if (SmallObjects::SlabBytes() == 0) {
        SmallObjects::Free(a, 40);
        SmallObjects::Free(b, 40);
        GTEST_SKIP() << "the pool is off under the address sanitizer (objects go to the heap)";
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    SmallObjects::Free(a, 40);
    EXPECT_EQ(SmallObjects::Allocate(36), a) << "a slot of the same rounded size comes back";
    SmallObjects::Free(a, 36);
    SmallObjects::Free(b, 40);
    EXPECT_GE(SmallObjects::FreeBytes(), freeBefore);
    // Big ones go to the ordinary heap and come back from it.
    void* big = SmallObjects::Allocate(SmallObjects::MAX_SIZE + 1);
    SmallObjects::Free(big, SmallObjects::MAX_SIZE + 1);
}
