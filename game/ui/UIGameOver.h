// The failure screen: how much of the level was built, with one decimal, and a retry or a return
// to the title; after half the level, once per attempt, CONTINUE as well (the builder back at the
// start with the built blocks kept), focused first. One press is taken per opening; every later
// press waits for the next Init.
#pragma once

#include <string>

#include "game/ui/BaseUI.h"

class QuillonText;

class UIGameOver : public Quillon::Library::BaseUI {
public:
    QuillonText* textLevelProgress = nullptr;     // portrait label
    QuillonText* textLevelProgress_NS = nullptr;  // landscape label
    engine::SceneObject* UI_Mobile = nullptr;
    engine::SceneObject* UI_NS = nullptr;
    bool hasPress = false;
    engine::Button* DefaultButton = nullptr;
    engine::Button* ContinueButton = nullptr;     // portrait
    engine::Button* ContinueButton_NS = nullptr;  // landscape

    static void Reflect(engine::TypeBuilder<UIGameOver>& t);

    // Hides the play HUD, writes the built percentage into the layout fitting the orientation.
    void Init();
    void Restart();
    void Continue();
    // Whether this opening offers CONTINUE.
    bool ContinueOffered() const { return continueOffered_; }
    void ToTitle();
    void DefaultSelect() override;
    // CONTINUE of the layout on screen when offered, else RETRY.
    engine::Button* DefaultFocus() const override;
    void OnSelect(engine::Button* button) override;
    // Back presses the default button: CONTINUE when offered, else RETRY.
    bool OnBack() override;

    // The built fraction as "45.7%": times 100, one decimal, a point as separator.
    static std::string FormatProgress(float fraction);

protected:
    // Opening the screen selects nothing by itself.
    void OnEnable() override {}

private:
    bool AcceptPress();
    bool continueOffered_ = false;
};
