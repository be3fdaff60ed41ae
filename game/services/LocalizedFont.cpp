/*
 * Picks a label's font size from the settings for the current language. OnStart finds the label,
 * applies the size once and subscribes Apply to the language callback; OnDestroy ends that
 * subscription.
 */
#include "game/services/LocalizedFont.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace Quillon::Library {

void LocalizedFont::Reflect(engine::TypeBuilder<LocalizedFont>& t) {
    t.Field("defaultFontSetting", &LocalizedFont::defaultFontSetting)
        .Field("customFontSettings", &LocalizedFont::customFontSettings)
        .Field("textComponent", &LocalizedFont::textComponent);
}

FontSetting LocalizedFont::FindFontSetting(Language language) const {
    for (const FontSetting& s : customFontSettings)
        if (s.language == language) return s;
    return defaultFontSetting;
}

void LocalizedFont::Apply() {
    if (!textComponent) return;
    textComponent->fontSize = FindFontSetting(LocalizationManager::Instance()->GetCurrentLanguage()).size;
}

void LocalizedFont::OnStart() {
    if (!textComponent) textComponent = GetComponent<engine::Text>();
    // Best fit is switched off before the first Apply, so the label keeps to the size set for the
    // language.
    if (textComponent && textComponent->resizeTextForBestFit) {
        textComponent->resizeTextForBestFit = false;
        engine::Log::Warning("Disable 'Best Fit' by LocalizedFont");
    }
    Apply();
    token_ = LocalizationManager::Instance()->LanguageChangedCallback.Add([this](const std::any&) { Apply(); });
}

void LocalizedFont::OnDestroy() {
    // The callback holds this component's pointer, so it must be removed before the component
    // goes. A token of 0 means OnStart never subscribed.
    if (token_)
        if (LocalizationManager* m = LocalizationManager::GetCurrentInstance()) m->LanguageChangedCallback.Remove(token_);
    token_ = 0;
}

}  // namespace Quillon::Library
