/*
 * Puts the text of an id on a label and repeats it on every language change. OnStart, a language
 * change and outside callers all go through SetText, which remembers the id for the next refresh.
 */
#include "game/services/LocalizedText.h"

#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace Quillon::Library {

void LocalizedText::Reflect(engine::TypeBuilder<LocalizedText>& t) {
    t.Field("id", &LocalizedText::id).Field("textComponent", &LocalizedText::textComponent);
}

void LocalizedText::SetText(int32_t newId) {
    id = newId;
    if (!textComponent) textComponent = GetComponent<engine::Text>();
    std::string value = LocalizationManager::Instance()->GetLocalizedString(id);
    if (textComponent) textComponent->engine::Text::SetText(value);
    // Without a label the callback still gets the looked-up text; with one it gets what the label
    // reports.
    if (textChangedCallback) textChangedCallback(textComponent ? textComponent->GetText() : value);
}

void LocalizedText::OnStart() {
    SetText(id);
    token_ = LocalizationManager::Instance()->LanguageChangedCallback.Add([this](const std::any&) { OnLanguageChanged(); });
}

void LocalizedText::OnLanguageChanged() { SetText(id); }

void LocalizedText::OnDestroy() {
    // Unsubscribes, as the callback captures this component; 0 means there is no subscription.
    if (token_)
        if (LocalizationManager* m = LocalizationManager::GetCurrentInstance()) m->LanguageChangedCallback.Remove(token_);
    token_ = 0;
}

}  // namespace Quillon::Library
