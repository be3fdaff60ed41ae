#include "game/ui/UIEventSystem.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasTree.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/library/PlatformUtility.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/ScreenOrder.h"

using Quillon::Library::BaseUI;
using Quillon::Library::ButtonTool;
using Quillon::Library::ScreenOrder;

engine::Button* UIEventSystem::previousButton() const {
    if (!previous_ || !previousId_) return nullptr;
    engine::Component* c = Owner().GetWorld().FindComponent(previousId_);
    return c == previous_ && !previous_->IsDestroyed() ? previous_ : nullptr;
}

void UIEventSystem::OnStart() {
    eventSystem_ = engine::EventSystem::Current();
    eventSystemId_ = eventSystem_ ? eventSystem_->GetInstanceId() : 0;
}

engine::EventSystem* UIEventSystem::Events() {
    engine::EventSystem* es = eventSystem_;
    if (!es || Owner().GetWorld().FindComponent(eventSystemId_) != es || es->IsDestroyed()) {
        es = eventSystem_ = engine::EventSystem::Current();
        eventSystemId_ = es ? es->GetInstanceId() : 0;
    }
    return es;
}

void UIEventSystem::OnUpdate() {
    engine::EventSystem* es = Events();
    if (!es) return;
    engine::SceneObject* sel = es->CurrentSelectedGameObject();
    engine::Button* current = sel ? sel->GetComponent<engine::Button>() : nullptr;
    engine::Button* prev = previousButton();
    const bool mobile = Quillon::Library::PlatformUtility::IsMobile();
    if (current && current != prev) {
        previous_ = current;
        previousId_ = current->GetInstanceId();
        ButtonTool::Select(current);
    } else if (!sel && prev && prev->Owner().ActiveInHierarchy()) {
        // Where keys work every screen, a button hidden under another one stays unselected.
        if (mobile || (prev->IsInteractable() && prev->IsReachable())) ButtonTool::Select(prev);
    }
    if (!mobile) KeepFocus();
    if (engine::UiSystem* ui = engine::UiSystem::Current(); ui && ui->FrameInput().cancel) GoBack();
}

bool UIEventSystem::KeepFocus() {
    engine::EventSystem* es = Events();
    if (!es) return false;
    engine::SceneObject* sel = es->CurrentSelectedGameObject();
    engine::Button* current = sel ? sel->GetComponent<engine::Button>() : nullptr;
    // Screens shown during this frame's update have not been laid out yet; what covers what is
    // judged on where things are now.
    engine::CanvasTree::LayoutAll({static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())});
    const std::vector<engine::Button*> reachable = ScreenOrder::ReachableButtons();
    auto reachableHas = [&](engine::Button* b) {
        return b && std::find(reachable.begin(), reachable.end(), b) != reachable.end();
    };
    if (reachableHas(current)) {
        // Worked by keys on the top screen, or by the pointer anywhere: either way still good.
        BaseUI* top = ScreenOrder::ScreenOf(reachable.back());
        if (ScreenOrder::ScreenOf(current) == top || !top || !top->DefaultFocus()) return false;
    }
    engine::Button* want = nullptr;
    if (!reachable.empty()) {
        // The screen drawn last among those a click could reach is the one on top.
        BaseUI* top = ScreenOrder::ScreenOf(reachable.back());
        engine::Button* preferred = top ? top->DefaultFocus() : nullptr;
        if (preferred) {
            if (reachableHas(preferred)) want = preferred;
            else
                for (engine::Button* b : reachable)
                    if (ScreenOrder::ScreenOf(b) == top) {
                        want = b;
                        break;
                    }
        }
    }
    if (want == current && (current || !sel)) return false;
    if (want) {
        ButtonTool::Select(want);
    } else if (sel && !es->AlreadySelecting()) {
        if (current) {
            engine::BaseEventData e;
            current->engine::Selectable::OnDeselect(e);
        }
        es->SetSelectedGameObject(nullptr);
    }
    return true;
}

bool UIEventSystem::GoBack() {
    // From the innermost screen under the top element outwards, until one has a way back (an album
    // cell has none, its album does).
    for (BaseUI* s = ScreenOrder::TopScreen(); s; s = ScreenOrder::ParentScreen(s))
        if (s->OnBack()) return true;
    return false;
}
