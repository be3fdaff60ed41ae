// The one place screens are created, looked up, shown, hidden and destroyed. A screen is a prefab
// under "Prefab/UI/" copied into the scene under the UI canvas, named after its screen name, with
// one BaseUI component on its root. Common overlays (loading, notice, confirm dialog) and game
// screens have a registry each.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/Transform.h"
#include "game/core/MonoBehaviorSingleton.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ConfirmUI.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Quillon::Library {

class UIManager : public MonoBehaviorSingleton<UIManager> {
public:
    static constexpr const char* UI_PATH = "Prefab/UI/";
    static constexpr const char* LOADING_UI = "Common/UILoading";
    static constexpr const char* SYSTEMINFO_UI = "Common/UISystemInfo";
    static constexpr const char* CONFIRM_UI = "Common/ConfirmUI";
    // What the system notice says when a screen's asset is missing or broken.
    static constexpr const char* SCREEN_FAILED_NOTICE = "This screen couldn't be opened";
    static constexpr int SCREEN_FAILED_ID = 40513;  // its row in the text table

    std::map<std::string, BaseUI*> mapCommonUI;
    std::map<std::string, BaseUI*> mapUI;
    engine::SceneObject* uiRoot = nullptr;

    static void Reflect(engine::TypeBuilder<UIManager>& t);

    engine::Camera* uiCamera() const;
    engine::Canvas* uiCanvas() const;

    // Finds the UI camera and canvas by the tag "UICameraCanvas" and the names "UICamera" and
    // "UICanvas"; a missing one leaves its field empty.
    void Init();
    bool HasUI(const std::string& name) const;
    // The live screen of the name (common registry first), unchanged; or a new copy under the canvas.
    BaseUI* LoadUI(const std::string& name, bool isCommonUI);
    // Like LoadUI, but a new copy goes under uiRoot and is deactivated.
    BaseUI* Preload(const std::string& name, bool isCommonUI);
    // Like LoadUI, but a new copy goes under `parent` (if given) instead of the canvas.
    BaseUI* GetTransformUI(const std::string& name, bool isCommonUI, engine::Transform* parent);
    template <typename T> T* LoadUI(const std::string& name, bool isCommonUI = false) {
        return dynamic_cast<T*>(LoadUI(name, isCommonUI));
    }
    void DestroyUI(BaseUI* screen);
    void DestroyAllUI();
    void ShowUI(const std::string& name);
    void HideUI(const std::string& name);
    void ShowUI(BaseUI* screen);
    void HideUI(BaseUI* screen);

    void ShowLoadingUI();
    void HideLoadingUI();
    // The short notice over every screen; `seconds` > 0 keeps it longer than the notice's own time.
    void ShowSystemInfo(const std::string& info, float seconds = 0);
    void ShowConfirmUI(ConfirmUI::UIType uiType, const std::string& title, const std::string& content,
                       const std::string& confirmBtnText, const std::string& cancelBtnText,
                       std::function<void()> onConfirmBtnCallback, std::function<void()> onCancelBtnCallback);
    void HideConfirmUI();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    enum class Placement { Canvas, Root, Parent };
    BaseUI* Create(const std::string& name, bool isCommonUI, Placement where, engine::Transform* parent);
    BaseUI* Find(const std::string& name) const;
    void Forget(BaseUI* screen);
    // Drops registry entries whose screens were destroyed without telling (their world went away).
    void Prune() const;

    engine::InstanceId cameraId_ = 0, canvasId_ = 0;
    std::map<const BaseUI*, int> handlerTokens_;
    mutable std::map<const BaseUI*, engine::InstanceId> ids_;
};

}  // namespace Quillon::Library
