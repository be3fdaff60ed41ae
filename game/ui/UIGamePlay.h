// The play HUD: the current and the next level number, the building progress as a bar and a
// percentage, and the album button, which shows only while a level is being played. In landscape
// the HUD is its portrait column, enlarged, in the screen's top-left corner: the wide canvas is as
// tall as the portrait one, so at the authored size its numbers read at about half their portrait
// size against the screen's short side; at one and a half they read close to portrait's.
#pragma once

#include "engine/core/Vector.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIGamePlay : public Quillon::Library::BaseUI {
public:
    static constexpr engine::Vector3 LANDSCAPE_SCALE{1.5f, 1.5f, 1.0f};
    // The portrait canvas: the column the HUD is laid out in, pinned to the top-left corner.
    static constexpr engine::Vector2 LANDSCAPE_COLUMN{720.0f, 1280.0f};

    engine::Text* textCurrentLevel = nullptr;
    engine::Text* textNextLevel = nullptr;
    engine::Image* imageBlockCount = nullptr;  // filled image: the progress bar, fill 0..1
    engine::Text* textCurrentProcess = nullptr;
    engine::SceneObject* albumGo = nullptr;
    int lastCount = 0;  // the built-block count last shown

    static void Reflect(engine::TypeBuilder<UIGamePlay>& t);

    // A fresh HUD for the level about to start: level numbers, empty bar, 0 %, album hidden.
    void Init();
    void OnClickAlbumButton();
    // The HUD's placement for the orientation: the whole canvas in portrait (as authored), the
    // corner column in landscape.
    void PlaceForOrientation(bool landscape);
    // Moves the whole HUD to a local position under the canvas (kept by the layout pass).
    void SetLocalPosition(engine::Vector3 position);

    // "{0}%" with the built fraction times 100, cut toward zero.
    static int ProgressPercent(float fraction);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowAlbumButton();
    void HideAlbumButton();
    void Unsubscribe();

    // The authored placement, put back in portrait.
    engine::Vector2 authoredAnchorMin_{0, 0}, authoredAnchorMax_{1, 1}, authoredPivot_{0.5f, 0.5f};
    engine::Vector2 authoredPosition_{0, 0}, authoredSize_{0, 0};
    bool hasAuthored_ = false;
};
