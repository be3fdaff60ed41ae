/*
 * Fills a message box and closes it either on its button or when its time runs out. Both ways end
 * in OnConfirmButton, so the callback runs after a time-out as well. The shorter SetUI counts down
 * only for NoBtn, while the one taking seconds does so for either type.
 */
#include "game/ui/TipsUI.h"

#include "engine/scene/Time.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/QuillonText.h"
#include "game/ui/UIManager.h"

void TipsUI::Reflect(engine::TypeBuilder<TipsUI>& t) {
    t.Base<Quillon::Library::BaseUI>()
        .Field("contentText", &TipsUI::contentText)
        .Field("cancelBtnGobj", &TipsUI::cancelBtnGobj)
        .Field("autoDestroyTime", &TipsUI::autoDestroyTime);
}

void TipsUI::SetUI(UIType uiType, const std::string& text, std::any p, std::function<void(const std::any&)> callback) {
    // Cancels a countdown left from an earlier use of the same box.
    autoDestroy = false;
    if (uiType == UIType::NoBtn) {
        if (cancelBtnGobj) cancelBtnGobj->SetActive(false);
        autoDestroy = true;
        autoDestroyTime = 1.0f;
        time = 0;
    }
    if (contentText) contentText->SetText(text);
    param = std::move(p);
    onConfirmBtnCallback = std::move(callback);
    GetTransform().SetAsLastSibling();
}

void TipsUI::SetUI(UIType uiType, const std::string& text, float seconds, std::any p,
                   std::function<void(const std::any&)> callback) {
    autoDestroy = true;
    autoDestroyTime = seconds;
    time = 0;
    if (uiType == UIType::NoBtn && cancelBtnGobj) cancelBtnGobj->SetActive(false);
    if (cancelBtnGobj)
        if (auto* label = cancelBtnGobj->GetComponentInChildren<QuillonText>(true))
            label->SetText(Quillon::Library::LocalizationManager::Instance()->GetLocalizedString(40502));
    if (contentText) contentText->SetText(text);
    param = std::move(p);
    onConfirmBtnCallback = std::move(callback);
    GetTransform().SetAsLastSibling();
}

void TipsUI::OnUpdate() {
    if (!autoDestroy) return;
    time += engine::Time::UnscaledDeltaTime();
    if (time >= autoDestroyTime) {
        // Cleared before confirming, so one countdown confirms only once.
        autoDestroy = false;
        OnConfirmButton();
    }
}

void TipsUI::OnConfirmButton() {
    Quillon::Library::UIManager::Instance()->HideUI(this);
    // The callback runs from a copy because it may call SetUI on this box, which replaces the
    // stored function while it is running.
    auto cb = onConfirmBtnCallback;
    if (cb) cb(param);
}
