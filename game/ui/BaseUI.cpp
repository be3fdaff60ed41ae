/*
 * Ties a screen's lifetime to its listeners and its activation to button selection, which goes
 * through ButtonTool so that the tool's record of the current button stays up to date.
 */
#include "game/ui/BaseUI.h"

#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "game/ui/ButtonTool.h"

namespace Quillon::Library {

void BaseUI::Reflect(engine::TypeBuilder<BaseUI>& t) { t.Field("defaultButton", &BaseUI::defaultButton); }

void BaseUI::OnDestroy() {
    if (!OnUIDestroy.Empty()) OnUIDestroy.Invoke(this);
}

void BaseUI::OnEnable() {
    if (engine::Device::IsLandscape()) DefaultSelect();
}

void BaseUI::DefaultSelect() {
    // Only the button's own active flag counts here, not that of its parents.
    if (defaultButton && !defaultButton->IsDestroyed() && defaultButton->Owner().ActiveSelf())
        ButtonTool::Select(defaultButton);
}

void BaseUI::OnSelect(engine::Button* button) { ButtonTool::Select(button); }

engine::Routine BaseUI::ShowSaveingInfo(std::function<void()> action) {
    if (action) action();
    co_return;
}

}  // namespace Quillon::Library
