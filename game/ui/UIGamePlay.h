// The play HUD: the current and the next level number, the building progress as a bar and a
// percentage, and the album button, which shows only while a level is being played. In landscape
// the whole HUD works at half size in the corner the tap-to-start state moves it to.
#pragma once

#include "engine/core/Vector.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIGamePlay : public Quillon::Library::BaseUI {
public:
    static constexpr engine::Vector3 LANDSCAPE_SCALE{0.5f, 0.5f, 0.5f};
    static constexpr engine::Vector3 LANDSCAPE_POSITION{0.0f, -105.0f, 0.0f};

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
};
