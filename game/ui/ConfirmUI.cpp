/*
 * Fills, focuses and closes one dialog that is reused for questions and notices. SetUI writes the
 * texts, stores the callbacks and shows or hides the cancel button; that button's active state
 * then decides both where the focus starts and what Back answers. The button labels are looked up
 * in OnCreate, so SetUI can only write them once that has run.
 */
#include "game/ui/ConfirmUI.h"

#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIManager.h"

void ConfirmUI::Reflect(engine::TypeBuilder<ConfirmUI>& t) {
    t.Base<Quillon::Library::BaseUI>()
        .Field("titleText", &ConfirmUI::titleText)
        .Field("contentText", &ConfirmUI::contentText)
        .Field("confirmBtnGobj", &ConfirmUI::confirmBtnGobj)
        .Field("cancelBtnGobj", &ConfirmUI::cancelBtnGobj);
}

void ConfirmUI::OnCreate() {
    confirmBtnText = confirmBtnGobj ? confirmBtnGobj->GetComponentInChildren<QuillonText>(true) : nullptr;
    cancelBtnText = cancelBtnGobj ? cancelBtnGobj->GetComponentInChildren<QuillonText>(true) : nullptr;
}

void ConfirmUI::SetUI(UIType uiType, const std::string& title, const std::string& content,
                      const std::string& confirmLabel, const std::string& cancelLabel, std::function<void()> onConfirm,
                      std::function<void()> onCancel) {
    if (titleText) titleText->SetText(title);
    if (contentText) contentText->SetText(content);
    onConfirmBtnCallback = std::move(onConfirm);
    onCancelBtnCallback = std::move(onCancel);
    // OneBtn hides the cancel button. DefaultFocus and OnBack read this state, so it has to be set
    // before the default is selected below.
    if (cancelBtnGobj) cancelBtnGobj->SetActive(uiType == UIType::TwoBtn);
    if (confirmBtnText) confirmBtnText->SetText(confirmLabel);
    if (cancelBtnText) cancelBtnText->SetText(cancelLabel);
    // Later siblings draw on top, so this puts the dialog over the others under the same parent.
    GetTransform().SetAsLastSibling();
    // In landscape the screens select their default as they open, before the buttons were set:
    // again now. (On a desktop the focus keeper moves to the default anyway.)
    if (engine::Device::IsLandscape()) DefaultSelect();
}

// Falls back in order: active cancel button, confirm button, defaultButton. ActiveSelf reads the
// cancel object's own flag, so the choice does not depend on the dialog itself being active.
engine::Button* ConfirmUI::DefaultFocus() const {
    if (cancelBtnGobj && cancelBtnGobj->ActiveSelf())
        if (engine::Button* no = cancelBtnGobj->GetComponent<engine::Button>()) return no;
    if (confirmBtnGobj)
        if (engine::Button* ok = confirmBtnGobj->GetComponent<engine::Button>()) return ok;
    return defaultButton;
}

void ConfirmUI::DefaultSelect() {
    engine::Button* b = DefaultFocus();
    // A button that is hidden through any of its parents is not selected; the selection then stays
    // as it was.
    if (b && !b->IsDestroyed() && b->Owner().ActiveInHierarchy()) Quillon::Library::ButtonTool::Select(b);
}

void ConfirmUI::OnConfirmButton() {
    // A copy: the callback may open the dialog again with new callbacks.
    auto cb = onConfirmBtnCallback;
    if (cb) cb();
    Owner().SetActive(false);
    Quillon::Library::UIManager::Instance()->HideConfirmUI();
}

void ConfirmUI::OnCancelButton() {
    auto cb = onCancelBtnCallback;
    if (cb) cb();
    Owner().SetActive(false);
    Quillon::Library::UIManager::Instance()->HideConfirmUI();
}

bool ConfirmUI::OnBack() {
    if (cancelBtnGobj && cancelBtnGobj->ActiveSelf()) OnCancelButton();
    else OnConfirmButton();
    return true;
}
