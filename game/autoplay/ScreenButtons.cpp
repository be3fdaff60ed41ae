/*
 * Finds a button by its click binding and tells whether a point belongs to the game or to the UI.
 * Find runs the cheap tests on each selectable first and raycasts only at the centre of a button
 * that passed them; both public methods share the same bounds test and raycast.
 */
#include "game/autoplay/ScreenButtons.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace {

bool OnScreen(engine::Vector2 p) {
    engine::Input* in = engine::Input::Current();
    // Without an input object the size is 0 by 0, so every point counts as off screen: Find
    // returns nothing and FreeForGame returns false.
    int w = in ? in->ScreenWidth() : 0, h = in ? in->ScreenHeight() : 0;
    return p.x >= 0 && p.y >= 0 && p.x < float(w) && p.y < float(h);
}

bool Bound(const engine::Button& b, std::string_view component, std::string_view method) {
    for (const engine::UiCall& call : b.onClick)
        if (call.component == component && call.method == method) return true;
    return false;
}

}  // namespace

std::optional<ScreenButton> ScreenButtons::Find(std::string_view component, std::string_view method) {
    // Copied: nothing here changes the selectables, but the list belongs to the UI.
    std::vector<engine::Selectable*> all = engine::Selectable::AllSelectables();
    for (engine::Selectable* s : all) {
        auto* b = dynamic_cast<engine::Button*>(s);
        if (!b || b->IsDestroyed() || !b->IsActiveAndEnabled() || !b->IsInteractable()) continue;
        if (!Bound(*b, component, method)) continue;
        engine::SceneObject& o = b->Owner();
        auto* rect = o.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        engine::Vector2 centre = rect->WorldRect().Center();
        if (!OnScreen(centre)) continue;
        // Something drawn over the button (a dialog, the loading screen, an advert) takes the press.
        engine::SceneObject* top = engine::EventSystem::RaycastTop(centre);
        // The topmost hit may be a label or icon below the button in the hierarchy, which still
        // counts as the button.
        if (!top || !top->GetTransform().IsChildOf(o.GetTransform())) continue;
        return ScreenButton{b, o.GetInstanceId(), centre};
    }
    return std::nullopt;
}

bool ScreenButtons::FreeForGame(engine::Vector2 screen) {
    return OnScreen(screen) && engine::EventSystem::RaycastTop(screen) == nullptr;
}
