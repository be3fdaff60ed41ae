// Every sound the game plays is shipped, loads through the store, and stays soft and short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

// Loads each listed clip from the shipped assets and checks its length, its peak and its first and
// last samples against limits. The audio loaders are registered before the first load, and the log
// capture spans the whole loop, so an error logged during any load fails the final count.
TEST(ShippedSounds, EverySoundTheGamePlaysLoadsAndIsSoftAndShort) {
    engine::World world;
    const std::string assets = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    engine::AssetStore store(assets + "/Resources", assets + "/data");
    engine::RegisterAudioLoaders(store);
    engine::ScopedLogCapture log;
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"block01", 0.08f, 0.15f}, {"block02", 0.08f, 0.15f}, {"block03", 0.08f, 0.15f}, {"block04", 0.08f, 0.15f},
        {"block05", 0.08f, 0.15f}, {"complete", 0.2f, 1.0f},   {"win", 0.5f, 2.0f},        {"lose_01", 0.2f, 1.0f},
        {"play_again", 0.2f, 1.0f}, {"press_01", 0.02f, 0.2f}, {"select_01", 0.02f, 0.2f}, {"Fireworks01", 0.5f, 2.5f},
        {"Fireworks02", 0.5f, 2.5f}, {"Fireworks03", 0.5f, 2.5f},
    };
    for (const Case& c : cases) {
        auto clip = store.Load<engine::AudioClip>(std::string("Audios/Sound/") + c.name);
        // Stops the test at a missing clip, since the lines below dereference it.
        ASSERT_TRUE(clip) << c.name;
        EXPECT_GE(clip->Length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.name;
        float peak = 0;
        // Takes absolute values so that negative swings count: samples of 0.2 and -0.5 give a peak
        // of 0.5.
        for (float v : clip->Samples()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << c.name << " is silent";
        EXPECT_LT(peak, 0.9f) << c.name << " is too loud to repeat";
        // Starts and ends quietly: no click when it is cut in or out.
        EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f) << c.name;
        EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f) << c.name;
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
}
