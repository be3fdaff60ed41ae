/*
 * Carries out what each state of the main flow does on being entered, stepped and left. GAME_INIT
 * moves on to MENU by itself and LOAD moves on when the level controller calls back; the other
 * states here request no change. The level controller is looked up afresh at each use and may be
 * absent, so the states check for it. The pause and the interstitial both stop the global time
 * scale, and the exit of the state that stopped it sets it going again, so the next state doesn't
 * start frozen.
 */
#include "game/flow/MainProcessStates.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputTape.h"
#include "engine/platform/AdService.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Time.h"
#include "game/ads_analytics/AnalyticsLog.h"
#include "game/ads_analytics/QnIronsource.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/services/LocalizationManager.h"
#include "game/core/EventManager.h"
#include "game/flow/GameCore.h"
#include "game/flow/GamePlayBase.h"
#include "game/library/PlatformUtility.h"
#include "game/ui/UIGameClear.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePause.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITapToStart.h"

namespace Quillon::Library {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Listener = Quillon::Game::EventListener;

namespace {

UIManager* UI() { return UIManager::Instance(); }


GamePlayBase* Level() { return GamePlayBase::Current(); }

// Name used in the level reports; without a level controller it falls back to "Level-1", so a
// report always has a name.
std::string LevelLogName() {
    GamePlayBase* level = Level();
    return level ? level->LogLevelName() : "Level-1";
}

}  // namespace

// ---------------------------------------------------------------- GAME_INIT

void Main_GameInit::OnEnter() {
    UI()->Init();
    GameCore::Instance()->Init();
    // The hook takes precedence; the warning comes only when no hook is set and no controller is
    // present.
    if (ensureGameplay)
        ensureGameplay();
    else if (!Level())
        engine::Log::Warning("The main scene holds no level controller");
    // Kept last: this asks to leave the state, so the setup above has to be done by then.
    processManager->ChangeState(MainProcessState::MENU);
}

// ---------------------------------------------------------------- MENU

void Main_GameMenu::OnEnter() {
    UI()->Init();
    GameCore::Instance()->Init();
    GamePlaySaveData::LoadData(0);
    // The texts follow the language the save holds (or the first run picked).
    auto* texts = LocalizationManager::Instance();
    // Settled before the title is loaded below, and skipped when the language already matches.
    if (texts->GetCurrentLanguage() != GameSetting::Instance()->language)
        texts->SetLanguage(GameSetting::Instance()->language);
    UI()->LoadUI(UIGameTitleName, false);
    UI()->ShowUI(UIGameTitleName);
    if (std::string notice = GamePlayBase::TakeOwnLevelNotice(); !notice.empty()) UI()->ShowSystemInfo(notice);
}

void Main_GameMenu::OnExit() {
    MainState::OnExit();
    UI()->HideUI(UIGameTitleName);
}

// ---------------------------------------------------------------- LOAD

void Main_Load::OnEnter() {
    EventManager::Notify(QnEventType::ADS_OPEN_BANNER_AD);
    GamePlayBase* level = Level();
    // Without a controller no change is requested, so the flow stays in LOAD.
    if (!level) {
        engine::Log::Error("There is no level controller to load a level");
        return;
    }
    // The callback holds the manager rather than this state, so it depends only on the manager
    // still existing when the level finishes loading.
    ProcessManagerBase<MainProcessState>* pm = processManager;
    level->Load([pm] { pm->ChangeState(MainProcessState::TAP_TO_START); });
}

void Main_Load::OnExit() {
    MainState::OnExit();
    UI()->HideLoadingUI();
}

// ---------------------------------------------------------------- TAP_TO_START

void Main_TapToStart::OnEnter() {
    PlatformUtility::Instance();
    auto* play = UI()->LoadUI<UIGamePlay>(Main_PlayGame::UIGamePlayName, false);
    if (play) play->Init();
    // (The HUD places itself for the orientation: in landscape, its corner of the screen.)
    UI()->ShowUI(Main_PlayGame::UIGamePlayName);
    if (auto* tap = UI()->LoadUI<UITapToStart>(UITapToStartName, false)) tap->Init();
    UI()->ShowUI(UITapToStartName);
    // The start is reported on reaching this screen, so a level counts as started even if the
    // player never taps.
    AnalyticsLog::Instance()->LogLevel(LevelLogName(), AnalyticsLog::LevelStatus::Start);
}

// Only the tap screen is hidden; the play HUD opened on entry stays up for START_GAME.
void Main_TapToStart::OnExit() {
    MainState::OnExit();
    UI()->HideUI(UITapToStartName);
}

// ---------------------------------------------------------------- START_GAME

void Main_PlayGame::OnEnter() {
    paused_ = false;
    // Starts from the present focus, so entering play with an unfocused window is not taken for
    // losing it.
    hadFocus_ = HasFocus();
}

// Asks the hook first, then the tape, then the window; with no renderer the answer is true, so
// focus never pauses such a run.
bool Main_PlayGame::HasFocus() const {
    if (windowHasFocus) return windowHasFocus();
    // A recorded run or its replay keeps to what the tape holds: the focus is not on it.
    engine::Input* input = engine::Input::Current();
    if (input && input->Tape()) return true;
    engine::Renderer* renderer = engine::Renderer::Current();
    return !renderer || renderer->HasInputFocus();
}

void Main_PlayGame::OnProcess() {
    const bool focus = HasFocus();
    const bool focusLost = hadFocus_ && !focus;
    // Updated before the paused branch returns, so it stays current under the card. Only the step
    // from true to false counts as a loss: resuming while still unfocused doesn't pause again
    // until focus has come back and gone once more.
    hadFocus_ = focus;
    engine::Input* input = engine::Input::Current();
    const bool key = input && (input->GetKeyDown(engine::KeyCode::Escape) || input->GetKeyDown(engine::KeyCode::P) ||
                               input->GetKeyDown(engine::JoystickButton(0, 7)));
    if (paused_) {
        // Escape reaches the card as Back; P and Start resume from here. Losing the focus again
        // changes nothing: the card stays up until RESUME.
        if (input && (input->GetKeyDown(engine::KeyCode::P) || input->GetKeyDown(engine::JoystickButton(0, 7))))
            Resume();
        return;
    }
    if (key || focusLost) Pause();
}

void Main_PlayGame::Pause() {
    if (paused_ || engine::Time::FrameCount() == changedFrame_) return;
    GamePlayBase* level = Level();
    // Only a level in play: not after its last block or a fall, not under the album, which holds
    // time itself.
    if (!level || !level->isPlaying() || engine::Time::TimeScale() <= 0.0f) return;
    // Fetched before anything changes: if the card can't be loaded, play goes on instead of
    // freezing with no way to resume.
    auto* card = UI()->LoadUI<UIGamePause>(UIGamePauseName, false);
    if (!card) return;
    paused_ = true;
    changedFrame_ = engine::Time::FrameCount();
    // Above 0 thanks to the check above, so resuming always gets time moving: a scale of 0.5 goes
    // to 0 and back to 0.5.
    scaleBeforePause_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
    if (auto* audio = engine::AudioEngine::Current()) audio->PauseVoices();
    engine::Log::Info("[Main_PlayGame] Paused");
    card->Open([this] { return Resume(); });
}

// Returns false when nothing changed. If Escape opens the card in frame 500 and the same press
// reaches the card as Back, the call is refused; from frame 501 it works.
bool Main_PlayGame::Resume() {
    if (!paused_ || engine::Time::FrameCount() == changedFrame_) return false;
    paused_ = false;
    changedFrame_ = engine::Time::FrameCount();
    engine::Time::SetTimeScale(scaleBeforePause_);
    if (auto* audio = engine::AudioEngine::Current()) audio->ResumeVoices();
    UI()->HideUI(UIGamePauseName);
    engine::Log::Info("[Main_PlayGame] Resumed");
    return true;
}

void Main_PlayGame::OnExit() {
    // RESTART and HOME on the card leave the state while paused.
    if (paused_) {
        // Undone here rather than through Resume(), whose same-frame check could refuse and leave
        // time at 0.
        paused_ = false;
        engine::Time::SetTimeScale(scaleBeforePause_);
        if (auto* audio = engine::AudioEngine::Current()) audio->ResumeVoices();
    }
    UI()->HideUI(UIGamePauseName);
    MainState::OnExit();
}

// ---------------------------------------------------------------- GAME_OVER

void Main_GameOver::OnEnter() {
    if (auto* over = UI()->LoadUI<UIGameOver>(UIGameOverName, false)) over->Init();
    UI()->ShowUI(UIGameOverName);
    AnalyticsLog::Instance()->LogLevel(LevelLogName(), AnalyticsLog::LevelStatus::Fail);
}

void Main_GameOver::OnExit() {
    MainState::OnExit();
    UI()->HideUI(UIGameOverName);
}

// ---------------------------------------------------------------- GAME_CLEAR

void Main_GameClear::OnEnter() {
    // Loaded and prepared now but kept hidden, so ShowClearScreen() only has to show it.
    if (auto* clear = UI()->LoadUI<UIGameClear>(UIGameClearName, false)) clear->Init();
    UI()->HideUI(UIGameClearName);
    // The same state object serves every clear, so what the last one left behind is reset here.
    delayShowUI = false;
    delayShowUITime = 0.0f;
    waitingForAd_ = false;
    UI()->HideUI(Main_PlayGame::UIGamePlayName);
    GameCore::PlaySound("Sound/win");
    hasShowADs = false;
    QnIronsource::Instance()->enableEvent = true;
    QnIronsource::Instance()->NoteClear();
    // OnExit removes this with the same event, object and method; the three must stay matched.
    EventManager::AddListener(QnEventType::ADS_CLOSE_INTERSTITIAL_AD,
                              Listener::Bind(this, &Main_GameClear::InterstitialOnAdClosed));
}

void Main_GameClear::OnProcess() {
    GamePlayBase* level = Level();
    // hasShowADs latches once the rating or advert step is settled, and askingRating_ holds this
    // branch off while the question is open, so neither repeats each frame. A missing level counts
    // as a finished camera flight.
    if (!hasShowADs && !askingRating_ && (!level || level->EndCutFinished())) {
        // The rating question only where the game has a store page to rate it on.
        if (level && level->levelIndex == askRatingAtLevelIndex &&
            (PlatformUtility::HasStorePage() || askRatingWithoutStorePage)) {
            askingRating_ = true;
            UI()->ShowConfirmUI(
                ConfirmUI::UIType::TwoBtn, LocalizationManager::Localized(40620, "LOVE OUR GAME?"),
                LocalizationManager::Localized(40621, "Would You Like To\nLeave A Cool\nRating For Us?"),
                LocalizationManager::Localized(40612, "YES"), LocalizationManager::Localized(40613, "NO"),
                [this] {
                    askingRating_ = false;
                    // YES skips the interstitial and goes straight to the short delay; NO goes
                    // through InterstitialStep().
                    hasShowADs = true;
                    delayShowUI = true;
                    PlatformUtility::StoreReview();
                },
                [this] {
                    askingRating_ = false;
                    hasShowADs = true;
                    InterstitialStep();
                });
        } else {
            hasShowADs = true;
            InterstitialStep();
        }
    }
    if (delayShowUI) {
        // Counts game time, and must pass the limit: with 0.3 s and frames of 0.125 s the sum runs
        // 0.125, 0.25, 0.375, so the screen shows on the third.
        delayShowUITime += engine::Time::DeltaTime();
        if (delayShowUITime > clearScreenDelaySeconds) {
            delayShowUI = false;
            ShowClearScreen();
        }
    }
    // An ad that never reports its end must not freeze the game behind it.
    if (waitingForAd_ && engine::Time::RealtimeSinceStartup() - adShownAt_ > interstitialTimeoutSeconds) {
        engine::Log::Warning("The interstitial did not close within {0} s; showing the clear screen", interstitialTimeoutSeconds);
        InterstitialOnAdClosed({});
    }
}

// Takes one of two ways to the clear screen: through the advert's closing or timeout, or through
// the delay in OnProcess().
void Main_GameClear::InterstitialStep() {
    if (QnIronsource::Instance()->InterstitialReady()) {
        EventManager::Notify(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
        engine::Time::SetTimeScale(0.0f);
        waitingForAd_ = true;
        adShownAt_ = engine::Time::RealtimeSinceStartup();
    } else {
        delayShowUI = true;
    }
}

void Main_GameClear::ShowClearScreen() {
    UI()->ShowUI(UIGameClearName);
    if (GamePlayBase* level = Level()) level->ShowFirework(true);
}

void Main_GameClear::InterstitialOnAdClosed(const std::any&) {
    // The first close wins: a close event arriving after the timeout, or a second one, does
    // nothing.
    if (!waitingForAd_) return;
    waitingForAd_ = false;
    // Goes to 1 rather than to a saved value, unlike the pause.
    engine::Time::SetTimeScale(1.0f);
    ShowClearScreen();
}

void Main_GameClear::OnExit() {
    QnIronsource::Instance()->enableEvent = false;
    EventManager::RemoveListener(QnEventType::ADS_CLOSE_INTERSTITIAL_AD,
                                 Listener::Bind(this, &Main_GameClear::InterstitialOnAdClosed));
    // Leaving while the advert is still open would otherwise carry the stopped time into the next
    // state.
    if (waitingForAd_) {
        waitingForAd_ = false;
        engine::Time::SetTimeScale(1.0f);
    }
    // OnEnter doesn't reset this; left true by an unanswered question, it would block the rating
    // and advert step at the next clear.
    askingRating_ = false;
    UI()->HideUI(UIGameClearName);
    MainState::OnExit();
}

}  // namespace Quillon::Library
