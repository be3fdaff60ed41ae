/*
 * Takes one choice from the pause card and passes it on. Restart and title go out as events once
 * AcceptPress grants them, while resuming asks the stored callback first. Open clears hasPress_,
 * so it must run before each showing, or an earlier choice would block the new one.
 */
#include "game/ui/UIGamePause.h"

#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::PlatformUtility;

void UIGamePause::Reflect(engine::TypeBuilder<UIGamePause>& t) {
    t.Base<BaseUI>().Field("resumeButton", &UIGamePause::resumeButton);
}

void UIGamePause::Open(std::function<bool()> onResume) {
    onResume_ = std::move(onResume);
    hasPress_ = false;
    Owner().SetActive(true);
    GetTransform().SetAsLastSibling();
}

bool UIGamePause::AcceptPress() {
    // An inactive card takes no press, so a late click after hiding sends no event.
    if (hasPress_ || !Owner().ActiveInHierarchy()) return false;
    hasPress_ = true;
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    return true;
}

void UIGamePause::Resume() {
    if (hasPress_ || !Owner().ActiveInHierarchy()) return;
    // A copy: the play state hides the card from inside the callback.
    auto resume = onResume_;
    // A refusal leaves hasPress_ false, so the player can pick again.
    if (resume && !resume()) return;
    AcceptPress();
    if (!resume) Owner().SetActive(false);
}

void UIGamePause::Restart() {
    if (AcceptPress()) EventManager::Notify(QnEventType::RESTART);
}

void UIGamePause::ToTitle() {
    if (AcceptPress()) EventManager::Notify(QnEventType::TITLE_MENU);
}

bool UIGamePause::OnBack() {
    Resume();
    return true;
}

void UIGamePause::OnSelect(engine::Button* button) {
    BaseUI::OnSelect(button);
    if (!PlatformUtility::IsMobile()) AudioManager::Instance()->PlayUISound("Sound/select_01");
}
