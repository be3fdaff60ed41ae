/*
 * Pages through the levels' pictures and opens one of them large. OnEnable jumps to page 0;
 * RefreshModel then decides which heads of a group have a level, and RefreshUI fills those heads.
 * A click on a head goes the other way: its place in the group and the group's page give the
 * level, whose texture is looked up in the album map shared through MapAlbumTextures. Level count
 * and progress come from the current level controller and are read again at each refresh.
 */
#include "game/ui/UIIllustratedHandbook.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/StaticTables.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/AlbumTextureMap.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/HeadGroup.h"
#include "game/ui/PageDragger.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum_Grid.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ILevelController;
using Quillon::Library::MapAlbumTextures;
using Quillon::Library::StageInfoListDataManager;

namespace {

// Without a level controller this count and AlbumProgress are 0, which hides every head and locks
// every level.
int MaxLevel() {
    ILevelController* level = ILevelController::Current();
    return level ? level->CurrentProgress().levelCount : 0;
}

int AlbumProgress() {
    ILevelController* level = ILevelController::Current();
    return level ? level->CurrentProgress().albumProgress : 0;
}

}  // namespace

void UIIllustratedHandbook::Reflect(engine::TypeBuilder<UIIllustratedHandbook>& t) {
    t.Base<BaseUI>()
        .Field("imgCountPerPage", &UIIllustratedHandbook::imgCountPerPage)
        .Field("headRect", &UIIllustratedHandbook::headRect)
        .Field("pageButtons", &UIIllustratedHandbook::pageButtons)
        .Field("bigheadView", &UIIllustratedHandbook::bigheadView)
        .Field("bigTextureImage", &UIIllustratedHandbook::bigTextureImage)
        .Field("text_Page", &UIIllustratedHandbook::text_Page)
        .Field("backToTitleOnExit", &UIIllustratedHandbook::backToTitleOnExit);
}

int UIIllustratedHandbook::LastPage(int levels, int perPage) {
    // A level count that fills its last page exactly must not add an empty page after it.
    if (perPage <= 0 || levels <= 0) return 0;
    // With 9 heads a page, 9 levels give 8 / 9 = 0, a single page, and 10 levels give 9 / 9 = 1, a
    // second one.
    return (levels - 1) / perPage;
}

void UIIllustratedHandbook::OnCreate() {
    // RefreshModel and RefreshUI loop up to this count, so zero or less would leave every page
    // unfilled. It has to be corrected before maxPage is derived from it.
    if (imgCountPerPage <= 0) {
        engine::Log::Error("[UIIllustratedHandbook] imgCountPerPage must be positive, not {0}; using 9",
                           imgCountPerPage);
        imgCountPerPage = 9;
    }
    maxPage = LastPage(MaxLevel(), imgCountPerPage);
    UpdatePageText();
}

// Pages count from 0 inside and from 1 on screen: currentPage 0 with maxPage 2 reads "1/3".
void UIIllustratedHandbook::UpdatePageText() {
    if (text_Page) text_Page->SetText(fmt::format("{0}/{1}", currentPage + 1, maxPage + 1));
}

void UIIllustratedHandbook::OnEnable() {
    BaseUI::OnEnable();
    if (headRect) headRect->Init();
    JumpToPage(0);
    // exitPlacement_ keeps the authored corner from the first call, so enabling the screen again,
    // even after a change of language, starts from that corner and not from one already mirrored.
    if (engine::Transform* exit = GetTransform().Find("ExitButton"))
        Quillon::Library::PlaceForReading(&exit->Owner(), exitPlacement_,
                                          Quillon::Library::LocalizationManager::ReadsRightToLeft());
    GetTransform().SetAsLastSibling();
}

// Empties the map OnClickHead reads, so the textures aren't held by it while the handbook is
// closed.
void UIIllustratedHandbook::OnDisable() { MapAlbumTextures().clear(); }

void UIIllustratedHandbook::RefreshModel(HeadGroup* group) {
    if (!group) return;
    const int maxLevel = MaxLevel();
    engine::Transform& t = group->GetTransform();
    for (int k = 0; k < imgCountPerPage && k < t.ChildCount(); ++k) {
        // Child 1 on page 2 with 9 heads a page is level 1 + 18 = 19. With 20 levels it is the
        // last head shown, and children 2 to 8 are hidden.
        const int level = k + imgCountPerPage * group->currentPage;
        t.GetChild(k)->Owner().SetActive(level <= maxLevel - 1);
    }
    // The heads must be switched on or off before this call, because RefreshUI skips those that
    // are inactive.
    RefreshUI(group);
}

