// The player's settings: language, sound on or off, house ads on or off. Saved in the save document's int list.
#pragma once

#include "game/core/Singleton.h"
#include "game/data/Language.h"

namespace Quillon::Library {

class GameSetting : public Singleton<GameSetting> {
public:
    enum class SoundState : int32_t { OFF = 0, ON = 1 };

    Language language = Language::English;
    SoundState soundState = SoundState::ON;
    // The house ads' interstitials (desktop and web editions); the player may switch them off.
    bool houseAds = true;

    // A new game starts in the system's language where the text table has a column for it.
    void NewData();
    static Language FirstRunLanguage();
    void SetData();
    // Reads both values and tells the game: LANGUAGE_CHANGED, SOUND_CHANGED, MUSIC_CHANGED.
    void GetData();
};

}  // namespace Quillon::Library
