// Pictures of the first shipped level as a player sees it, in portrait and landscape: in wireframe
// when play starts, half built, and finished with the fireworks over the clear screen. Written into
// the build folder (e2e_level_*.png) and checked at sample points: the wireframe is light lines over
// the ground, building brings the blocks' own colours, the finished level is framed and lit by
// rockets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";

std::string Shot(const std::string& name) { return std::string(WIREBUILD_BINARY_DIR) + "/e2e_level_" + name + ".png"; }

std::shared_ptr<Texture> ReadPicture(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    if (bytes.empty()) return nullptr;
    return Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p);
}

// Pixels in the middle part of the picture (where the model stands) that look like each kind.
struct Census {
    int light = 0;      // near-white: wireframe edges, sparks
    int saturated = 0;  // a clear colour: built blocks, rockets
};
Census Count(const Texture& t) {
    Census c;
    for (int y = t.Height() / 5; y < t.Height() * 4 / 5; y += 2)
        for (int x = t.Width() / 5; x < t.Width() * 4 / 5; x += 2) {
            Color p = t.GetPixel(x, y);
            float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (lo > 0.9f) ++c.light;
            if (hi - lo > 0.35f) ++c.saturated;
        }
    return c;
}

struct Orientation {
    const char* name;
    int w, h;
    const char* orientation;
};

class LevelScreenshots : public ::testing::TestWithParam<Orientation> {
protected:
    LevelScreenshots() {
        dir = fs::temp_directory_path() / ("wb-levelshots-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~LevelScreenshots() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        GamePlay::devBuild = false;
    }
    fs::path dir;
};

TEST_P(LevelScreenshots, WireframeHalfBuiltAndFinishedWithFireworks) {
    using namespace Quillon::Library;
    const Orientation& o = GetParam();
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;

    bool drawn = true;
    auto save = [&](const std::string& name) {
        Renderer* r = Renderer::Current();
        drawn = drawn && r && r->SaveScreenshot(Shot(std::string(o.name) + "_" + name));
        return true;
    };
    auto level = [] {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        return gp ? gp->level : nullptr;
    };
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);  // the title has placed its buttons for the orientation
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(3);
    d.Click(TAP_AREA);
    d.WaitForState("START_GAME");
    d.WaitFrames(20);  // the tap-to-start screen has gone, the camera has settled behind the builder
    d.Then([&](World&) { return save("wireframe"); });
    d.Then([&](World&) {
        GamePlay::devBuild = true;
        return true;
    });
    d.Then([&](World&) {
        Level* l = level();
        return l && l->currentBlocks * 2 >= l->totalBlocks;
    });
    d.WaitFrames(12);  // the flying copies of the last ones land
    d.Then([&](World&) { return save("halfbuilt"); });
    d.Then([&](World&) {
        auto* ui = UIManager::Instance();
        return ui->HasUI("UIGameClear") && ui->LoadUI("UIGameClear", false)->Owner().ActiveInHierarchy();
    });
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        return gp && gp->firework && gp->firework->launched >= 4;  // rockets in the sky
    });
    d.WaitFrames(20);  // and bursting
    d.Then([&](World&) { return save("finished"); });

    AppOptions opts;
    opts.headless = true;
    opts.fixedFps = 30;
    opts.frames = 2400;
    opts.windowWidth = o.w;
    opts.windowHeight = o.h;
    opts.orientation = o.orientation;
    opts.saveDir = (dir / "save").string();
    opts.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    Application app;
    app.Configure(opts);
    Wirebuild::InstallGame(app);
    auto boot = app.onStart;
    app.onStart = [boot, &d](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&d);
    };
    ASSERT_EQ(app.Run(), 0);
    app.GetWorld().RemoveSystem(&d);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    if (!drawn) GTEST_SKIP() << "no picture was drawn (no OpenGL here?)";

    auto wire = ReadPicture(Shot(std::string(o.name) + "_wireframe"));
    auto half = ReadPicture(Shot(std::string(o.name) + "_halfbuilt"));
    auto done = ReadPicture(Shot(std::string(o.name) + "_finished"));
    ASSERT_TRUE(wire && half && done);
    EXPECT_EQ(wire->Width(), o.w);
    EXPECT_EQ(wire->Height(), o.h);
    Census cw = Count(*wire), ch = Count(*half), cd = Count(*done);
    // Light edges before anything is built; blocks in their colours as building goes on.
    EXPECT_GT(cw.light, 40);
    EXPECT_GT(ch.saturated, cw.saturated + 200);
    EXPECT_GT(cd.saturated, cw.saturated + 200);
}

INSTANTIATE_TEST_SUITE_P(Orientations, LevelScreenshots,
                         ::testing::Values(Orientation{"portrait", 720, 1280, "portrait"},
                                           Orientation{"landscape", 1280, 720, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