void UIIllustratedHandbook::RefreshUI(HeadGroup* group) {
    if (!group) return;
    group->Init();
    const int progress = AlbumProgress();
    auto* stages = StageInfoListDataManager::Instance();
    engine::Transform& t = group->GetTransform();
    for (int k = 0; k < imgCountPerPage && k < t.ChildCount(); ++k) {
        if (!t.GetChild(k)->Owner().ActiveSelf()) continue;
        const int level = k + imgCountPerPage * group->currentPage;
        // Progress is a count and levels start at 0: progress 5 opens levels 0 to 4.
        const bool open = level < progress;
        // The group's arrays are indexed by child position but may be shorter than the child list
        // or have empty entries, so each is checked on its own.
        if (k < static_cast<int>(group->arrRawImages.size()) && group->arrRawImages[k])
            group->arrRawImages[k]->color = open ? engine::Color::White() : engine::Color::Black();
        if (k < static_cast<int>(group->arrStreamingAssetsImages.size()) && group->arrStreamingAssetsImages[k]) {
            // The path comes from the stage's LevelPrefabID, not from the level index; without the
            // stage table the ID is 0.
            const int pictureId = stages ? stages->Find(level).LevelPrefabID : 0;
            group->arrStreamingAssetsImages[k]->Load(level, UIAlbum_Grid::PicturePath(pictureId));
        }
        if (k < static_cast<int>(group->arrTexts.size()) && group->arrTexts[k])
            group->arrTexts[k]->Owner().SetActive(!open);
    }
    UpdatePageText();
}

void UIIllustratedHandbook::JumpToPage(int page) {
    if (headRect) headRect->JumpToPage(page);
    else currentPage = page;
    UpdatePageText();
}

void UIIllustratedHandbook::OnClickHead(int k) {
    AudioManager::Instance()->PlayUISound("Sound/select_01");
    // The main group's own page decides which level was clicked; currentPage stands in only when
    // there is no dragger or main group.
    const int mainPage = headRect && headRect->mainGroup ? headRect->mainGroup->currentPage : currentPage;
    const int level = k + mainPage * imgCountPerPage;
    if (level >= AlbumProgress()) return;
    auto& map = MapAlbumTextures();
    auto it = map.find(level);
    if (it == map.end() || !it->second) {
        engine::Log::Warning("[OpenBigHeadUI] Fail to find album image : {0}", level);
        // The large view opens even without a picture, and the null texture clears the one shown
        // before, so a wrong level's picture doesn't appear.
        OpenBigHead(nullptr);
        return;
    }
    OpenBigHead(it->second);
}

void UIIllustratedHandbook::OpenBigHead(std::shared_ptr<engine::Texture> texture) {
    if (bigTextureImage) bigTextureImage->texture = std::move(texture);
    if (bigheadView) bigheadView->Owner().SetActive(true);
}

void UIIllustratedHandbook::OnClickPageButton(int page) {
    AudioManager::Instance()->PlayUISound("Sound/select_01");
    page = std::clamp(page, 0, maxPage);
    // Set here because JumpToPage leaves currentPage alone when there is a dragger, yet writes the
    // page text from it.
    currentPage = page;
    JumpToPage(page);
}

// At page 0 the clamp turns -1 back into 0. LastPage returns no less than 0, which keeps the
// bounds valid for std::clamp.
void UIIllustratedHandbook::OnPageUp() { JumpToPage(std::clamp(currentPage - 1, 0, maxPage)); }

void UIIllustratedHandbook::OnPageDown() { JumpToPage(std::clamp(currentPage + 1, 0, maxPage)); }

void UIIllustratedHandbook::OnExit() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    // Time runs at normal speed again whichever way the screen is left.
    engine::Time::SetTimeScale(1.0f);
    if (backToTitleOnExit) EventManager::Notify(QnEventType::TITLE_MENU);
    else Owner().SetActive(false);
}

void UIIllustratedHandbook::OnClickHeadObject(engine::SceneObject* head) {
    if (!head) return;
    // The sibling index is the same k that RefreshModel uses, so the heads must stay direct
    // children of their group, in level order.
    OnClickHead(head->GetTransform().GetSiblingIndex());
}

void UIIllustratedHandbook::OnClickPageButtonObject(engine::SceneObject* button) {
    if (!button || !pageButtons) return;
    // A button's page is the number of UIPageButtonName children before it. With the children
    // Button_PageDown, Button_Page, Button_Page, the third one opens page 1, as the first isn't
    // counted.
    int page = 0;
    for (engine::Transform* child : pageButtons->GetTransform().Children()) {
        if (&child->Owner() == button) {
            OnClickPageButton(page);
            return;
        }
        if (child->Owner().Name() == UIPageButtonName) ++page;
    }
}

bool UIIllustratedHandbook::OnBack() {
    if (bigheadView && !bigheadView->IsDestroyed() && bigheadView->Owner().ActiveInHierarchy()) {
        bigheadView->OnClickCloseButton();
        return true;
    }
    OnExit();
    return true;
}
