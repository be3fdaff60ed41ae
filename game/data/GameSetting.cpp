#include "game/data/GameSetting.h"

#include <algorithm>

#include "engine/platform/Device.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/data/SavedInt.h"
#include "game/core/EventManager.h"

namespace Quillon::Library {

using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;

void GameSetting::NewData() {
    language = FirstRunLanguage();
    soundState = SoundState::ON;
    houseAds = true;
    SetData();
}

Language GameSetting::FirstRunLanguage() { return LanguageForLocale(engine::Device::SystemLocale()); }

void GameSetting::SetData() {
    PlayerPrefsForJsonData::SetInt("language", static_cast<int32_t>(language));
    PlayerPrefsForJsonData::SetInt("soundState", static_cast<int32_t>(soundState));
    PlayerPrefsForJsonData::SetInt("houseAds", houseAds ? 1 : 0);
}

void GameSetting::GetData() {
    // A language this build does not know reads as English; a missing sound switch as on.
    language = static_cast<Language>(
        ReadSavedInt("language", {0, static_cast<int32_t>(Language::MAX) - 1, 0, false, "the known languages"}));
    soundState = static_cast<SoundState>(ReadSavedInt("soundState", {0, 1, 1, true, "off or on"}));
    // A save from before the switch existed has house ads on (and is not told so: nothing is wrong).
    const auto& ints = PlayerPrefsForJsonData::PlayerPrefsData.listInt;
    const bool stored = std::any_of(ints.begin(), ints.end(), [](const IntData& e) { return e.key == "houseAds"; });
    houseAds = !stored || ReadSavedInt("houseAds", {0, 1, 1, true, "off or on"}) != 0;
    EventManager::Notify(QnEventType::LANGUAGE_CHANGED, static_cast<float>(language));
    EventManager::Notify(QnEventType::SOUND_CHANGED, static_cast<float>(soundState));
    EventManager::Notify(QnEventType::MUSIC_CHANGED, static_cast<float>(soundState));
}

}  // namespace Quillon::Library
