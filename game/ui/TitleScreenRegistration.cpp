/*
 * Makes the title scene's component types known to the engine and fills the table of methods its
 * buttons call by name. Plain methods are registered directly. Methods that take a value get one
 * entry per value, with the value written into the name and fixed inside a small lambda, so the
 * names built here must match the bindings on the assets character for character.
 */
#include "game/ui/TitleScreenRegistration.h"

#include <string>

#include "engine/ui/UiCall.h"
#include "game/data/Language.h"
#include "game/ui/GameTitle.h"
#include "game/ui/HouseAdOverlay.h"
#include "game/ui/TitleShowcase.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIGameTitle.h"

void RegisterTitleScreenComponents() {
    engine::RegisterComponentType<UIGameTitle>();
    engine::RegisterComponentType<UIGameSetting>();
    engine::RegisterComponentType<GameTitle>();
    engine::RegisterComponentType<TitleShowcase>();
    engine::RegisterComponentType<HouseAdOverlay>();

    // These methods need no bound value, so the member function itself is registered.
    engine::UiMethods::Register<UIGameTitle>("OnClick_Start", &UIGameTitle::OnClick_Start);
    engine::UiMethods::Register<UIGameTitle>("OnClick_Setting", &UIGameTitle::OnClick_Setting);
    engine::UiMethods::Register<UIGameTitle>("OnClick_PlayAD", &UIGameTitle::OnClick_PlayAD);
    engine::UiMethods::Register<UIGameTitle>("OnCloseSettingPage", &UIGameTitle::OnCloseSettingPage);

    // A button binding carries no value, so each bound value of the sound switch has its own name.
    engine::UiMethods::Add(engine::TypeRegistry::Ensure<UIGameSetting>().name, "OnChangeSoundVolume(true)",
                           [](engine::Component& c, engine::SceneObject*) {
                               // The cast is unchecked. It holds because the entry is filed under
                               // UIGameSetting's registered type name, so the component passed in
                               // has to be of that type.
                               static_cast<UIGameSetting&>(c).OnChangeSoundVolume(true);
                           });
    engine::UiMethods::Add(engine::TypeRegistry::Ensure<UIGameSetting>().name, "OnChangeSoundVolume(false)",
                           [](engine::Component& c, engine::SceneObject*) {
                               static_cast<UIGameSetting&>(c).OnChangeSoundVolume(false);
                           });
    // The language by its place in the list, the slots of the language row and its page arrows.
    for (int index = 0; index < static_cast<int>(Quillon::Library::Language::MAX); ++index)
        engine::UiMethods::Add(engine::TypeRegistry::Ensure<UIGameSetting>().name,
                               "OnChangeLanguage(" + std::to_string(index) + ")",
                               [index](engine::Component& c, engine::SceneObject*) {
                                   // The index is captured by value, since the loop variable is
                                   // gone by the time a button is pressed. The names run from
                                   // "OnChangeLanguage(0)" up to one below Language::MAX, so a
                                   // language added before MAX gets its entry without a change
                                   // here.
                                   static_cast<UIGameSetting&>(c).OnChangeLanguage(index);
                               });
    // Slots count from 0 within the visible page, unlike the indices above, which count through
    // the whole list. The loop follows LANGUAGES_PER_PAGE, so a larger page gets its extra names
    // by itself.
    for (int slot = 0; slot < UIGameSetting::LANGUAGES_PER_PAGE; ++slot)
        engine::UiMethods::Add(engine::TypeRegistry::Ensure<UIGameSetting>().name,
                               "OnChooseLanguageSlot(" + std::to_string(slot) + ")",
                               [slot](engine::Component& c, engine::SceneObject*) {
                                   static_cast<UIGameSetting&>(c).OnChooseLanguageSlot(slot);
                               });
    // Gives exactly two names, "OnLanguagePage(-1)" and "OnLanguagePage(1)"; the sign is part of
    // the name.
    for (int step : {-1, 1})
        engine::UiMethods::Add(engine::TypeRegistry::Ensure<UIGameSetting>().name,
                               "OnLanguagePage(" + std::to_string(step) + ")",
                               [step](engine::Component& c, engine::SceneObject*) {
                                   static_cast<UIGameSetting&>(c).OnLanguagePage(step);
                               });
    // Back to methods without a bound value, which need no lambda.
    engine::UiMethods::Register<UIGameSetting>("OnClickExit", &UIGameSetting::OnClickExit);
    engine::UiMethods::Register<UIGameSetting>("OnClickHouseAds", &UIGameSetting::OnClickHouseAds);
    engine::UiMethods::Register<UIGameSetting>("Init", &UIGameSetting::Init);
    engine::UiMethods::Register<UIGameSetting>("UpdateColor", &UIGameSetting::UpdateColor);

    engine::UiMethods::Register<GameTitle>("StartGame", &GameTitle::StartGame);
    engine::UiMethods::Register<HouseAdOverlay>("OnClickInterstitial", &HouseAdOverlay::OnClickInterstitial);
}
