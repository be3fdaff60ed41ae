/*
 * Switches between two layouts by the orientation read in OnStart; nothing here follows a later
 * rotation, and an unset layout is skipped.
 */
#include "game/ui/UIGameLoad.h"

#include "game/library/PlatformUtility.h"

void UIGameLoad::Reflect(engine::TypeBuilder<UIGameLoad>& t) {
    t.Base<BaseUI>().Field("UI_Mobile", &UIGameLoad::UI_Mobile).Field("UI_Landscape", &UIGameLoad::UI_Landscape);
}

void UIGameLoad::OnStart() {
    const bool landscape = Quillon::Library::PlatformUtility::IsLandscape();
    if (UI_Mobile) UI_Mobile->SetActive(!landscape);
    if (UI_Landscape) UI_Landscape->SetActive(landscape);
}
