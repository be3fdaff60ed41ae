// The settings panel: sound on, sound off, the language, house ads on or off, and exit. The title screen holds one copy laid out for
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
    // The language choice: English, Traditional and Simplified Chinese (OnChangeLanguage 0, 1, 2).
    engine::Button* btn_LangEN = nullptr;
    engine::Button* btn_LangTW = nullptr;
    engine::Button* btn_LangCN = nullptr;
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
    // The language choice: 0 English, 1 Traditional Chinese, 2 Simplified Chinese. The texts change
    // at once; the choice is stored with the sound setting when the panel closes. Other numbers are
    // ignored.
    void OnChangeLanguage(int index);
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
    void OnUpdate() override;

private:
    engine::Button* painted_ = nullptr;  // the focused button the captions show; compared only
};
