/*
 * Turns presses into NEXT_LEVEL or RESTART events, with one guard shared by both buttons and Back.
 * AcceptPress closes the guard and OnUpdate opens it again; Init must run at each opening to reset
 * it and pick the layout.
 */
#include "game/ui/UIGameClear.h"

#include "engine/scene/Time.h"
#include "game/core/EventManager.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::PlatformUtility;

void UIGameClear::Reflect(engine::TypeBuilder<UIGameClear>& t) {
    t.Base<BaseUI>().Field("UI_Mobile", &UIGameClear::UI_Mobile).Field("UI_NS", &UIGameClear::UI_NS);
}

void UIGameClear::Init() {
    hasPress = false;
    pressTime = 0.0f;
    const bool landscape = PlatformUtility::IsLandscape();
    if (UI_NS) UI_NS->SetActive(landscape);
    if (UI_Mobile) UI_Mobile->SetActive(!landscape);
}

void UIGameClear::OnUpdate() {
    if (!hasPress) return;
    // Scaled time: while the game clock stands still, the guard does not run out.
    pressTime += engine::Time::DeltaTime();
    if (pressTime > PRESS_GUARD_SECONDS) hasPress = false;
}

// A refused press makes no sound and leaves the timer alone, so repeated tapping can't prolong the
// wait.
bool UIGameClear::AcceptPress() {
    if (hasPress) return false;
    pressTime = 0.0f;
    hasPress = true;
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    return true;
}

void UIGameClear::ToNextLevel() {
    if (AcceptPress()) EventManager::Notify(QnEventType::NEXT_LEVEL);
}

void UIGameClear::Restart() {
    if (AcceptPress()) EventManager::Notify(QnEventType::RESTART);
}

void UIGameClear::OnSelect(engine::Button* button) {
    BaseUI::OnSelect(button);
    if (!PlatformUtility::IsMobile()) AudioManager::Instance()->PlayUISound("Sound/select_01");
}

bool UIGameClear::OnBack() {
    ToNextLevel();
    return true;
}
