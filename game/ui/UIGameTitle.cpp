/*
 * Runs the title screen: starting the game, opening the settings panel and asking before quitting.
 * Opening settings disables the start and settings buttons, and they stay so until the panel calls
 * OnCloseSettingPage, so the two classes depend on each other through the pointer set just before
 * the panel is shown. Starting goes through a routine, because the loading screen needs a frame of
 * its own before the level is entered.
 */
#include "game/ui/UIGameTitle.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiPlacement.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::PlatformUtility;
using Quillon::Library::SetUiLocalPosition;
using Quillon::Library::UIManager;

void UIGameTitle::Reflect(engine::TypeBuilder<UIGameTitle>& t) {
    t.Base<BaseUI>()
        .Field("BG", &UIGameTitle::BG)
        .Field("spSwitchBG", &UIGameTitle::spSwitchBG)
        .Field("buttons", &UIGameTitle::buttons)
        .Field("Btn_Start", &UIGameTitle::Btn_Start)
        .Field("Btn_Setting", &UIGameTitle::Btn_Setting)
        .Field("uiGameTitle", &UIGameTitle::uiGameTitle)
        .Field("uiGameSetting", &UIGameTitle::uiGameSetting)
        .Field("uiGameSetting_LS", &UIGameTitle::uiGameSetting_LS)
        .Field("textVersion", &UIGameTitle::textVersion)
        .Field("textStart", &UIGameTitle::textStart)
        .Field("textSetting", &UIGameTitle::textSetting);
}

void UIGameTitle::OnStart() {
    // Set before the orientation check, since the version shows in both layouts.
    if (textVersion) textVersion->SetText("ver. " + engine::Device::Version());
    // Portrait keeps the authored layout. The landscape changes are made once at start and nothing
    // here undoes them.
    if (!PlatformUtility::IsLandscape()) return;
    if (BG && spSwitchBG) BG->texture = spSwitchBG;
    if (buttons) {
        SetUiLocalPosition(*buttons, LANDSCAPE_BUTTONS_POSITION);
        buttons->GetTransform().SetLocalScale(LANDSCAPE_BUTTONS_SCALE);
    }
    if (textSetting) textSetting->fontSize = LANDSCAPE_CAPTION_SIZE;
    if (textStart) textStart->fontSize = LANDSCAPE_CAPTION_SIZE;
}

void UIGameTitle::OnClick_Start() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    // EnterGame waits in the middle, so it has to run as a routine and not as a plain call.
    StartRoutine(EnterGame());
}

engine::Routine UIGameTitle::EnterGame() {
    UIManager::Instance()->ShowLoadingUI();
    // Without this wait EnterLevel would follow in the same frame, and its work could hold up the
    // first drawing of the loading screen.
    co_await engine::EndOfFrame{};
    if (auto* level = Quillon::Library::ILevelController::Current()) {
        level->EnterLevel();
    } else {
        // Nothing would ever take the loading screen away again.
        engine::Log::Error("[UIGameTitle] There is no level controller to enter the game");
        UIManager::Instance()->HideLoadingUI();
    }
}

void UIGameTitle::SetButtonsEnabled(bool enabled) {
    if (Btn_Start) Btn_Start->SetEnabled(enabled);
    if (Btn_Setting) Btn_Setting->SetEnabled(enabled);
}

void UIGameTitle::OnClick_Setting() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    SetButtonsEnabled(false);
    // Each orientation has its own panel object, chosen at the moment of the click.
    UIGameSetting* panel = PlatformUtility::IsLandscape() ? uiGameSetting_LS : uiGameSetting;
    if (!panel) {
        engine::Log::Warning("[UIGameTitle] The title screen has no settings panel for this orientation");
        // Only a closing panel enables the buttons again; with no panel to open, they would stay
        // dead unless restored here.
        SetButtonsEnabled(true);
        return;
    }
    // The panel tells whoever opened it when it closes.
    panel->UIGameTitle = this;
    // Shown last, when the panel already knows whom to tell; its exit skips the call back if that
    // pointer is null.
    panel->Owner().SetActive(true);
}

void UIGameTitle::OnCloseSettingPage() {
    SetButtonsEnabled(true);
    // Keys and controllers come back to the button that opened the panel.
    if (!PlatformUtility::IsMobile() && Btn_Setting) Quillon::Library::ButtonTool::Select(Btn_Setting);
}

namespace {
// A text of the table, or the English words when the table has none for the id.
std::string Text(int id, const char* english) {
    auto* loc = Quillon::Library::LocalizationManager::Instance();
    // Falls back while the table is still loading, so the quit question can be asked at any time.
    if (!loc || !loc->IsLoadDone) return english;
    std::string t = loc->GetLocalizedString(id);
    return t.empty() || t == Quillon::Library::LocalizationManager::missingTextString ? std::string(english) : t;
}
}  // namespace

bool UIGameTitle::OnBack() {
    // A page can't be quit: in the browser Back on the title asks nothing.
    if (!engine::Device::CanQuit()) return true;
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    // Nothing quits here: the first callback asks for it when the player agrees, and the refusing
    // button has no callback. The lambda captures nothing and looks the world up when it runs, so
    // it doesn't depend on this screen still existing.
    UIManager::Instance()->ShowConfirmUI(
        ConfirmUI::UIType::TwoBtn, Text(QUIT_TITLE_ID, "LEAVING?"), Text(QUIT_TEXT_ID, "Do you want to\nquit the game?"),
        Text(YES_ID, "YES"), Text(NO_ID, "NO"),
        [] {
            engine::Log::Info("[UIGameTitle] Quit from the title");
            if (engine::World* w = engine::World::CurrentOrNull()) w->RequestQuit();
        },
        nullptr);
    return true;
}

void UIGameTitle::OnSelect(engine::Button* button) {
    BaseUI::OnSelect(button);
    if (!PlatformUtility::IsMobile()) AudioManager::Instance()->PlayUISound("Sound/select_01");
}

void UIGameTitle::OnClick_PlayAD() {
    engine::Log::Info("[AD] OnClick_PlayAD");
    // The title only announces the request; showing the advert is up to whoever listens for the
    // event.
    EventManager::Notify(QnEventType::ADS_OPEN_INTERSTITIAL_AD);
}
