// The screen between a loaded level and play: the first tap starts the level. A second tap within
// two seconds of game time does nothing. In landscape its second layout shows the level's name.
#pragma once

#include "game/ui/BaseUI.h"

class QuillonText;

class UITapToStart : public Quillon::Library::BaseUI {
public:
    static constexpr float PRESS_GUARD_SECONDS = 2.0f;

    engine::SceneObject* UI_Mobile = nullptr;     // portrait layout
    engine::SceneObject* UI_Landscape = nullptr;  // landscape layout
    QuillonText* textLevel = nullptr;
    QuillonText* textLevel_Landscape = nullptr;
    bool hasPress = false;
    float pressTime = 0.0f;  // game seconds since the accepted tap

    static void Reflect(engine::TypeBuilder<UITapToStart>& t);

    // Ready for a new level: the guard cleared, the layout fitting the orientation.
    void Init();
    // Bound to the tap area: closes the adverts and starts the level.
    void OnStartGame();
    // Back (Escape, pad B) goes back to the title.
    bool OnBack() override;

protected:
    void OnUpdate() override;
};
