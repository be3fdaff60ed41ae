// The album: one framed cell per level in a scrolling grid, pictures streamed in only for cells on
// or near the screen, and the large view of an unlocked picture. Opened from the play HUD with the
// game's clock stopped; closing it starts the clock again.
#pragma once

#include <memory>

#include "game/ui/BaseUI.h"
#include "game/ui/UiPlacement.h"

namespace engine {
class Prefab;
class RawImage;
class RectTransform;
class Texture;
}  // namespace engine

class BigHeadView;

class UIAlbum : public Quillon::Library::BaseUI {
public:
    // Tilt of the first cell of each row and of the others, in degrees.
    static constexpr float FIRST_COLUMN_ANGLE = 5.0f;
    static constexpr float OTHER_COLUMN_ANGLE = -2.0f;
    // How far beyond the top of the visible area pictures are kept loaded, in canvas units.
    static constexpr float PRELOAD_MARGIN = 200.0f;

    engine::RectTransform* gridContent = nullptr;  // scrolling content with the grid layout
    engine::RectTransform* viewPort = nullptr;     // visible window of the scroll view
    std::shared_ptr<engine::Prefab> gridPrefab;    // the cell, with a UIAlbum_Grid on its root
    int columnCount = 3;
    BigHeadView* bigheadView = nullptr;
    engine::RawImage* bigTextureImage = nullptr;
    bool backToTitleOnExit = false;
    bool m_Inited = false;
    // The close button's corner as authored (top right); mirrored to the top left in Persian.
    Quillon::Library::AuthoredPlacement exitPlacement;

    static void Reflect(engine::TypeBuilder<UIAlbum>& t);

    // Builds one cell per level, once.
    void Init();
    // Unveils the cells unlocked since the album was last open.
    void RefreshUI();
    void OpenBigHeadUI(std::shared_ptr<engine::Texture> texture);
    void OnExit();
    // Back closes the large picture when it is open, otherwise leaves as the exit button does.
    bool OnBack() override;
    void OnSelect(engine::Button* button) override;

    // Height of the grid content for `levels` cells in `columns` columns.
    static float ContentHeight(int levels, int columns, float cellHeight, float spacingY);
    // Tilt of the cell at `index`.
    static float CellAngle(int index, int columns);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
};
