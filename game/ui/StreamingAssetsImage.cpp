/*
 * Shows an album picture in a raw image, either from the shared map or by reading and decoding a
 * file across frames. Load settles the map case itself and otherwise starts LoadRoutine, which
 * hands the decoded texture to both the image and the map. isLoading turns away further Load calls
 * until the routine ends or OnDisable stops it.
 */
#include "game/ui/StreamingAssetsImage.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/ReadLimits.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/library/PlatformUtility.h"
#include "game/ui/AlbumTextureMap.h"

using Quillon::Library::MapAlbumTextures;
using Quillon::Library::PlatformUtility;

void StreamingAssetsImage::Reflect(engine::TypeBuilder<StreamingAssetsImage>& t) {
    t.Field("url", &StreamingAssetsImage::url).Field("image", &StreamingAssetsImage::image);
}

void StreamingAssetsImage::OnCreate() {
    if (!image) image = GetComponent<engine::RawImage>();
}

void StreamingAssetsImage::Load(int newLevelIndex, const std::string& newUrl) {
    if (isLoading) return;
    currentCoroutine = {};
    isLoading = true;
    hasLoad_ = false;
    auto& map = MapAlbumTextures();
    // Has to come before levelIndex changes, because Release finds its entry by that field: going
    // from level 3 to level 7 erases entry 3.
    if (levelIndex != -1 && map.count(levelIndex)) Release();
    levelIndex = newLevelIndex;
    url = newUrl;
    // Hidden until a picture is ready, so a failed load shows nothing instead of the previous
    // level's picture.
    if (image) image->SetEnabled(false);
    if (auto it = map.find(levelIndex); it != map.end() && it->second) {
        if (image) {
            image->texture = it->second;
            image->SetEnabled(true);
        }
        isLoading = false;
        hasLoad_ = true;
        return;
    }
    currentCoroutine = StartRoutine(LoadRoutine(PlatformUtility::GetStreamingAssetsPath(url), levelIndex));
}

// Both parameters are taken by value: the coroutine keeps its own copies, which stay valid across
// the waits after Load has returned.
engine::Routine StreamingAssetsImage::LoadRoutine(std::string location, int forLevel) {
    engine::AssetStore* store = engine::AssetStore::Current();
    engine::DataRequestPtr request;
    if (store) {
        request = store->ReadData(JAR_SCHEME + location);
        while (!request->IsDone()) co_await engine::NextFrame{};
    }
    if (!request) {
        engine::Log::Error("Cannot read {0}{1}: no asset store", JAR_SCHEME, location);
    } else if (request->Failed()) {
        engine::Log::Error("{0}", request->Error());
    } else {
        const std::string& bytes = request->Bytes();
        auto texture = engine::Texture::FromPictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                         bytes.size(), url, PICTURE_SIDE,
                                                         engine::ReadLimits::Current().picture);
        // An undecodable file has been reported by the decoder; the cell stays empty like a missing one.
        if (texture) {
            if (image) {
                image->texture = texture;
                image->SetEnabled(true);
            }
            MapAlbumTextures()[forLevel] = texture;
        }
    }
    isLoading = false;
    hasLoad_ = true;
    currentCoroutine = {};
}

void StreamingAssetsImage::Release() {
    auto& map = MapAlbumTextures();
    // With no entry for the level the image is left untouched, texture included.
    auto it = map.find(levelIndex);
    if (it == map.end()) return;
    map.erase(it);
    if (image) image->texture.reset();
}

void StreamingAssetsImage::OnDisable() {
    if (currentCoroutine.Valid()) StopRoutine(currentCoroutine);
    currentCoroutine = {};
    // A stopped routine never reaches its own reset of this flag; left set, it would make every
    // later Load return at once.
    isLoading = false;
}
