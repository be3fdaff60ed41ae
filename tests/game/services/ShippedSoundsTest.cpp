// Every sound the game plays is shipped, loads through the store, and stays soft and short. The
// sounds are the game's own: the level controller's lists (what a level load preloads: the build
// sounds and the jingles) and every sound the game ships; each needs a length judged below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "game/gameplay/GamePlay.h"

namespace fs = std::filesystem;

TEST(ShippedSounds, EverySoundTheGamePlaysLoadsAndIsSoftAndShort) {
    engine::World world;
    const std::string assets = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    engine::AssetStore store(assets + "/Resources", assets + "/data");
    engine::RegisterAudioLoaders(store);
    engine::ScopedLogCapture log;

    struct Length {
        float minSeconds, maxSeconds;
    };
    const Length build{0.08f, 0.15f};  // one a block: shorter than the building rhythm
    const std::map<std::string, Length> others = {
        {"complete", {0.2f, 1.0f}},  {"win", {0.5f, 2.0f}},          {"lose_01", {0.2f, 1.0f}},
        {"play_again", {0.2f, 1.0f}}, {"press_01", {0.02f, 0.2f}},    {"select_01", {0.02f, 0.2f}},
        {"Fireworks01", {0.5f, 2.5f}}, {"Fireworks02", {0.5f, 2.5f}}, {"Fireworks03", {0.5f, 2.5f}},
    };

    const GamePlay controller;
    std::map<std::string, Length> sounds;
    for (const std::string& name : controller.blockAudios) sounds[name] = build;
    std::set<std::string> named(controller.audios.begin(), controller.audios.end());
    // The screens' own sounds (the button clicks) are shipped beside them.
    for (const auto& file : fs::directory_iterator(assets + "/Resources/Audios/" + controller.audiotPath))
        named.insert(file.path().stem().string());
    for (const std::string& name : named) {
        if (sounds.count(name)) continue;
        auto it = others.find(name);
        ASSERT_NE(it, others.end()) << name << " is a sound of the game without a length judged here";
        sounds[name] = it->second;
    }

    for (const auto& [name, length] : sounds) {
        SCOPED_TRACE(name);
        auto clip = store.Load<engine::AudioClip>("Audios/" + controller.audiotPath + name);
        ASSERT_TRUE(clip) << "not shipped";
        EXPECT_GE(clip->Length(), length.minSeconds);
        EXPECT_LE(clip->Length(), length.maxSeconds);
        float peak = 0;
        for (float v : clip->Samples()) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << "silent";
        EXPECT_LT(peak, 0.9f) << "too loud to repeat";
        // Starts and ends quietly: no click when it is cut in or out.
        EXPECT_LT(std::fabs(clip->Samples().front()), 0.01f);
        EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
    }
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0);
}
