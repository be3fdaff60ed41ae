// The seven states of the main process. Each opens and closes its screens through the UI manager;
// "base exit" (releasing unreferenced assets) sits where the flow needs it in each exit.
//
//   Main_GameInit     one frame: managers made, then the title
//   Main_GameMenu     the title screen; the save is loaded on the first visit of a run
//   Main_Load         banner, then the level controller loads the level
//   Main_TapToStart   play HUD and tap-to-start screen; reports the level start
//   Main_PlayGame     the level controller runs the play; the pause over it
//   Main_GameOver     the failure screen; reports the failure
//   Main_GameClear    waits for the camera, asks for a rating after the third level (where there is
//                     a store page) or shows an interstitial when the ad bridge's pacing allows
//                     one (time stands still meanwhile), then the clear screen
#pragma once

#include <any>
#include <functional>
#include <string>

#include "game/core/BaseState.h"
#include "game/flow/MainProcessManager.h"

namespace Quillon::Library {

using MainState = BaseState<MainProcessState>;

class Main_GameInit : public MainState {
public:
    using MainState::MainState;
    // Makes sure the trigger dispatcher and the level controller exist. They live above the flow,
    // so the game root sets this; without it the state only warns when no controller is loaded.
    static inline std::function<void()> ensureGameplay;
    void OnEnter() override;
};

class Main_GameMenu : public MainState {
public:
    using MainState::MainState;
    std::string UIGameTitleName = "UIGameTitle";
    void OnEnter() override;
    void OnExit() override;
};

class Main_Load : public MainState {
public:
    using MainState::MainState;
    void OnEnter() override;
    void OnExit() override;
};

// Play, and the pause over it: Escape, P or a pad's Start (each also resumes), or the window
// (the page, in the browser) losing the keyboard focus, stop game time, hold the sounds and show
// the pause card until the player picks RESUME; the card's RESTART and HOME leave the state.
class Main_PlayGame : public MainState {
public:
    using MainState::MainState;
    static inline const std::string UIGamePlayName = "UIGamePlay";
    static inline const std::string UIGamePauseName = "UIGamePause";
    // Whether the window has the keyboard focus; none: the renderer's window is asked. Tests put a
    // stand-in here.
    static inline std::function<bool()> windowHasFocus;

    void OnEnter() override;
    void OnProcess() override;
    void OnExit() override;
    // Both do nothing when the pause is already so, or changed in this frame; Resume says whether
    // play went on.
    void Pause();
    bool Resume();
    bool IsPaused() const { return paused_; }

private:
    bool HasFocus() const;
    bool paused_ = false;
    bool hadFocus_ = true;
    float scaleBeforePause_ = 1.0f;
    // The frame the pause last opened or closed: the key that did it is seen by the play state and
    // by the screens' Back in the same frame, and must count once.
    int64_t changedFrame_ = -1;
};

class Main_TapToStart : public MainState {
public:
    using MainState::MainState;
    std::string UITapToStartName = "UITapToStart";
    static inline const std::string UIGamePlayName = "UIGamePlay";
    void OnEnter() override;
    void OnExit() override;
};

class Main_GameOver : public MainState {
public:
    using MainState::MainState;
    static inline const std::string UIGameOverName = "UIGameOver";
    void OnEnter() override;
    void OnExit() override;
};

class Main_GameClear : public MainState {
public:
    using MainState::MainState;
    std::string UIGameClearName = "UIGameClear";
    bool hasShowADs = false;
    bool delayShowUI = false;
    float delayShowUITime = 0.0f;
    // Seconds between the end flight's arrival (no advert shown) and the clear screen: a beat to
    // see the finished model, short enough that LEVEL COMPLETE comes within 3 s of the last block.
    static inline float clearScreenDelaySeconds = 0.3f;
    // Real seconds to wait for an interstitial to close before showing the clear screen anyway.
    static inline float interstitialTimeoutSeconds = 60.0f;
    // The rating is asked at the clear that brings the level index to this (after the third level);
    // tests that tour the screens set it to reach the question sooner.
    static inline int askRatingAtLevelIndex = 3;
    // Asks it on an edition without a store page too (tests that tour every screen).
    static inline bool askRatingWithoutStorePage = false;

    void OnEnter() override;
    void OnProcess() override;
    void OnExit() override;
    void InterstitialOnAdClosed(const std::any& eventData);

private:
    void InterstitialStep();
    void ShowClearScreen();
    bool waitingForAd_ = false;
    bool askingRating_ = false;
    float adShownAt_ = 0.0f;
};

}  // namespace Quillon::Library
