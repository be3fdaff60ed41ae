/*
 * Text sets the message and the game time at which it ends, and OnUpdate switches the object off
 * once that time is reached; calling Text again replaces both.
 */
#include "game/ui/UISystemInfo.h"

#include "engine/scene/Time.h"
#include "game/ui/QuillonText.h"

void UISystemInfo::Reflect(engine::TypeBuilder<UISystemInfo>& t) {
    t.Base<Quillon::Library::BaseUI>().Field("text", &UISystemInfo::text).Field("duration", &UISystemInfo::duration);
}

void UISystemInfo::Text(const std::string& info, float seconds) {
    if (text) text->SetText(info);
    hasShow = true;
    time = engine::Time::GameTime() + (seconds > 0 ? seconds : duration);
}

void UISystemInfo::OnUpdate() {
    if (hasShow && engine::Time::GameTime() >= time) {
        hasShow = false;
        Owner().SetActive(false);
    }
}
