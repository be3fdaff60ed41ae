/*
 * Shows the share of blocks built and turns one press into a restart, a continue or a return to
 * the title. Init must run at each opening: it frees the press guard, fills the label and records
 * in continueOffered_ whether a continue is possible. That flag then steers the buttons'
 * visibility, the default focus and Back. Restart and title go out as events, while Continue calls
 * the level controller directly.
 */
#include "game/ui/UIGameOver.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIManager.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ButtonTool;
using Quillon::Library::ILevelController;
using Quillon::Library::PlatformUtility;
using Quillon::Library::UIManager;

void UIGameOver::Reflect(engine::TypeBuilder<UIGameOver>& t) {
    t.Base<BaseUI>()
        .Field("textLevelProgress", &UIGameOver::textLevelProgress)
        .Field("textLevelProgress_NS", &UIGameOver::textLevelProgress_NS)
        .Field("UI_Mobile", &UIGameOver::UI_Mobile)
        .Field("UI_NS", &UIGameOver::UI_NS)
        .Field("DefaultButton", &UIGameOver::DefaultButton)
        .Field("ContinueButton", &UIGameOver::ContinueButton)
        .Field("ContinueButton_NS", &UIGameOver::ContinueButton_NS);
}

// NaN and infinity read as "0.0%". Rounding can reach the top early: 0.9996 gives "100.0%" with
// blocks still unbuilt.
std::string UIGameOver::FormatProgress(float fraction) {
    if (!std::isfinite(fraction)) fraction = 0.0f;
    return fmt::format("{:.1f}%", static_cast<double>(fraction) * 100.0);
}

void UIGameOver::Init() {
    hasPress = false;
    UIManager::Instance()->HideUI("UIGamePlay");
    ILevelController* level = ILevelController::Current();
    const int current = level ? level->BuiltBlockCount() : 0;
    const int total = level ? level->LevelBlockCount() : 0;
    // A level without blocks reads as nothing built rather than a division by zero.
    const float fraction = total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 0.0f;
    // For example, 37 of 81 blocks give "45.7%"; the digits are localized only afterwards, on the
    // finished text.
    const std::string text = FormatProgress(fraction);
    const bool landscape = PlatformUtility::IsLandscape();
    if (UI_NS) UI_NS->SetActive(landscape);
    if (UI_Mobile) UI_Mobile->SetActive(!landscape);
    if (QuillonText* label = landscape ? textLevelProgress_NS : textLevelProgress) label->SetText(Quillon::Library::LocalizationManager::LocalizedNumbers(text));
    continueOffered_ = level && level->CanContinue();
    // Both layouts' buttons are set, not just the visible one, because DefaultFocus looks up the
    // orientation anew at each call.
    for (engine::Button* b : {ContinueButton, ContinueButton_NS})
        if (b && !b->IsDestroyed()) b->Owner().SetActive(continueOffered_);
}

engine::Button* UIGameOver::DefaultFocus() const {
    if (continueOffered_) {
        engine::Button* b = PlatformUtility::IsLandscape() ? ContinueButton_NS : ContinueButton;
        // A missing or destroyed button falls through to DefaultButton, which may itself be null,
        // so callers must check the result.
        if (b && !b->IsDestroyed()) return b;
    }
    return DefaultButton;
}

bool UIGameOver::AcceptPress() {
    if (hasPress) return false;
    hasPress = true;
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    return true;
}

void UIGameOver::Restart() {
    if (AcceptPress()) EventManager::Notify(QnEventType::RESTART);
}

// The level is asked again at the press, as its answer may have changed since Init. This comes
// before AcceptPress, so a refused continue doesn't use up the single press and the other buttons
// still work.
void UIGameOver::Continue() {
    if (!continueOffered_) return;
    ILevelController* level = ILevelController::Current();
    if (!level || !level->CanContinue()) return;
    if (AcceptPress()) level->ContinueLevel();
}

void UIGameOver::ToTitle() {
    if (AcceptPress()) EventManager::Notify(QnEventType::TITLE_MENU);
}

void UIGameOver::DefaultSelect() {
    engine::Button* b = DefaultFocus();
    if (b && !b->IsDestroyed() && b->Owner().ActiveSelf()) ButtonTool::Select(b);
}

void UIGameOver::OnSelect(engine::Button* button) {
    if (!PlatformUtility::IsMobile()) AudioManager::Instance()->PlayUISound("Sound/select_01");
    ButtonTool::Select(button);
}

// Returns true even when the press is refused, so GoBack doesn't pass it on to an outer screen.
bool UIGameOver::OnBack() {
    if (continueOffered_) Continue();
    else Restart();
    return true;
}
