// Pictures of a shipped level as a player sees it, in portrait and landscape: in wireframe when play
// starts, half built, and finished with the fireworks over the clear screen (and a second later,
// where the pieces that came alive have moved on). Written into the build folder (e2e_level_*.png)
// and checked at sample points: the wireframe is light lines over the ground, building brings the
// blocks' own colours, the finished level is framed and lit by rockets.
//
// The first level is pictured by default. WIREBUILD_LEVEL_SHOTS=all (or a list such as "2,5,13")
// pictures those stages of the stage table instead, each started from the title as the player's
// progress would start it (e2e_level_<orientation>_NNN_<moment>.png), for looking at every level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
#include "game/ui/ConfirmUI.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";

std::string Shot(const std::string& name) { return std::string(WIREBUILD_BINARY_DIR) + "/e2e_level_" + name + ".png"; }

// The stages to picture (1-based rows of the stage table): WIREBUILD_LEVEL_SHOTS, or the first.
std::vector<int> StagesToPicture() {
    const char* v = std::getenv("WIREBUILD_LEVEL_SHOTS");
    std::string list = v && *v ? v : "1";
    std::vector<int> stages;
    if (list == "all") {
        std::ifstream table(std::string(WIREBUILD_SOURCE_DIR) + "/assets/Resources/Static/StageInfoList.json");
        std::stringstream s;
        s << table.rdbuf();
        const std::string text = s.str();
        int rows = 0;
        for (size_t at = text.find("\"LevelPrefabID\""); at != std::string::npos; at = text.find("\"LevelPrefabID\"", at + 1))
            ++rows;
        for (int i = 1; i <= rows; ++i) stages.push_back(i);
        return stages;
    }
    std::stringstream s(list);
    for (std::string item; std::getline(s, item, ',');)
        if (int n = std::atoi(item.c_str()); n > 0) stages.push_back(n);
    return stages;
}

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

// Sample points of the middle part whose colour differs clearly between two pictures of one size,
// and how many points were looked at.
std::pair<int, int> Changed(const Texture& a, const Texture& b) {
    int changed = 0, samples = 0;
    for (int y = a.Height() / 5; y < a.Height() * 4 / 5; y += 2)
        for (int x = a.Width() / 5; x < a.Width() * 4 / 5; x += 2, ++samples) {
            Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)}) > 0.2f) ++changed;
        }
    return {changed, samples};
}

struct Orientation {
    const char* name;
    int w, h;
    const char* orientation;
};

struct Picture {
    Orientation o;
    int stage = 1;
    // The file name's stem for a moment of the play: the first stage keeps the plain names.
    std::string Stem(const std::string& moment) const {
        char number[16];
        std::snprintf(number, sizeof number, "%03d_", stage);
        return std::string(o.name) + "_" + (stage == 1 ? "" : number) + moment;
    }
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.o.name << " stage " << p.stage; }

std::vector<Picture> Pictures() {
    std::vector<Picture> all;
    for (int stage : StagesToPicture())
        for (Orientation o : {Orientation{"portrait", 720, 1280, "portrait"}, Orientation{"landscape", 1280, 720, "landscape"}})
            all.push_back({o, stage});
    return all;
}

class LevelScreenshots : public ::testing::TestWithParam<Picture> {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    LevelScreenshots() {
        dir = fs::temp_directory_path() / ("wb-levelshots-" + std::to_string(::getpid()) + "-" + GetParam().Stem("run"));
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
    }
    fs::path dir;
};

TEST_P(LevelScreenshots, WireframeHalfBuiltAndFinishedWithFireworks) {
    using namespace Quillon::Library;
    const Picture& picture = GetParam();
    const Orientation& o = picture.o;
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;

    bool drawn = true;
    auto save = [&](const std::string& name) {
        Renderer* r = Renderer::Current();
        drawn = drawn && r && r->SaveScreenshot(Shot(picture.Stem(name)));
        return true;
    };
    auto level = [] {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        return gp ? gp->level : nullptr;
    };
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);  // the title has placed its buttons for the orientation
    d.Then([&](World&) {
        // The progress stands at the stage, as a save that has cleared the ones before it would.
        GamePlay* gp = GamePlay::GetCurrentInstance();
        if (!gp) return false;
        gp->levelIndex = picture.stage - 1;
        gp->displayLevel = picture.stage;
        return true;
    });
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
    bool pressing = false;
    d.Then([&](World&) {
        auto* ui = UIManager::Instance();
        // The rating question after the fourth level is answered "no", as a player would.
        if (pressing) {
            Input::Current()->SimulatePointerUp();
            pressing = false;
        } else if (ui->HasUI(std::string(UIManager::CONFIRM_UI))) {
            auto* dialog = ui->LoadUI(std::string(UIManager::CONFIRM_UI), false)->Owner().GetComponent<ConfirmUI>();
            SceneObject* no = dialog && dialog->Owner().ActiveInHierarchy() ? dialog->cancelBtnGobj : nullptr;
            if (no && no->ActiveInHierarchy()) {
                Input::Current()->SimulatePointerDown(no->GetComponent<RectTransform>()->WorldRect().Center());
                pressing = true;
            }
        }
        return ui->HasUI("UIGameClear") && ui->LoadUI("UIGameClear", false)->Owner().ActiveInHierarchy();
    });
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        return gp && gp->firework && gp->firework->launched >= 4;  // rockets in the sky
    });
    d.WaitFrames(20);  // and bursting
    d.Then([&](World&) { return save("finished"); });
    d.WaitFrames(30);  // what came alive has moved on
    d.Then([&](World&) { return save("finished_later"); });

    AppOptions opts;
    opts.headless = true;
    opts.fixedFps = 30;
    opts.frames = 12000;  // the largest level takes about 80 s to build at one block every other frame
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

    auto wire = ReadPicture(Shot(picture.Stem("wireframe")));
    auto half = ReadPicture(Shot(picture.Stem("halfbuilt")));
    auto done = ReadPicture(Shot(picture.Stem("finished")));
    ASSERT_TRUE(wire && half && done);
    EXPECT_EQ(wire->Width(), o.w);
    EXPECT_EQ(wire->Height(), o.h);
    Census cw = Count(*wire), ch = Count(*half), cd = Count(*done);
    // Light edges before anything is built; blocks in their colours as building goes on, on every
    // stage whatever its colours.
    EXPECT_GT(cw.light, 40);
    auto [built, samples] = Changed(*wire, *half);
    EXPECT_GT(built, samples / 50) << "half the blocks built and the picture hardly changed";
    if (picture.stage == 1) {
        // The first stage's cream ground and pale backdrop: the blocks' colours stand out as colour.
        EXPECT_GT(ch.saturated, cw.saturated + 200);
        EXPECT_GT(cd.saturated, cw.saturated + 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, LevelScreenshots, ::testing::ValuesIn(Pictures()), [](const auto& info) {
    const Picture& p = info.param;
    return std::string(p.o.name) + (p.stage == 1 ? "" : "_" + std::to_string(p.stage));
});

}  // namespace
