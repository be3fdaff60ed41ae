// The run's memory over data a player may legally ship: album pictures of the largest size the game
// reads, and a label text of several megabytes. The album opens with every picture in its cell, the
// decoded pictures inside their budget, each no larger than the album ever draws it; the title with
// the huge text shows it cut, with one warning; the process stays well inside its memory either way.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReadLimits.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/StreamingAssetsImage.h"
#include "game/ui/UIAlbum.h"
#include "game/ui/UIAlbum_Grid.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UITapToStart.h"
#include "TrialPlay.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string ALBUM_BUTTON = "UICanvas/UIGamePlay/AlbumButton";
constexpr int STAGES = 8;
constexpr int HUGE_SIDE = 4096;

// Under AddressSanitizer the resident size is mostly shadow memory and quarantine, so memory is
// measured in the plain build only.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WB_UNDER_ASAN 1
#endif
#endif
#ifdef WB_UNDER_ASAN
constexpr bool CHECK_RESIDENT = false;
#else
constexpr bool CHECK_RESIDENT = true;
#endif

// The most this process has held resident so far (each test runs in a process of its own).
long PeakResidentMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return 0;
}

void AppendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::string*>(ctx);
    out->append(static_cast<const char*>(data), size_t(size));
}

// A legal album picture of the largest size: a colour ramp, so it decodes to real pixels.
std::string HugePng() {
    std::vector<uint8_t> px(size_t(HUGE_SIDE) * HUGE_SIDE * 4);
    for (int y = 0; y < HUGE_SIDE; ++y)
        for (int x = 0; x < HUGE_SIDE; ++x) {
            uint8_t* p = &px[(size_t(y) * HUGE_SIDE + x) * 4];
            p[0] = uint8_t(x / 16);
            p[1] = uint8_t(y / 16);
            p[2] = 128;
            p[3] = 255;
        }
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, HUGE_SIDE, HUGE_SIDE, 4, px.data(), HUGE_SIDE * 4);
    return png;
}

class MemoryBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wb-memory-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        trial::MakeDataRoot(dir / "root");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

struct AlbumRun {
    int code = -1;
    bool finished = false;
    int cells = 0, loaded = 0, largestSide = 0;
    uint64_t heldBytes = 0;
    int errors = 0, budgetWarnings = 0;
};

// Eight stages, each with a 4096x4096 album picture (512 MB if they were kept as decoded), played
// into the first level, then the album opened from the HUD until every cell has its picture.
AlbumRun OpenAlbumOfHugePictures(const fs::path& dir) {
    std::ostringstream stages;
    stages << R"({"data": [)";
    for (int i = 0; i < STAGES; ++i)
        stages << (i ? ", " : "") << R"({"ID": )" << i << R"(, "LevelPrefabID": )" << i + 1
               << R"(, "Size": "S", "ColorGroupID": 0, "ColorGroupID1": 4, "ColorGroupID2": 6, "ColorGroupID3": 1})";
    stages << "]}";
    std::ofstream(dir / "root/Resources/Static/StageInfoList.json") << stages.str();
    {
        const std::string png = HugePng();
        for (int i = 1; i <= STAGES; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Level_%03d.png", i);
            std::ofstream(dir / "root/data/Album" / name, std::ios::binary) << png;
        }
    }

    AlbumRun r;
    Driver d;
    d.WaitForState("MENU");
    d.Click(trial::TITLE_START);
    d.Then([](World& w) { return !w.FindAll<UITapToStart>().empty(); });
    d.WaitFrames(2);
    d.Click(trial::TAP_AREA);
    d.Then([](World& w) { return trial::StateNow() == "START_GAME" && !w.FindAll<UIGamePlay>().empty(); });
    d.WaitFrames(10);
    d.Click(ALBUM_BUTTON);
    d.Then([](World& w) { return !w.FindAll<UIAlbum>().empty(); });
    // Every cell has its picture (or has given up on it).
    d.Then([&r](World& w) {
        r.cells = r.loaded = r.largestSide = 0;
        for (auto* cell : w.FindAll<UIAlbum_Grid>()) {
            if (!cell->streamingImage) continue;
            ++r.cells;
            if (!cell->streamingImage->hasLoad()) return false;
            RawImage* raw = cell->streamingImage->image;
            if (raw && raw->texture) {
                ++r.loaded;
                r.largestSide = std::max({r.largestSide, raw->texture->Width(), raw->texture->Height()});
            }
        }
        r.heldBytes = Texture::HeldBytes();
        return r.cells > 0;
    });
    ScopedLogCapture log;
    AppOptions o;
    o.frames = 3000;
    r.code = trial::RunInProcess(d, o, dir / "root", dir / "save");
    r.finished = d.Finished();
    r.errors = log->Count(LogLevel::Error);
    for (auto& e : log->Entries())
        if (e.level == LogLevel::Warning && e.message.find("budget") != std::string::npos) ++r.budgetWarnings;
    return r;
}

