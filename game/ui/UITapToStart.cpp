/*
 * Takes one press, a tap or Back, and ignores others while hasPress is set. Either press sends
 * ADS_CLOSE_ALL; a tap then begins the level through the level controller, while Back sends
 * TITLE_MENU. Init clears the guard and fits the layout, so it has to run before the screen is
 * used for another level.
 */
#include "game/ui/UITapToStart.h"

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"
#include "game/ui/QuillonText.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ILevelController;
using Quillon::Library::PlatformUtility;

void UITapToStart::Reflect(engine::TypeBuilder<UITapToStart>& t) {
    t.Base<BaseUI>()
        .Field("UI_Mobile", &UITapToStart::UI_Mobile)
        .Field("UI_Landscape", &UITapToStart::UI_Landscape)
        .Field("textLevel", &UITapToStart::textLevel)
        .Field("textLevel_Landscape", &UITapToStart::textLevel_Landscape);
}

void UITapToStart::Init() {
    hasPress = false;
    if (!PlatformUtility::IsLandscape()) return;  // the portrait layout stays as authored
    if (UI_Mobile) UI_Mobile->SetActive(false);
    if (UI_Landscape) UI_Landscape->SetActive(true);
    ILevelController* level = ILevelController::Current();
    // Without a level controller the authored text stays.
    if (textLevel_Landscape && level) textLevel_Landscape->SetText(level->CurrentLevelName());
}

void UITapToStart::OnStartGame() {
    if (hasPress) return;
    EventManager::Notify(QnEventType::ADS_CLOSE_ALL);
    // The guard is timed from this tap, so the count left by an earlier one has to go.
    pressTime = 0.0f;
    hasPress = true;
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    if (ILevelController* level = ILevelController::Current()) level->BeginLevel();
    else engine::Log::Error("[UITapToStart] There is no level controller to start");
}

void UITapToStart::OnUpdate() {
    if (!hasPress) return;
    pressTime += engine::Time::DeltaTime();
    if (pressTime > PRESS_GUARD_SECONDS) hasPress = false;
}

bool UITapToStart::OnBack() {
    // Returning true reports Back as handled, though nothing more is done.
    if (hasPress) return true;  // the level is starting already
    hasPress = true;
    EventManager::Notify(QnEventType::ADS_CLOSE_ALL);
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    EventManager::Notify(QnEventType::TITLE_MENU);
    return true;
}
