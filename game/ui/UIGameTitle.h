// The title screen: the game's name, the start button (loading screen first, then the level
// controller enters the game), the settings button that opens the settings panel fitting the
// orientation, and the advert button. In landscape the background picture is swapped and the
// buttons stand a little smaller under the picture: the wide canvas is as tall as the portrait one,
// so at half size PLAY was a twentieth of the screen's height, too small for a thumb.
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class UIGameSetting;

class UIGameTitle : public Quillon::Library::BaseUI {
public:
    // Where the buttons go in landscape, and how big they are there.
    static constexpr engine::Vector3 LANDSCAPE_BUTTONS_POSITION{215.0f, 93.0f, 0.0f};
    static constexpr engine::Vector3 LANDSCAPE_BUTTONS_SCALE{0.85f, 0.85f, 1.0f};
    static constexpr int LANDSCAPE_CAPTION_SIZE = 72;

    engine::Image* BG = nullptr;
    std::shared_ptr<engine::Texture> spSwitchBG;  // the background picture in landscape
    engine::SceneObject* buttons = nullptr;
    engine::Button* Btn_Start = nullptr;
    engine::Button* Btn_Setting = nullptr;
    engine::SceneObject* uiGameTitle = nullptr;
    UIGameSetting* uiGameSetting = nullptr;     // portrait settings panel, inactive until opened
    UIGameSetting* uiGameSetting_LS = nullptr;  // landscape settings panel
    engine::Text* textVersion = nullptr;
    engine::Text* textStart = nullptr;
    engine::Text* textSetting = nullptr;

    static void Reflect(engine::TypeBuilder<UIGameTitle>& t);

    void OnClick_Start();
    void OnClick_Setting();
    // The settings panel closed: the start and settings buttons react again.
    void OnCloseSettingPage();
    void OnSelect(engine::Button* button) override;
    void OnClick_PlayAD();
    // Back on the title asks whether to quit the game.
    bool OnBack() override;
    // Text ids of the quit question: its title, the question, yes and no.
    static constexpr int QUIT_TITLE_ID = 40610, QUIT_TEXT_ID = 40611, YES_ID = 40612, NO_ID = 40613;

    // Shows the loading screen, lets it be drawn once, then enters the game.
    engine::Routine EnterGame();

protected:
    void OnStart() override;

private:
    void SetButtonsEnabled(bool enabled);
};
