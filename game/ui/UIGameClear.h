// The clear screen: the next level, or the level just cleared once more (the clear is saved and the
// sequence has moved on already; the level controller plays the cleared one again). Presses are
// guarded for two seconds of game time; the screen only sends events and the main process answers
// them.
#pragma once

#include "game/ui/BaseUI.h"

class UIGameClear : public Quillon::Library::BaseUI {
public:
    static constexpr float PRESS_GUARD_SECONDS = 2.0f;

    bool hasPress = false;
    float pressTime = 0.0f;  // game seconds since the accepted press
    engine::SceneObject* UI_Mobile = nullptr;  // portrait layout
    engine::SceneObject* UI_NS = nullptr;      // landscape layout

    static void Reflect(engine::TypeBuilder<UIGameClear>& t);

    // The guard cleared and the layout fitting the orientation; runs each time the screen opens.
    void Init();
    void ToNextLevel();
    void Restart();
    void OnSelect(engine::Button* button) override;
    // Back presses the default button, NEXT.
    bool OnBack() override;

protected:
    // Opening the screen selects nothing by itself.
    void OnEnable() override {}
    void OnUpdate() override;

private:
    bool AcceptPress();
};
