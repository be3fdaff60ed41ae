// The pause card over a level in play: RESUME (where keys and controllers start), RESTART and HOME.
// The play state opens it and owns the pause itself (time stands still, sounds hold); the card
// only reports the player's choice: RESUME hands back to the play state, RESTART and HOME send
// their events as the result screens do. Back (Escape, pad B) is RESUME.
#pragma once

#include <functional>

#include "game/ui/BaseUI.h"

class UIGamePause : public Quillon::Library::BaseUI {
public:
    engine::Button* resumeButton = nullptr;

    static void Reflect(engine::TypeBuilder<UIGamePause>& t);

    // Shows the card above every other screen; `onResume` runs when the player picks RESUME and
    // says whether play went on (false: the card stays, the pick not taken).
    void Open(std::function<bool()> onResume);
    void Resume();
    void Restart();
    void ToTitle();
    bool OnBack() override;
    engine::Button* DefaultFocus() const override { return resumeButton; }
    void OnSelect(engine::Button* button) override;

protected:
    // Opening the card selects nothing by itself (the focus keeper starts keys on RESUME).
    void OnEnable() override {}

private:
    bool AcceptPress();
    std::function<bool()> onResume_;
    bool hasPress_ = false;  // one choice per opening
};