TEST_F(MemoryBudgetTest, TheAlbumOfHugePicturesOpensInsideTheBudget) {
    const AlbumRun r = OpenAlbumOfHugePictures(dir);
    EXPECT_EQ(r.code, 0);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.cells, STAGES);
    EXPECT_EQ(r.loaded, STAGES) << "every picture shows, smaller";
    EXPECT_LE(r.largestSide, StreamingAssetsImage::PICTURE_SIDE);
    EXPECT_GT(r.largestSide, 0);
    EXPECT_LT(r.heldBytes, ReadLimits::Current().picture.decodedBudgetBytes);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.budgetWarnings, 0) << "the album's own size fits the default budget";
    const long peakMb = PeakResidentMb();
    std::printf("album of %d huge pictures: %.1f MB decoded pictures held, %ld MB peak resident\n", STAGES,
                double(r.heldBytes) / (1 << 20), peakMb);
    if (CHECK_RESIDENT) EXPECT_LT(peakMb, 400);
}

// A budget too small for the album: the late pictures come smaller or as the placeholder, one
// warning each, and the run goes on with every cell filled.
TEST_F(MemoryBudgetTest, OverASmallBudgetPicturesComeSmallerAndTheRunGoesOn) {
    const ReadLimits saved = ReadLimits::Current();
    ReadLimits small = saved;
    small.picture.decodedBudgetBytes = 16u << 20;
    ReadLimits::SetCurrent(small);
    const AlbumRun r = OpenAlbumOfHugePictures(dir);
    ReadLimits::SetCurrent(saved);
    EXPECT_EQ(r.code, 0);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.loaded, STAGES);
    EXPECT_LE(r.heldBytes, small.picture.decodedBudgetBytes);
    EXPECT_EQ(r.errors, 0);
    EXPECT_GE(r.budgetWarnings, 1);
    EXPECT_LE(r.budgetWarnings, STAGES) << "at most one line a picture";
}

TEST_F(MemoryBudgetTest, AFiveMegabyteLabelTextIsCutWithOneWarning) {
    // The title's tagline, five megabytes long in English.
    const fs::path table = dir / "root/Resources/Static/LocalizedText.json";
    std::string text;
    {
        std::ifstream in(table);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    const std::string tagline = "\"BUILD IT BLOCK BY BLOCK\"";
    const size_t at = text.find(tagline);
    ASSERT_NE(at, std::string::npos);
    std::string huge;
    while (huge.size() < (5u << 20)) huge += "BUILD IT BLOCK BY BLOCK ";
    text.replace(at, tagline.size(), "\"" + huge + "\"");
    std::ofstream(table) << text;

    size_t shownBytes = 0;
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(30);
    d.Then([&](World& w) {
        for (auto* label : w.FindAll<Text>()) shownBytes = std::max(shownBytes, label->text.size());
        return true;
    });
    ScopedLogCapture log;
    AppOptions o;
    const int code = trial::RunInProcess(d, o, dir / "root", dir / "save");

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(d.Finished());
    EXPECT_LE(shownBytes, ReadLimits::Current().text.maxLabelBytes);
    EXPECT_GT(shownBytes, 1000u) << "the text shows, cut";
    int cutLines = 0;
    for (auto& e : log->Entries())
        if (e.message.find("is cut to") != std::string::npos) ++cutLines;
    EXPECT_EQ(cutLines, 1) << "one line for the one label";
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
    const long peakMb = PeakResidentMb();
    std::printf("a 5 MB label text: %ld MB peak resident\n", peakMb);
    if (CHECK_RESIDENT) EXPECT_LT(peakMb, 300);
}

}  // namespace
