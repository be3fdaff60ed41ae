// The album over the shipped screen assets with a data folder of its own: a few small pictures
// written by the test, the stage table mapping level i to picture i + 1, and a level controller
// whose level count and unlock count a test sets.
#pragma once

#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "PlayScreenFixture.h"
#include "game/data/StaticTables.h"
#include "game/ui/AlbumRegistration.h"
#include "game/ui/AlbumTextureMap.h"

namespace gameuitest {

using Quillon::Library::MapAlbumTextures;
using Quillon::Library::StageInfoListDataManager;

class AlbumFixture : public PlayScreenFixture {
protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        RegisterAlbumComponents();
        MapAlbumTextures().clear();
        dataDir = std::filesystem::temp_directory_path() /
                  ("wirebuild-album-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir / "Album");
        store = std::make_unique<AssetStore>(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources", dataDir.string());
        std::string rows = "{\"data\": [";
        for (int i = 0; i < 40; ++i)
            rows += (i ? "," : "") + std::string("{\"ID\": ") + std::to_string(i) +
                    ", \"LevelPrefabID\": " + std::to_string(i + 1) + ", \"Size\": \"S\"}";
        StageInfoListDataManager::CreateInstance()->Init(rows + "]}");
    }
    void TearDown() override {
        MapAlbumTextures().clear();
        PlayScreenFixture::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    // A w x h picture of one colour as Album/Level_NNN.png for picture number `id`.
    void WritePicture(int id, Color c, int w = 8, int h = 8) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(c.r * 255);
            px[i + 1] = uint8_t(c.g * 255);
            px[i + 2] = uint8_t(c.b * 255);
            px[i + 3] = 255;
        }
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03d.png", id);
        stbi_write_png((dataDir / "Album" / name).c_str(), w, h, 4, px.data(), w * 4);
    }
    void WriteGarbage(int id) {
        char name[32];
        std::snprintf(name, sizeof name, "Level_%03d.png", id);
        std::ofstream(dataDir / "Album" / name) << "not a picture";
    }
    // Frames until the background reads are in (real frames: the album runs at time scale 0).
    void Settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            store->FinishAll();
            Frame();
        }
    }

    std::filesystem::path dataDir;
};

}  // namespace gameuitest
