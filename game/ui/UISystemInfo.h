// A short system notice that closes itself `duration` seconds of game time after it was shown.
#pragma once

#include <string>

#include "game/ui/BaseUI.h"

class QuillonText;

class UISystemInfo : public Quillon::Library::BaseUI {
public:
    QuillonText* text = nullptr;
    float duration = 2.0f;
    bool hasShow = false;
    float time = 0;  // game time at which the notice closes

    static void Reflect(engine::TypeBuilder<UISystemInfo>& t);
    // Shows `info` for `seconds` of game time (0: `duration`).
    void Text(const std::string& info, float seconds = 0);

protected:
    void OnUpdate() override;
};
