/*
 * Makes the album and handbook components known to the engine by type, then ties method names to
 * the handlers of four of them. The first step covers the component types, the second the string
 * names under which UI calls find their methods.
 */
#include "game/ui/AlbumRegistration.h"

#include "engine/ui/UiCall.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/HeadGroup.h"
#include "game/ui/PageDragger.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum.h"
#include "game/ui/UIAlbum_Grid.h"
#include "game/ui/UIIllustratedHandbook.h"

void RegisterAlbumComponents() {
    engine::RegisterComponentType<StreamingAssetsImage>();
    engine::RegisterComponentType<UIAlbum_Grid>();
    engine::RegisterComponentType<BigHeadView>();
    engine::RegisterComponentType<UIAlbum>();
    engine::RegisterComponentType<HeadGroup>();
    engine::RegisterComponentType<PageDragger>();
    engine::RegisterComponentType<UIIllustratedHandbook>();

    // The string is the lookup key and is independent of the C++ name, so renaming a handler
    // leaves bindings intact, while changing the string breaks those that use it.
    engine::UiMethods::Register<UIAlbum>("OnExit", &UIAlbum::OnExit);
    engine::UiMethods::Register<UIAlbum_Grid>("OnClick", &UIAlbum_Grid::OnClick);
    engine::UiMethods::Register<BigHeadView>("OnClickCloseButton", &BigHeadView::OnClickCloseButton);
    engine::UiMethods::Register<UIIllustratedHandbook>("OnExit", &UIIllustratedHandbook::OnExit);
    engine::UiMethods::Register<UIIllustratedHandbook>("OnPageUp", &UIIllustratedHandbook::OnPageUp);
    engine::UiMethods::Register<UIIllustratedHandbook>("OnPageDown", &UIIllustratedHandbook::OnPageDown);
    // Here the key differs from the method: "OnClickHead" leads to OnClickHeadObject, and
    // "OnClickPageButton" below to OnClickPageButtonObject.
    engine::UiMethods::Register<UIIllustratedHandbook>("OnClickHead", &UIIllustratedHandbook::OnClickHeadObject);
    engine::UiMethods::Register<UIIllustratedHandbook>("OnClickPageButton",
                                                       &UIIllustratedHandbook::OnClickPageButtonObject);
}
