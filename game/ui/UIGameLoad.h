// A screen that only picks its layout: the landscape one in landscape, the portrait one otherwise.
#pragma once

#include "game/ui/BaseUI.h"

class UIGameLoad : public Quillon::Library::BaseUI {
public:
    engine::SceneObject* UI_Mobile = nullptr;
    engine::SceneObject* UI_Landscape = nullptr;

    static void Reflect(engine::TypeBuilder<UIGameLoad>& t);

protected:
    void OnStart() override;
};
