/*
 * Holds one album cell's lock state and passes the album's streaming decisions on to its
 * StreamingAssetsImage. UIAlbum calls Init once, then on each update either SettreamingImageActive
 * or HideStreamingImage.
 */
#include "game/ui/UIAlbum_Grid.h"

#include <fmt/format.h>

#include "engine/ui/Image.h"
#include "game/data/StaticTables.h"
#include "game/services/AudioManager.h"
#include "game/ui/StreamingAssetsImage.h"

using Quillon::Game::AudioManager;
using Quillon::Library::StageInfoListDataManager;

void UIAlbum_Grid::Reflect(engine::TypeBuilder<UIAlbum_Grid>& t) {
    t.Base<BaseUI>()
        .Field("outFrame", &UIAlbum_Grid::outFrame)
        .Field("streamingImage", &UIAlbum_Grid::streamingImage)
        .Field("image_Unknow", &UIAlbum_Grid::image_Unknow)
        .Field("levelIndex", &UIAlbum_Grid::levelIndex)
        .Field("unlocked", &UIAlbum_Grid::unlocked);
}

std::string UIAlbum_Grid::PicturePath(int levelPrefabID) {
    return fmt::format("{0}/Level_{1:03}.png", TexturePath, levelPrefabID);
}

void UIAlbum_Grid::Init(int index, float rotateAngle, bool isUnlocked) {
    if (outFrame) outFrame->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, rotateAngle});
    if (image_Unknow) image_Unknow->SetActive(!isUnlocked);
    unlocked = isUnlocked;
    levelIndex = index;
}

void UIAlbum_Grid::SettreamingImageActive() {
    if (!streamingImage) return;
    engine::RawImage* raw = streamingImage->image;
    if (raw) raw->color = unlocked ? engine::Color::White() : engine::Color::Black();
    // Stays 0 when there is no stage table.
    int pictureId = 0;
    if (auto* stages = StageInfoListDataManager::Instance()) pictureId = stages->Find(levelIndex).LevelPrefabID;
    // A finished load for this same level with still no texture means the read failed. Without
    // this check the cell would start the same load again on every update while it stays in view.
    const bool failedHere = stayedInWindow_ && streamingImage->hasLoad() && streamingImage->levelIndex == levelIndex;
    stayedInWindow_ = true;
    if ((!raw || !raw->texture) && !failedHere) streamingImage->Load(levelIndex, PicturePath(pictureId));
}

void UIAlbum_Grid::HideStreamingImage() {
    // Forgetting the stay allows a failed picture one new try when the cell returns.
    stayedInWindow_ = false;
    if (streamingImage) streamingImage->Release();
}

void UIAlbum_Grid::Unlock() {
    // Lifts the black tint at once instead of waiting for the next streaming pass.
    if (streamingImage && streamingImage->image) streamingImage->image->color = engine::Color::White();
    if (image_Unknow) image_Unknow->SetActive(false);
    unlocked = true;
}

void UIAlbum_Grid::OnClick() {
    AudioManager::Instance()->PlayUISound("Sound/select_01");
    // Checked after the sound, so a locked cell still clicks but opens nothing.
    if (!unlocked) return;
    std::shared_ptr<engine::Texture> texture;
    if (streamingImage && streamingImage->image) texture = streamingImage->image->texture;
    OnClickGrid.Invoke(texture);
}
