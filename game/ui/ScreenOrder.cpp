#include "game/ui/ScreenOrder.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/Graphic.h"
#include "game/ui/BaseUI.h"

namespace Quillon::Library {

namespace {
std::vector<engine::UiDrawItem>& Items() {
    static std::vector<engine::UiDrawItem> items;
    engine::CanvasTree::Collect(items);
    return items;
}
}  // namespace

std::vector<engine::Button*> ScreenOrder::ReachableButtons() {
    std::vector<engine::Button*> out;
    for (const engine::UiDrawItem& it : Items()) {
        engine::Button* b = it.graphic->Owner().GetComponent<engine::Button>();
        if (!b || std::find(out.begin(), out.end(), b) != out.end()) continue;
        if (!b->IsInteractable() || b->navigation.mode == engine::NavigationMode::None) continue;
        out.push_back(b);
    }
    // Checked after the walk: the hit test collects the draw list itself.
    std::erase_if(out, [](engine::Button* b) { return !b->IsReachable(); });
    return out;
}

BaseUI* ScreenOrder::TopScreen() {
    const std::vector<engine::UiDrawItem>& items = Items();
    for (size_t i = items.size(); i-- > 0;) {
        const engine::Graphic* g = items[i].graphic;
        if (!g->raycastTarget) continue;
        return g->Owner().GetComponentInParent<BaseUI>();
    }
    return nullptr;
}

BaseUI* ScreenOrder::ParentScreen(const BaseUI* screen) {
    if (!screen) return nullptr;
    engine::Transform* up = screen->GetTransform().Parent();
    return up ? up->Owner().GetComponentInParent<BaseUI>() : nullptr;
}

BaseUI* ScreenOrder::ScreenOf(const engine::Button* button) {
    BaseUI* inner = button ? button->Owner().GetComponentInParent<BaseUI>() : nullptr;
    // Parts of a screen can be screen components themselves (the album's cells); the screen is the
    // first one up that says where the focus starts.
    for (BaseUI* s = inner; s; s = ParentScreen(s))
        if (s->DefaultFocus()) return s;
    return inner;
}

}  // namespace Quillon::Library
