/*
 * Tracks the selected button and switches navigation on and off across the scene. Select records
 * the button with its instance id, and curButton checks that id before giving the pointer out.
 * ChangeButtonNavigation captures buttons and their ids in two parallel lists, which
 * RevertButtonNavigation later walks.
 */
#include "game/ui/ButtonTool.h"

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace Quillon::Library {

namespace {
// The world lookup by id comes before the pointer is dereferenced, because the button may already
// have been freed.
bool Live(engine::Button* b, engine::InstanceId id) {
    engine::World* w = engine::World::CurrentOrNull();
    return b && id && w && w->FindComponent(id) == b && !b->IsDestroyed();
}
// Explicit neighbours are cleared along with the mode change, so links set by hand are not
// restored by a later revert.
void ResetLinks(engine::Navigation& n, engine::NavigationMode mode) {
    n.mode = mode;
    n.selectOnUp = n.selectOnDown = n.selectOnLeft = n.selectOnRight = nullptr;
}
}  // namespace

engine::Button* ButtonTool::curButton() { return Live(cur_, curId_) ? cur_ : nullptr; }

std::vector<engine::Button*>& ButtonTool::AryButton() {
    static std::vector<engine::Button*> buttons;
    return buttons;
}

namespace {
// Ids of AryButton's buttons, so a destroyed one is never touched.
std::vector<engine::InstanceId>& CapturedIds() {
    static std::vector<engine::InstanceId> ids;
    return ids;
}
}  // namespace

engine::Button* ButtonTool::CurrentSelectedButton() {
    engine::EventSystem* es = engine::EventSystem::Current();
    engine::SceneObject* sel = es ? es->CurrentSelectedGameObject() : nullptr;
    return sel ? sel->GetComponent<engine::Button>() : nullptr;
}

void ButtonTool::Select(engine::Button* button) {
    engine::BaseEventData e;
    // The qualified call runs the Selectable handler itself, bypassing any override. It comes
    // before the null check, so Select with null still deselects the current button.
    if (engine::Button* current = CurrentSelectedButton()) current->engine::Selectable::OnDeselect(e);
    if (!button || button->IsDestroyed()) return;
    engine::EventSystem* es = engine::EventSystem::Current();
    // A selection made from inside the event system's own select event needs no second call.
    if (es && !es->AlreadySelecting()) es->SetSelectedGameObject(&button->Owner());
    button->engine::Selectable::OnSelect(e);
    cur_ = button;
    curId_ = button->GetInstanceId();
}

// With 10 buttons captured and 3 of them under root, all 10 go to None and those 3 back to
// Automatic; a revert makes all 10 Automatic. A null root leaves them all at None.
void ButtonTool::ChangeButtonNavigation(engine::SceneObject* root) {
    auto& all = AryButton();
    all.clear();
    if (engine::World* w = engine::World::CurrentOrNull()) all = w->FindAll<engine::Button>(false);
    CapturedIds().clear();
    for (engine::Button* b : all) {
        CapturedIds().push_back(b->GetInstanceId());
        ResetLinks(b->navigation, engine::NavigationMode::None);
    }
    if (!root) return;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>(false))
        ResetLinks(b->navigation, engine::NavigationMode::Automatic);
}

void ButtonTool::RevertButtonNavigation() {
    engine::World* w = engine::World::CurrentOrNull();
    const auto& all = AryButton();
    const auto& ids = CapturedIds();
    // Bounded by both lists, since AryButton hands out a list that callers can change without
    // touching the ids.
    for (size_t i = 0; i < all.size() && i < ids.size(); ++i)
        if (w && w->FindComponent(ids[i]) == all[i] && !all[i]->IsDestroyed())
            ResetLinks(all[i]->navigation, engine::NavigationMode::Automatic);
}

}  // namespace Quillon::Library
