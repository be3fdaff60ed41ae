// Picture streaming on its own: a read that fails or does not decode leaves the image empty and
// counts as loaded, the shared map serves a second image without reading again, and a load cut off
// by deactivation starts again on the next request.
#include <gtest/gtest.h>

#include "AlbumFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum_Grid.h"

using namespace gameuitest;

namespace {

// Tests write picture files through the album fixture, start a Load and call Settle to let it
// finish. Between Load and Settle the image can be examined while it is still loading.
class StreamingAssetsImageTest : public AlbumFixture {
protected:
    // The RectTransform and RawImage are attached before the StreamingAssetsImage, so the object
    // is complete by the time it is returned.
    StreamingAssetsImage* MakeImage() {
        SceneObject* o = world.CreateObject("Picture");
        o->AddComponent<RectTransform>();
        o->AddComponent<RawImage>();
        return o->AddComponent<StreamingAssetsImage>();
    }
};

TEST_F(StreamingAssetsImageTest, BadFilesLeaveAnEmptyDisabledPictureThatCountsAsLoaded) {
    WriteGarbage(3);
    // Picture 2 is never written, so its read fails; picture 3 exists but holds garbage, so it
    // fails at decoding. Both must end in the same state.
    struct Case {
        const char* what;
        int picture;
        const char* logged;
    } cases[] = {{"missing", 2, "Album/Level_002.png"}, {"not a picture", 3, "Level_003.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamingAssetsImage* img = MakeImage();
        // The capture lives for one pass of the loop, so a message logged for the first case can't
        // satisfy the second.
        ScopedLogCapture log;
        // Map keys count from 0 and file names from 1: picture 3 is loaded under key 2 from
        // Level_003.png.
        img->Load(c.picture - 1, UIAlbum_Grid::PicturePath(c.picture));
        EXPECT_TRUE(img->isLoading);
        Settle();
        EXPECT_FALSE(img->isLoading);
        EXPECT_TRUE(img->hasLoad());
        EXPECT_EQ(img->image->texture, nullptr);
        EXPECT_FALSE(img->image->IsEnabled());
        EXPECT_FALSE(MapAlbumTextures().count(c.picture - 1));
        EXPECT_TRUE(log->ContainsSubstring(c.logged)) << "the failure names the file";
    }
}

TEST_F(StreamingAssetsImageTest, TheSharedMapServesASecondImageAndReleaseFreesIt) {
    WritePicture(5, {1, 0.5f, 0, 1}, 4, 2);
    StreamingAssetsImage* first = MakeImage();
    first->Load(4, "Album/Level_005.png");
    Settle();
    ASSERT_NE(first->image->texture, nullptr);
    EXPECT_EQ(first->image->texture->Width(), 4) << "the texture takes the picture's size";
    EXPECT_EQ(MapAlbumTextures().at(4), first->image->texture);
    // With the file gone, the second image can only get its texture from the shared map. That is
    // also why hasLoad is checked without a Settle in between.
    std::filesystem::remove(dataDir / "Album" / "Level_005.png");
    StreamingAssetsImage* second = MakeImage();
    second->Load(4, "Album/Level_005.png");
    EXPECT_TRUE(second->hasLoad()) << "at once, from the map";
    EXPECT_EQ(second->image->texture, first->image->texture);
    // Releasing through the second image drops the shared entry, although the first image was the
    // one that read the file.
    second->Release();
    EXPECT_FALSE(MapAlbumTextures().count(4));
    EXPECT_EQ(second->image->texture, nullptr);
    second->Release();  // nothing left to release
}

TEST_F(StreamingAssetsImageTest, ALoadCutOffByDeactivationStartsAgain) {
    WritePicture(1, {0, 0, 1, 1});
    StreamingAssetsImage* img = MakeImage();
    img->Load(0, "Album/Level_001.png");
    EXPECT_TRUE(img->isLoading);
    img->Load(0, "Album/Level_001.png");  // ignored while loading
    // Deactivation clears isLoading at once. Without that, the Load further down would be ignored
    // just like the repeated call above.
    img->Owner().SetActive(false);
    EXPECT_FALSE(img->isLoading);
    // Gives the stopped load the time it would have needed, so an empty texture afterwards shows
    // that it was really cut off and not merely late.
    Settle();
    EXPECT_EQ(img->image->texture, nullptr) << "the stopped load never lands";
    img->Owner().SetActive(true);
    img->Load(0, "Album/Level_001.png");
    Settle();
    EXPECT_NE(img->image->texture, nullptr);
    EXPECT_TRUE(img->image->IsEnabled());
}

}  // namespace
