// The settings panel: sound on, sound off, the language (a row of three languages, each named in
// itself, paged through the whole list by the arrows at the row's ends), house ads on or off, and exit. The title screen holds one copy laid out for
// portrait and one for landscape and opens the one that fits. The captions show which sound state
// is in force (textColorSelected) and which button has the key or controller focus (textColor).
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Button;
}

class UIGameTitle;

class UIGameSetting : public Quillon::Library::BaseUI {
public:
    // The name of the caption object under each button.
    static constexpr const char* CAPTION_NAME = "Text";

    class UIGameTitle* UIGameTitle = nullptr;  // the title screen that opened the panel
    engine::SceneObject* GameTitle = nullptr;  // the title screen's object
    engine::Button* btn_SoundON = nullptr;
    engine::Button* btn_SoundOFF = nullptr;
    engine::Button* btn_Exit = nullptr;
    // The language row: three slots showing a page of the language list, and the arrows paging it.
    // In Persian the row reads right to left: the first slot and the back arrow on the right.
    engine::Button* btn_Lang0 = nullptr;
    engine::Button* btn_Lang1 = nullptr;
    engine::Button* btn_Lang2 = nullptr;
    engine::Button* btn_LangPrev = nullptr;
    engine::Button* btn_LangNext = nullptr;
    static constexpr int LANGUAGES_PER_PAGE = 3;
    // House ads on or off: one switch whose caption says which (ADS: ON / ADS: OFF).
    engine::Button* btn_HouseAds = nullptr;
    static constexpr int HOUSE_ADS_ON_ID = 40107;
    static constexpr int HOUSE_ADS_OFF_ID = 40108;
    engine::Color textColor{1.0f, 1.0f, 0.5f, 1.0f};           // caption of the focused button
    engine::Color textColorSelected{0.4f, 1.0f, 0.85f, 1.0f};  // caption of the sound state in force

    static void Reflect(engine::TypeBuilder<UIGameSetting>& t);

    void Init();
    // Switches all game sound on (true) or off (false); stored when the panel closes.
    void OnChangeSoundVolume(bool value);
    // The language choice by its place in the language list (the Language numbers: 0 English ...
    // 9 Vietnamese). The texts change at once; the choice is stored with the sound setting when the
    // panel closes. Other numbers are ignored.
    void OnChangeLanguage(int index);
    // The language in a slot of the shown page.
    void OnChooseLanguageSlot(int slot);
    // Shows the next (1) or previous (-1) page of languages, going round at the ends.
    void OnLanguagePage(int step);
    int LanguagePage() const { return languagePage_; }
    static int LanguagePageCount();
    // Switches the house ads' interstitials off or back on; stored when the panel closes.
    void OnClickHouseAds();
    void OnClickExit();
    void OnSelect(engine::Button* button) override;
    // Back closes the panel, as its exit button does.
    bool OnBack() override;
    void UpdateColor();

protected:
    // The captions start out matching the sound state read from the save.
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    // Names the page's languages in their slots (an empty slot hidden) and lays the row out in the
    // reading order of the language in force.
    void ShowLanguagePage();
    engine::Button* LanguageSlot(int slot) const;

    engine::Button* painted_ = nullptr;  // the focused button the captions show; compared only
    int languagePage_ = 0;
    bool rowRead_ = false;
    float rowX_[5] = {};  // the authored x of the three slots and the two arrows
};
