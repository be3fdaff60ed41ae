/*
 * Asks the UI manager each update whether the title screen is active, shows or hides the model to
 * match, and turns this object only while it is shown. Without a manager the title counts as
 * hidden.
 */
#include "game/ui/TitleShowcase.h"

#include "engine/scene/Time.h"
#include "game/ui/UIManager.h"

void TitleShowcase::Reflect(engine::TypeBuilder<TitleShowcase>& t) {
    t.Field("degreesPerSecond", &TitleShowcase::degreesPerSecond)
        .Field("model", &TitleShowcase::model)
        .Field("titleScreen", &TitleShowcase::titleScreen);
}

void TitleShowcase::OnUpdate() {
    bool titleShown = false;
    if (auto* ui = Quillon::Library::UIManager::GetCurrentInstance()) {
        // HasUI drops screens that are gone, so the entry found after it is live.
        if (ui->HasUI(titleScreen)) {
            auto it = ui->mapUI.find(titleScreen);
            titleShown = it != ui->mapUI.end() && it->second->Owner().ActiveInHierarchy();
        }
    }
    // Switches only on a change, not every frame.
    if (model && model->ActiveSelf() != titleShown) model->SetActive(titleShown);
    if (!titleShown) return;
    engine::Transform& t = GetTransform();
    engine::Vector3 e = t.LocalEulerAngles();
    // At 12 degrees per second a full turn takes 30 seconds.
    e.y += degreesPerSecond * engine::Time::UnscaledDeltaTime();
    t.SetLocalEulerAngles(e);
}
