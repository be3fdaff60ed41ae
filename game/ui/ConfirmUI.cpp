/*
 * Fills a dialog through SetUI, then routes a button press or Back to one of the two stored
 * callbacks. Both button handlers end the same way: the callback runs first, then the object is
 * deactivated and UIManager is told to hide the dialog.
 */
#include "game/ui/ConfirmUI.h"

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
    // A button left unset in the scene gives a null label, which SetUI then skips.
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
    // Set on each call, on or off, because the same dialog may last have been shown with the other
    // number of buttons. OnBack later reads this active state to choose its answer.
    if (cancelBtnGobj) cancelBtnGobj->SetActive(uiType == UIType::TwoBtn);
    if (confirmBtnText) confirmBtnText->SetText(confirmLabel);
    if (cancelBtnText) cancelBtnText->SetText(cancelLabel);
    // Later siblings are drawn on top, so the dialog covers the screens beside it.
    GetTransform().SetAsLastSibling();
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
