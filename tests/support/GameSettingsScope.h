// The game-wide switches tests turn (the dev build, the clear screen's timings, the stand-ins the
// dev panel and the pause read, the save slot, the running totals), kept as a test found them and
// put back when it ends, whether its assertions held or not. Fixtures hold one as a member; a
// test without a fixture of its own uses GameSettingsTest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "game/data/PlayerPrefsForJsonData.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/GamePlay.h"
#include "game/ui/UIDev.h"

namespace flowtest {

namespace detail {

inline auto GameSettings() {
    using namespace Quillon::Library;
    return std::tie(GamePlay::devBuild, GamePlay::devBuildEveryFrames, GamePlay::totalBlocksBuilt, GamePlay::levelsCleared,
                    Main_GameInit::ensureGameplay, Main_PlayGame::windowHasFocus, Main_GameClear::clearScreenDelaySeconds,
                    Main_GameClear::interstitialTimeoutSeconds, Main_GameClear::askRatingAtLevelIndex,
                    Main_GameClear::askRatingWithoutStorePage, UIDev::levelIndexSource, UIDev::levelPlayingSource,
                    UIDev::stateNameSource, UIDev::levelCountSource, UIDev::playLevelSink, UIDev::devBuildSource,
                    UIDev::devBuildSink, PlayerPrefsForJsonData::SlotIndex);
}

template <typename... T> std::tuple<T...> Copy(const std::tuple<T&...>& settings) { return settings; }

}  // namespace detail

class GameSettingsScope {
public:
    GameSettingsScope() = default;
    ~GameSettingsScope() { detail::GameSettings() = saved_; }
    GameSettingsScope(const GameSettingsScope&) = delete;
    GameSettingsScope& operator=(const GameSettingsScope&) = delete;

private:
    decltype(detail::Copy(detail::GameSettings())) saved_ = detail::GameSettings();
};

class GameSettingsTest : public ::testing::Test {
    GameSettingsScope settings_;
};

}  // namespace flowtest
