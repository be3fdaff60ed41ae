/*
 * Makes the play screens' component types known to the engine and ties method names to member
 * functions, so that buttons on the screen assets can call them by name. It keeps no state of its
 * own.
 */
#include "game/ui/PlayScreensRegistration.h"

#include "engine/ui/UiCall.h"
#include "game/ui/TapHintPulse.h"
#include "game/ui/UIGameClear.h"
#include "game/ui/UIGameLoad.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePause.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UITapToStart.h"
#include "game/ui/WalkHelp.h"

void RegisterPlayScreenComponents() {
    engine::RegisterComponentType<UITapToStart>();
    engine::RegisterComponentType<UIGamePlay>();
    engine::RegisterComponentType<UIGameLoad>();
    engine::RegisterComponentType<UIGameClear>();
    engine::RegisterComponentType<UIGameOver>();
    engine::RegisterComponentType<UIGamePause>();
    engine::RegisterComponentType<TapHintPulse>();
    engine::RegisterComponentType<WalkHelp>();

    // The string is the name a button binding looks up; it is separate from the C++ name, so
    // renaming the method must leave the string alone or the bindings no longer match.
    engine::UiMethods::Register<UITapToStart>("OnStartGame", &UITapToStart::OnStartGame);
    engine::UiMethods::Register<UIGamePlay>("OnClickAlbumButton", &UIGamePlay::OnClickAlbumButton);
    engine::UiMethods::Register<UIGameClear>("ToNextLevel", &UIGameClear::ToNextLevel);
    // Several screens register a "Restart"; the type argument keeps these entries apart.
    engine::UiMethods::Register<UIGameClear>("Restart", &UIGameClear::Restart);
    engine::UiMethods::Register<UIGameOver>("Restart", &UIGameOver::Restart);
    engine::UiMethods::Register<UIGameOver>("Continue", &UIGameOver::Continue);
    engine::UiMethods::Register<UIGameOver>("ToTitle", &UIGameOver::ToTitle);
    engine::UiMethods::Register<UIGameOver>("DefaultSelect", &UIGameOver::DefaultSelect);
    engine::UiMethods::Register<UIGamePause>("Resume", &UIGamePause::Resume);
    engine::UiMethods::Register<UIGamePause>("Restart", &UIGamePause::Restart);
    engine::UiMethods::Register<UIGamePause>("ToTitle", &UIGamePause::ToTitle);
}
