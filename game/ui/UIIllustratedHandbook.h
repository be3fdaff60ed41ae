// The album as a paged handbook: nine heads per page on a strip of two head groups that slides
// between pages by buttons or a horizontal drag; tapping an unlocked head opens the large view.
#pragma once

#include <memory>

#include "game/ui/BaseUI.h"
#include "game/ui/UiPlacement.h"

namespace engine {
class RawImage;
class Text;
class Texture;
}  // namespace engine

class BigHeadView;
class HeadGroup;
class PageDragger;

class UIIllustratedHandbook : public Quillon::Library::BaseUI {
public:
    static constexpr const char* HeadImageName = "RawImage";
    static constexpr const char* HeadTextName = "Text_?";
    static constexpr const char* UIPageButtonName = "Button_Page";
    static constexpr const char* UIPageButtonPageDownName = "Button_PageDown";

    int currentPage = 0;  // 0-based
    int maxPage = 0;      // 0-based, the last page
    int imgCountPerPage = 9;
    PageDragger* headRect = nullptr;
    engine::SceneObject* pageButtons = nullptr;  // holder of the page buttons
    BigHeadView* bigheadView = nullptr;
    engine::RawImage* bigTextureImage = nullptr;
    engine::Text* text_Page = nullptr;
    bool backToTitleOnExit = false;

    static void Reflect(engine::TypeBuilder<UIIllustratedHandbook>& t);

    // The last page (0-based) for `levels` levels at `perPage` heads a page.
    static int LastPage(int levels, int perPage);

    // Shows the group's heads that have a level and hides the rest, then fills them.
    void RefreshModel(HeadGroup* group);
    // Tints, loads and labels the group's shown heads, and updates the page text.
    void RefreshUI(HeadGroup* group);
    void UpdatePageText();
    void JumpToPage(int page);
    void OnClickHead(int k);
    void OnClickPageButton(int page);
    void OnPageUp();
    void OnPageDown();
    void OnExit();
    // Back closes the large picture when it is open, otherwise leaves as the exit button does.
    bool OnBack() override;
    // Button bindings: the head or page button that was pressed, found by its place among its
    // siblings.
    void OnClickHeadObject(engine::SceneObject* head);
    void OnClickPageButtonObject(engine::SceneObject* button);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenBigHead(std::shared_ptr<engine::Texture> texture);
    Quillon::Library::AuthoredPlacement exitPlacement_;  // the close button's corner, mirrored in Persian
};
