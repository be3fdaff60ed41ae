/*
 * Shows one cell per level and keeps pictures loaded only around the visible part of the grid. The
 * first enable builds the cells through Init; later ones go through RefreshUI, which only unlocks
 * more of them. While the album is open, OnUpdate tells each cell whether it lies in the streaming
 * window. A tapped cell passes its picture through OnClickGrid to OpenBigHeadUI. Both the exit
 * button's method and Back end in OnExit, unless Back finds the large picture open and closes that
 * first.
 */
#include "game/ui/UIAlbum.h"

#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/AlbumTextureMap.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/UIAlbum_Grid.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ILevelController;
using Quillon::Library::MapAlbumTextures;

void UIAlbum::Reflect(engine::TypeBuilder<UIAlbum>& t) {
    t.Base<BaseUI>()
        .Field("gridContent", &UIAlbum::gridContent)
        .Field("viewPort", &UIAlbum::viewPort)
        .Field("gridPrefab", &UIAlbum::gridPrefab)
        .Field("columnCount", &UIAlbum::columnCount)
        .Field("bigheadView", &UIAlbum::bigheadView)
        .Field("bigTextureImage", &UIAlbum::bigTextureImage)
        .Field("backToTitleOnExit", &UIAlbum::backToTitleOnExit);
}

// Zero or negative columns give height 0 instead of a division by zero. With 9 levels in 3
// columns, 13 / 3 gives 4 rows, three of them filled.
float UIAlbum::ContentHeight(int levels, int columns, float cellHeight, float spacingY) {
    if (columns <= 0) return 0.0f;
    // One spare row beyond the last filled one keeps the last pictures clear of the bottom edge.
    const int rows = (levels + 1 + columns) / columns;
    // Spacing lies only between rows, so one is taken off: 4 rows of height 100 with spacing 10
    // give 430.
    return (cellHeight + spacingY) * static_cast<float>(rows) - spacingY;
}

// The test on columns comes first, so the remainder is never taken by zero. With 3 columns,
// indexes 0, 3 and 6 get 5 degrees, and 1, 2 and 4 get -2.
float UIAlbum::CellAngle(int index, int columns) {
    return columns > 0 && index % columns == 0 ? FIRST_COLUMN_ANGLE : OTHER_COLUMN_ANGLE;
}

void UIAlbum::OnEnable() {
    BaseUI::OnEnable();
    if (!m_Inited) Init();
    else RefreshUI();
    // Placed anew at each opening, so the button follows the reading direction in force at that
    // moment.
    if (engine::Transform* exit = GetTransform().Find("ExitButton"))
        Quillon::Library::PlaceForReading(&exit->Owner(), exitPlacement,
                                          Quillon::Library::LocalizationManager::ReadsRightToLeft());
    GetTransform().SetAsLastSibling();
}

void UIAlbum::Init() {
    // Set before anything can fail: a missing asset is reported once, and the next opening goes to
    // RefreshUI rather than building again.
    m_Inited = true;
    if (columnCount <= 0) {
        engine::Log::Error("[UIAlbum] columnCount must be positive, not {0}; using 3", columnCount);
        columnCount = 3;
    }
    ILevelController* level = ILevelController::Current();
    const int maxLevel = level ? level->CurrentProgress().levelCount : 0;
    const int progress = level ? level->CurrentProgress().albumProgress : 0;
    if (!gridContent || !gridPrefab) {
        engine::Log::Error("[UIAlbum] The album has no grid content or cell asset");
        return;
    }
    for (int i = 0; i < maxLevel; ++i) {
        engine::SceneObject* cell = gridPrefab->Instantiate(&gridContent->GetTransform());
        auto* grid = cell ? cell->GetComponent<UIAlbum_Grid>() : nullptr;
        if (!grid) {
            engine::Log::Error("[UIAlbum] The cell asset has no UIAlbum_Grid");
            return;
        }
        // Progress is a count, not an index: with progress 4, cells 0 to 3 start unlocked.
        grid->Init(i, CellAngle(i, columnCount), i < progress);
        // The callback keeps a plain pointer to this album, so the cells must not report taps
        // after it is gone.
        grid->OnClickGrid.Add([this](std::shared_ptr<engine::Texture> texture) { OpenBigHeadUI(std::move(texture)); });
    }
    float cellHeight = 0.0f, spacingY = 0.0f;
    if (auto* layout = gridContent->GetComponent<engine::GridLayoutGroup>()) {
        cellHeight = layout->cellSize.y;
        spacingY = layout->spacing.y;
    }
    gridContent->sizeDelta = {0.0f, ContentHeight(maxLevel, columnCount, cellHeight, spacingY)};
    // Place the cells now, so the first streaming pass sees them where they will be drawn.
    if (auto* layout = gridContent->GetComponent<engine::GridLayoutGroup>()) {
        layout->Arrange();
        for (engine::Transform* child : gridContent->GetTransform().Children())
            if (auto* rt = child->Owner().GetComponent<engine::RectTransform>()) rt->ApplyToTransform();
    }
}

// Relies on the children still standing in the order Init created them, since the child's position
// serves as the level index. If progress went from 4 to 5, cells 0 to 3 are skipped, cell 4 is
// unlocked, and the loop ends at cell 5.
void UIAlbum::RefreshUI() {
    if (!gridContent) return;
    ILevelController* level = ILevelController::Current();
    const int progress = level ? level->CurrentProgress().albumProgress : 0;
    const auto& children = gridContent->GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        auto* grid = children[i]->Owner().GetComponent<UIAlbum_Grid>();
        if (!grid || grid->unlocked) continue;
        if (static_cast<int>(i) >= progress) break;
        grid->Unlock();
    }
}

void UIAlbum::OnUpdate() {
    if (!gridContent || !viewPort) return;
    engine::Rect window = viewPort->GetRect();
    // Turns the viewport into the content's coordinates, where cells lie at negative y. With the
    // content at y 300 and a window 800 high, it spans -1100 to -300; the margin then raises the
    // top to -100.
    window.y = -gridContent->GetTransform().LocalPosition().y - window.height;
    window.height += PRELOAD_MARGIN;
    for (engine::Transform* child : gridContent->GetTransform().Children()) {
        auto* grid = child->Owner().GetComponent<UIAlbum_Grid>();
        if (!grid) continue;
        engine::Vector3 p = child->LocalPosition();
        // Only the cell's position point is tested, not its whole area.
        if (window.Contains(engine::Vector2{p.x, p.y})) grid->SettreamingImageActive();
        else grid->HideStreamingImage();
    }
}

void UIAlbum::OpenBigHeadUI(std::shared_ptr<engine::Texture> texture) {
    if (bigTextureImage) bigTextureImage->texture = std::move(texture);
    if (bigheadView) bigheadView->Owner().SetActive(true);
}

void UIAlbum::OnExit() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    engine::Time::SetTimeScale(1.0f);
    if (backToTitleOnExit) EventManager::Notify(QnEventType::TITLE_MENU);
    else Owner().SetActive(false);
}

void UIAlbum::OnDisable() { MapAlbumTextures().clear(); }

void UIAlbum::OnSelect(engine::Button* button) { BaseUI::OnSelect(button); }

bool UIAlbum::OnBack() {
    // A destroyed view must be ruled out before its owner is asked for. Both ways out return true,
    // so UIEventSystem::GoBack stops here and no outer screen also reacts.
    if (bigheadView && !bigheadView->IsDestroyed() && bigheadView->Owner().ActiveInHierarchy()) {
        bigheadView->OnClickCloseButton();
        return true;
    }
    OnExit();
    return true;
}
