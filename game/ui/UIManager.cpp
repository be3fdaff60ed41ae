/*
 * Creates screens from prefabs and keeps them by name until they are destroyed. LoadUI, Preload
 * and GetTransformUI first ask Find, which drops dead entries, and go to Create only when no live
 * screen has the name. Create enters a screen in one of the two name maps, in ids_ and in
 * handlerTokens_; Forget, DestroyUI and DestroyAllUI take it out of all of them. Init has to run
 * once the scene's UI canvas exists, or new screens land at the scene's root.
 */
#include "game/ui/UIManager.h"

#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UISystemInfo.h"

namespace Quillon::Library {

void UIManager::Reflect(engine::TypeBuilder<UIManager>&) {}

void UIManager::OnCreate() {
    MonoBehaviorSingleton::OnCreate();
    // Preloaded screens are placed under this object; as it is off, they aren't active in the
    // hierarchy while they wait.
    uiRoot = Owner().GetWorld().CreateObject("uiRoot", &GetTransform());
    uiRoot->SetActive(false);
}

void UIManager::OnDestroy() {
    // The handlers capture this manager, so they must be removed before it goes. A screen may have
    // gone first: its pointer is used only as a key until the world finds the same component by
    // its instance ID.
    for (auto& [screen, token] : handlerTokens_) {
        auto it = ids_.find(screen);
        if (it != ids_.end() && Owner().GetWorld().FindComponent(it->second) == screen)
            const_cast<BaseUI*>(screen)->OnUIDestroy.Remove(token);
    }
    handlerTokens_.clear();
    MonoBehaviorSingleton::OnDestroy();
}

// The camera, like the canvas below, is looked up by ID on each call, so one destroyed with its
// scene gives null and not a dangling pointer.
engine::Camera* UIManager::uiCamera() const {
    auto* c = cameraId_ ? dynamic_cast<engine::Camera*>(Owner().GetWorld().FindComponent(cameraId_)) : nullptr;
    return c && !c->IsDestroyed() ? c : nullptr;
}

engine::Canvas* UIManager::uiCanvas() const {
    auto* c = canvasId_ ? dynamic_cast<engine::Canvas*>(Owner().GetWorld().FindComponent(canvasId_)) : nullptr;
    return c && !c->IsDestroyed() ? c : nullptr;
}

void UIManager::Init() {
    // Cleared first, so a scene without a UI camera or canvas doesn't keep the IDs of the previous
    // one.
    cameraId_ = canvasId_ = 0;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    for (engine::SceneObject* o : Owner().GetWorld().FindObjectsWithTag("UICameraCanvas")) {
        // The first object with both the name and the component wins; one that has the name but no
        // camera leaves the search open.
        if (!camera && o->Name() == "UICamera") camera = o->GetComponent<engine::Camera>();
        if (!canvas && o->Name() == "UICanvas") canvas = o->GetComponent<engine::Canvas>();
    }
    if (camera) cameraId_ = camera->GetInstanceId();
    if (canvas) canvasId_ = canvas->GetInstanceId();
}

// Const because Find and HasUI are, although it erases from the name maps; hence the const_casts.
void UIManager::Prune() const {
    engine::World& w = Owner().GetWorld();
    for (auto* map : {&const_cast<UIManager*>(this)->mapCommonUI, &const_cast<UIManager*>(this)->mapUI})
        for (auto it = map->begin(); it != map->end();) {
            auto id = ids_.find(it->second);
            // A screen that went away with its world leaves a dangling pointer in the map. The
            // world must return the same pointer for the ID before IsDestroyed may be called on
            // it.
            bool live = id != ids_.end() && w.FindComponent(id->second) == it->second && !it->second->IsDestroyed();
            it = live ? std::next(it) : map->erase(it);
        }
}

BaseUI* UIManager::Find(const std::string& name) const {
    Prune();
    if (auto it = mapCommonUI.find(name); it != mapCommonUI.end()) return it->second;
    if (auto it = mapUI.find(name); it != mapUI.end()) return it->second;
    return nullptr;
}

bool UIManager::HasUI(const std::string& name) const { return Find(name) != nullptr; }

// Runs from the screen's own OnUIDestroy when something other than DestroyUI or DestroyAllUI
// destroys it; those two remove the handler first.
void UIManager::Forget(BaseUI* screen) {
    auto tok = handlerTokens_.find(screen);
    if (tok != handlerTokens_.end()) {
        screen->OnUIDestroy.Remove(tok->second);
        handlerTokens_.erase(tok);
    }
    // Entries are matched by pointer and not by name, so they go even if the object was renamed.
    for (auto* map : {&mapCommonUI, &mapUI})
        for (auto it = map->begin(); it != map->end();) it = it->second == screen ? map->erase(it) : std::next(it);
    ids_.erase(screen);
}

// Returns the registered screen, or null after logging why. Callers must have checked Find first:
// the name's entry is overwritten without a look at what it held.
BaseUI* UIManager::Create(const std::string& name, bool isCommonUI, Placement where, engine::Transform* parent) {
    const std::string path = std::string(UI_PATH) + name;
    engine::AssetStore* store = engine::AssetStore::Current();
    std::shared_ptr<engine::Prefab> prefab = store ? store->Load<engine::Prefab>(path) : nullptr;
    if (!prefab) {
        // A broken file has logged its own error; either way the player gets a notice instead of
        // a screen that never comes, and the game goes on.
        if (!store || !store->LastFailureReported())
            engine::Log::Error("[UIManager] The screen asset {0} couldn't be loaded", path);
        // (Only when the notice itself is there: its absence is no second error.)
        if (name != SYSTEMINFO_UI && store && !store->FindFile(std::string(UI_PATH) + SYSTEMINFO_UI).empty())
            ShowSystemInfo(Quillon::Library::LocalizationManager::Localized(SCREEN_FAILED_ID, SCREEN_FAILED_NOTICE));
        return nullptr;
    }
    engine::World& world = Owner().GetWorld();
    engine::Transform* under = nullptr;
    if (where == Placement::Root) under = &uiRoot->GetTransform();
    if (where == Placement::Parent) under = parent;
    if (where == Placement::Canvas) {
        if (engine::Canvas* canvas = uiCanvas()) under = &canvas->GetTransform();
        else engine::Log::Warning("[UIManager] No UI canvas; the screen {0} is placed at the scene's root", name);
    }
    engine::SceneObject* copy = prefab->Instantiate(world, under, false);
    if (!copy) {
        engine::Log::Error("[UIManager] The screen asset {0} couldn't be placed", path);
        return nullptr;
    }
    // DestroyUI finds the registry entry by the object's name, so it has to equal the key used
    // below.
    copy->SetName(name);
    std::vector<BaseUI*> screens = copy->GetComponents<BaseUI>();
    if (screens.empty()) {
        engine::Log::Error("[UIManager] The screen asset {0} has no BaseUI component on its root", path);
        // The copy is already in the scene but would be in no registry, so it is removed at once.
        world.DestroyImmediate(copy);
        return nullptr;
    }
    if (screens.size() > 1)
        engine::Log::Warning("[UIManager] The screen asset {0} has {1} BaseUI components; the first is used", path,
                             screens.size());
    BaseUI* screen = screens[0];
    // Without this ID, Prune would take the screen for dead at the next Find and drop it.
    ids_[screen] = screen->GetInstanceId();
    handlerTokens_[screen] = screen->OnUIDestroy.Add([this](BaseUI* s) { Forget(s); });
    (isCommonUI ? mapCommonUI : mapUI)[name] = screen;
    if (where == Placement::Root) copy->SetActive(false);
    return screen;
}

// isCommonUI matters only for a new copy; a live screen of the name is returned from whichever
// registry holds it.
BaseUI* UIManager::LoadUI(const std::string& name, bool isCommonUI) {
    if (BaseUI* live = Find(name)) return live;
    return Create(name, isCommonUI, Placement::Canvas, nullptr);
}

BaseUI* UIManager::Preload(const std::string& name, bool isCommonUI) {
    if (BaseUI* live = Find(name)) return live;
    return Create(name, isCommonUI, Placement::Root, nullptr);
}

BaseUI* UIManager::GetTransformUI(const std::string& name, bool isCommonUI, engine::Transform* parent) {
    if (BaseUI* live = Find(name)) return live;
    return Create(name, isCommonUI, parent ? Placement::Parent : Placement::Canvas, parent);
}

void UIManager::DestroyUI(BaseUI* screen) {
    Prune();
    if (!screen || ids_.find(screen) == ids_.end()) {
        // A screen that isn't registered is still destroyed. It is dereferenced here, so the
        // caller must pass null or a pointer that is still valid.
        if (screen && !screen->IsDestroyed()) Owner().GetWorld().DestroyImmediate(&screen->Owner());
        return;
    }
    auto tok = handlerTokens_.find(screen);
    if (tok != handlerTokens_.end()) {
        // With the handler gone, the destruction below can't call back into Forget.
        screen->OnUIDestroy.Remove(tok->second);
        handlerTokens_.erase(tok);
    }
    // This refers to the name inside the object, so the lookups must come before DestroyImmediate.
    // Comparing the pointer as well spares another screen registered under the same name.
    const std::string& name = screen->Owner().Name();
    if (auto it = mapCommonUI.find(name); it != mapCommonUI.end() && it->second == screen) mapCommonUI.erase(it);
    else if (auto it2 = mapUI.find(name); it2 != mapUI.end() && it2->second == screen) mapUI.erase(it2);
    ids_.erase(screen);
    Owner().GetWorld().DestroyImmediate(&screen->Owner());
}

void UIManager::DestroyAllUI() {
    Prune();
    // The screens are copied out and the maps cleared first, because destroying a screen can run
    // code that changes the maps during the loop.
    std::vector<BaseUI*> all;
    for (auto& [n, s] : mapCommonUI) all.push_back(s);
    for (auto& [n, s] : mapUI) all.push_back(s);
    mapCommonUI.clear();
    mapUI.clear();
    engine::World& w = Owner().GetWorld();
    for (BaseUI* s : all) {
        auto id = ids_.find(s);
        // A screen placed under another one, as GetTransformUI allows, may have been destroyed
        // along with it earlier in this loop.
        if (id == ids_.end() || w.FindComponent(id->second) != s) continue;
        if (auto tok = handlerTokens_.find(s); tok != handlerTokens_.end()) {
            s->OnUIDestroy.Remove(tok->second);
            handlerTokens_.erase(tok);
        }
        ids_.erase(s);
        if (!s->IsDestroyed()) w.DestroyImmediate(&s->Owner());
    }
}

void UIManager::ShowUI(const std::string& name) { ShowUI(Find(name)); }
void UIManager::HideUI(const std::string& name) { HideUI(Find(name)); }
// Null is accepted, so showing or hiding by a name that isn't loaded does nothing.
void UIManager::ShowUI(BaseUI* screen) {
    if (screen && !screen->IsDestroyed()) screen->Owner().SetActive(true);
}
void UIManager::HideUI(BaseUI* screen) {
    if (screen && !screen->IsDestroyed()) screen->Owner().SetActive(false);
}

void UIManager::ShowLoadingUI() {
    BaseUI* s = LoadUI(LOADING_UI, true);
    if (!s) return;
    s->Owner().SetActive(true);
    // The overlay is reused between calls, so it has to be moved behind its newer siblings in the
    // order each time.
    s->GetTransform().SetAsLastSibling();
}

void UIManager::HideLoadingUI() { HideUI(std::string(LOADING_UI)); }

// There is one notice: a call while it is showing replaces its text and restarts its time.
void UIManager::ShowSystemInfo(const std::string& info, float seconds) {
    BaseUI* s = LoadUI(SYSTEMINFO_UI, true);
    if (!s) return;
    s->Owner().SetActive(true);
    s->GetTransform().SetAsLastSibling();
    if (auto* notice = s->GetComponent<UISystemInfo>()) notice->Text(info, seconds);
}

// The one dialog is shared, so a call while it is open fills it anew. If it can't be loaded,
// neither callback runs.
void UIManager::ShowConfirmUI(ConfirmUI::UIType uiType, const std::string& title, const std::string& content,
                              const std::string& confirmBtnText, const std::string& cancelBtnText,
                              std::function<void()> onConfirm, std::function<void()> onCancel) {
    BaseUI* s = LoadUI(CONFIRM_UI, true);
    if (!s) return;
    s->Owner().SetActive(true);
    s->GetTransform().SetAsLastSibling();
    if (auto* dialog = s->GetComponent<ConfirmUI>())
        dialog->SetUI(uiType, title, content, confirmBtnText, cancelBtnText, std::move(onConfirm), std::move(onCancel));
}

void UIManager::HideConfirmUI() { HideUI(std::string(CONFIRM_UI)); }

}  // namespace Quillon::Library
