/*
 * Brings up the game's long-lived managers and moves through the boot scenes. Startup waits for
 * analytics, then calls GameCore::Init and polls hasInit each frame before it loads its next
 * scene; GameCore creates its managers in a routine that yields between them, which spreads the
 * work over several frames. InitSDK holds its scene until the ad service is ready. GameCore also
 * passes the language event on to the localization manager's callbacks.
 */
#include "game/flow/GameCore.h"

#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "engine/scene/World.h"
#include "game/ads_analytics/AnalyticsLog.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameStaticData.h"
#include "game/data/StaticDataLoader.h"
#include "game/core/EventManager.h"
#include "game/library/InputAdaptor.h"
#include "game/library/NintendoSwitchCore.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"
#include "game/services/LocalizationManager.h"

namespace Quillon::Library {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

// Used both to add and to remove: the listener is keyed by the core and "LanguageChanged", so
// OnDestroy can build a new one instead of keeping the first.
static Quillon::Game::EventListener LanguageListener(GameCore* core) {
    // The list as it is now: callbacks added to it later are not called through the bus.
    auto* loc = LocalizationManager::GetCurrentInstance();
    CallbackList<std::any> snapshot = loc ? loc->LanguageChangedCallback : CallbackList<std::any>{};
    return Quillon::Game::EventListener::Keyed(core, "LanguageChanged",
                                               [snapshot](const std::any& payload) { snapshot.Invoke(payload); });
}

void GameCore::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    // Nothing here takes the quit hook out again, so the flag stops a repeated OnCreate from
    // adding a second save check. The lambda captures nothing and does not depend on this object.
    if (!quitHooked_) {
        quitHooked_ = true;
        Owner().GetWorld().onQuit.push_back([] { GamePlaySaveData::CheckNeededSaveToSaveData(); });
    }
}

void GameCore::OnStart() { EventManager::AddListener(QnEventType::LANGUAGE_CHANGED, LanguageListener(this)); }

void GameCore::OnDestroy() {
    if (LocalizationManager::GetCurrentInstance())
        EventManager::RemoveListener(QnEventType::LANGUAGE_CHANGED, LanguageListener(this));
    MonoBehaviorSingleton::OnDestroy();
}

void GameCore::Init() {
    // Repeat calls are normal, as the GAME_INIT and MENU states call this as well as Startup. They
    // do nothing once the routine is running or done.
    if (hasInit || running_) return;
    StartRoutine(InitRoutine());
}

engine::Routine GameCore::InitRoutine() {
    if (hasInit) co_return;
    running_ = true;
    co_await engine::EndOfFrame{};
    LocalizationManager* loc = LocalizationManager::Instance();
    if (!loc->IsLoadDone) {
        loc->LoadAllLocalizedText();
        co_await engine::EndOfFrame{};
    }
    if (!StaticDataLoader::Instance()->IsLoadDone()) co_await engine::EndOfFrame{};
    // The result is dropped on purpose: asking for the instance is what brings the manager up.
    InputAdaptor::Instance();
    co_await engine::EndOfFrame{};
    NintendoSwitchCore::Instance();
    co_await engine::EndOfFrame{};
    Quillon::Game::EffectManager::Instance();
    co_await engine::EndOfFrame{};
    GameStaticData::Instance();
    co_await engine::EndOfFrame{};
    // Must stay after the last manager, because Startup loads the next scene as soon as it sees
    // this flag.
    hasInit = true;
    running_ = false;
}

void GameCore::PlaySound(const std::string& name) { Quillon::Game::AudioManager::Instance()->PlaySound(name); }

// ---------------------------------------------------------------- boot scenes

void InitSDK::OnUpdate() {
    engine::AdService* ads = engine::AdService::Current();
    // Polled on every update. Without loading_, updates that run before the scene changes would
    // request it again.
    if (loading_ || !ads || !ads->IsInitialised()) return;
    loading_ = true;
    Owner().GetWorld().LoadScene(nextScene);
}

void Startup::OnStart() { StartRoutine(Boot()); }

// Shared with Logo, which differs only in nextScene. The core is not started until analytics
// reports that it is ready.
engine::Routine Startup::Boot() {
    AnalyticsLog* analytics = AnalyticsLog::Instance();
    analytics->Init();
    while (!analytics->hasInit) co_await engine::EndOfFrame{};
    GameCore* core = GameCore::Instance();
    core->Init();
    while (!core->hasInit) co_await engine::EndOfFrame{};
    Owner().GetWorld().LoadScene(nextScene);
}

}  // namespace Quillon::Library
