// Fills a raw image with one album picture read from the read-only data folder, in the background.
// Loaded pictures go into the shared album texture map, so a cell that scrolls back finds its
// picture there instead of reading the file again. Pictures count toward the run's decoded-picture
// budget (engine::Texture::FromPictureBytes).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Routine.h"

namespace engine {
class RawImage;
}

class StreamingAssetsImage : public engine::Component {
public:
    static constexpr const char* JAR_SCHEME = "jar:file://";
    // The most pixels a side of an album picture is ever drawn at: the big view shows the cell's
    // texture 540 units wide on the 720-unit canvas, so about 1024 pixels on a 1440-pixel-wide
    // screen. A larger picture is scaled down right after it is decoded, never kept at full size.
    static constexpr int PICTURE_SIDE = 1024;

    std::string url;                     // path relative to the data folder ("Album/Level_007.png")
    engine::RawImage* image = nullptr;   // the raw image it fills
    int levelIndex = -1;                 // -1: nothing loaded yet
    bool isLoading = false;
    engine::RoutineHandle currentCoroutine;

    static void Reflect(engine::TypeBuilder<StreamingAssetsImage>& t);

    // Set when a load finished, also after a failed one.
    bool hasLoad() const { return hasLoad_; }

    // Shows the level's picture: at once from the shared map, otherwise after reading `url`.
    // Does nothing while a load is in progress.
    void Load(int levelIndex, const std::string& url);
    // Takes this image's level out of the shared map and frees the texture it shows; nothing when
    // the map does not hold the level.
    void Release();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    engine::Routine LoadRoutine(std::string location, int forLevel);
    bool hasLoad_ = false;
};
