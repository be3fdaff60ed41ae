#include "game/ui/UIEventSystem.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/ButtonTool.h"

engine::Button* UIEventSystem::previousButton() const {
    if (!previous_ || !previousId_) return nullptr;
    engine::Component* c = Owner().GetWorld().FindComponent(previousId_);
    return c == previous_ && !previous_->IsDestroyed() ? previous_ : nullptr;
}

void UIEventSystem::OnStart() {
    eventSystem_ = engine::EventSystem::Current();
    eventSystemId_ = eventSystem_ ? eventSystem_->GetInstanceId() : 0;
}

void UIEventSystem::OnUpdate() {
    engine::EventSystem* es = eventSystem_;
    if (!es || Owner().GetWorld().FindComponent(eventSystemId_) != es || es->IsDestroyed()) {
        es = eventSystem_ = engine::EventSystem::Current();
        eventSystemId_ = es ? es->GetInstanceId() : 0;
    }
    if (!es) return;
    engine::SceneObject* sel = es->CurrentSelectedGameObject();
    engine::Button* current = sel ? sel->GetComponent<engine::Button>() : nullptr;
    engine::Button* prev = previousButton();
    if (current == prev && current) return;
    if (current) {
        previous_ = current;
        previousId_ = current->GetInstanceId();
        Quillon::Library::ButtonTool::Select(current);
        return;
    }
    if (!sel && prev && prev->Owner().ActiveInHierarchy()) Quillon::Library::ButtonTool::Select(prev);
}
