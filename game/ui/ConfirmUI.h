// The shared confirm dialog: a title, a content text and one or two buttons, each running its own
// callback once and closing the dialog.
#pragma once

#include <functional>
#include <string>

#include "game/ui/BaseUI.h"

class QuillonText;

class ConfirmUI : public Quillon::Library::BaseUI {
public:
    enum class UIType { OneBtn = 0, TwoBtn = 1 };

    QuillonText* titleText = nullptr;
    QuillonText* contentText = nullptr;
    engine::SceneObject* confirmBtnGobj = nullptr;
    engine::SceneObject* cancelBtnGobj = nullptr;
    std::function<void()> onConfirmBtnCallback;
    std::function<void()> onCancelBtnCallback;

    static void Reflect(engine::TypeBuilder<ConfirmUI>& t);

    void SetUI(UIType uiType, const std::string& title, const std::string& content, const std::string& confirmBtnText,
               const std::string& cancelBtnText, std::function<void()> onConfirm, std::function<void()> onCancel);
    void OnConfirmButton();
    void OnCancelButton();
    // Back answers "no" (the cancel button), or "ok" when the dialog has only one button.
    bool OnBack() override;
    // A question starts on NO, so Enter or Space by reflex never answers yes; a notice on its one
    // button.
    engine::Button* DefaultFocus() const override;
    void DefaultSelect() override;

    QuillonText* ConfirmLabel() const { return confirmBtnText; }
    QuillonText* CancelLabel() const { return cancelBtnText; }

protected:
    void OnCreate() override;

private:
    QuillonText* confirmBtnText = nullptr;
    QuillonText* cancelBtnText = nullptr;
};
