// One framed cell of the album: the level's picture in a tilted frame, black under a question-mark
// cover while the level is locked. Tapping an unlocked cell hands its picture to the album.
#pragma once

#include <memory>
#include <string>

#include "game/core/CallbackList.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Texture;
}

class StreamingAssetsImage;

class UIAlbum_Grid : public Quillon::Library::BaseUI {
public:
    static constexpr const char* TexturePath = "Album";

    engine::SceneObject* outFrame = nullptr;         // the frame, tilted per column
    StreamingAssetsImage* streamingImage = nullptr;  // shows the picture
    engine::SceneObject* image_Unknow = nullptr;     // the cover of a locked cell
    int levelIndex = 0;
    bool unlocked = false;
    // Called on a tap of an unlocked cell with its current picture (none while it is loading).
    Quillon::Library::CallbackList<std::shared_ptr<engine::Texture>> OnClickGrid;

    static void Reflect(engine::TypeBuilder<UIAlbum_Grid>& t);

    // "Album/Level_007.png" for picture number 7.
    static std::string PicturePath(int levelPrefabID);

    void Init(int levelIndex, float rotateAngle, bool isUnlocked);
    // The cell is in the streaming window: tint, and load the picture unless it shows one.
    void SettreamingImageActive();
    void HideStreamingImage();
    void Unlock();
    void OnClick();

private:
    // Whether the cell was in the streaming window on the previous call: a picture that failed to
    // load is tried again only after the cell has left the window and come back.
    bool stayedInWindow_ = false;
};
