/*
 * Carries the language and sound state between this object's fields and the save document's int
 * list. SetData only fills the document; saving it is a separate call. GetData reads it back and
 * announces the result.
 */
#include "game/data/GameSetting.h"

#include "engine/platform/Device.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/core/EventManager.h"

namespace Quillon::Library {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

void GameSetting::NewData() {
    language = FirstRunLanguage();
    soundState = SoundState::ON;
    SetData();
}

Language GameSetting::FirstRunLanguage() { return LanguageForLocale(engine::Device::SystemLocale()); }

// The enum numbers themselves are stored, so renumbering either enum changes the meaning of
// existing saves. The keys must match those in GetData.
void GameSetting::SetData() {
    PlayerPrefsForJsonData::SetInt("language", static_cast<int32_t>(language));
    PlayerPrefsForJsonData::SetInt("soundState", static_cast<int32_t>(soundState));
}

void GameSetting::GetData() {
    int32_t lang = PlayerPrefsForJsonData::GetInt("language", 0);
    // A stored number outside the known languages reads as English rather than a value nothing handles.
    language = lang >= 0 && lang < static_cast<int32_t>(Language::MAX) ? static_cast<Language>(lang) : Language::English;
    int32_t sound = PlayerPrefsForJsonData::GetInt("soundState", 0);
    soundState = sound == 0 ? SoundState::OFF : SoundState::ON;
    // Sent after both fields are set, so a listener that reads this object sees the new values.
    // They go out even when nothing changed, and music follows the sound state.
    EventManager::Notify(QnEventType::LANGUAGE_CHANGED, static_cast<float>(language));
    EventManager::Notify(QnEventType::SOUND_CHANGED, static_cast<float>(soundState));
    EventManager::Notify(QnEventType::MUSIC_CHANGED, static_cast<float>(soundState));
}

}  // namespace Quillon::Library
