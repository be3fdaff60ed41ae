/*
 * Makes the UI component types known to the engine, the engine's own first, and then binds handler
 * names to member functions so that buttons can call them by text. The strings are the link to
 * whatever refers to these handlers, so renaming one here means changing it there too.
 */
#include "game/ui/UiRegistration.h"

#include "engine/ui/Button.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiComponents.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizedFont.h"
#include "game/services/LocalizedText.h"
#include "game/ui/ConfirmUI.h"
#include "game/ui/QuillonText.h"
#include "game/ui/TipsUI.h"
#include "game/ui/UIDev.h"
#include "game/ui/UIEventSystem.h"
#include "game/ui/UILoadingSpinner.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISystemInfo.h"

void RegisterGameUiComponents() {
    using namespace Quillon::Library;
    engine::RegisterUiComponents();
    engine::RegisterComponentType<QuillonText>();
    engine::RegisterComponentType<LocalizedText>();
    engine::RegisterComponentType<LocalizedFont>();
    engine::RegisterComponentType<LocalizationManager>();
    engine::RegisterComponentType<BaseUI>();
    engine::RegisterComponentType<ConfirmUI>();
    engine::RegisterComponentType<TipsUI>();
    engine::RegisterComponentType<UISystemInfo>();
    engine::RegisterComponentType<UIEventSystem>();
    engine::RegisterComponentType<UIManager>();
    engine::RegisterComponentType<UIDev>();
    engine::RegisterComponentType<UILoadingSpinner>();
    // OnSelect is virtual, so this one binding reaches the override of each screen derived from
    // BaseUI, and the pressed button is passed along.
    engine::UiMethods::Register<BaseUI, engine::Button>("OnSelect", &BaseUI::OnSelect);
    engine::UiMethods::Register<BaseUI>("DefaultSelect", &BaseUI::DefaultSelect);
    engine::UiMethods::Register<ConfirmUI>("OnConfirmButton", &ConfirmUI::OnConfirmButton);
    engine::UiMethods::Register<ConfirmUI>("OnCancelButton", &ConfirmUI::OnCancelButton);
    // The same name as for ConfirmUI is registered separately for TipsUI, each with its own
    // function.
    engine::UiMethods::Register<TipsUI>("OnConfirmButton", &TipsUI::OnConfirmButton);
    engine::UiMethods::Register<UIDev>("OnOpenDevUI", &UIDev::OnOpenDevUI);
}
