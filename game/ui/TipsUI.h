// A small message box with one button or none, closing itself after a time-out (in real time, so
// it closes while the game is paused).
#pragma once

#include <any>
#include <functional>
#include <string>

#include "game/ui/BaseUI.h"

class QuillonText;

class TipsUI : public Quillon::Library::BaseUI {
public:
    enum class UIType { OneBtn = 0, NoBtn = 1 };

    QuillonText* contentText = nullptr;
    engine::SceneObject* cancelBtnGobj = nullptr;
    std::function<void(const std::any&)> onConfirmBtnCallback;
    bool autoDestroy = false;
    float autoDestroyTime = 0;
    float time = 0;
    std::any param;

    static void Reflect(engine::TypeBuilder<TipsUI>& t);

    void SetUI(UIType uiType, const std::string& text, std::any p, std::function<void(const std::any&)> callback);
    void SetUI(UIType uiType, const std::string& text, float autoDestroySeconds, std::any p,
               std::function<void(const std::any&)> callback);
    void OnConfirmButton();

protected:
    void OnUpdate() override;
};
