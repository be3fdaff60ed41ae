// The screens on a wide window, measured against the same game on the tall one: the title's
// buttons big enough to hit, the HUD as readable for the screen's short side as in portrait with
// its parts apart, the tap-to-start card beside the wireframe, and the pause, clear and failure
// screens whole on the screen. One run per orientation, on the shipped scene with the developer
// switch building; each screen is drawn into the build folder (e2e_layout_<o>_<screen>.png) for
// looking at. The failure is a death by the game-over event (a stand-in for a hazard).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string CANVAS = "UICanvas/";
const std::string BUTTONS = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/";
const std::string HUD = "UICanvas/UIGamePlay/";

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

Level* CurrentLevel() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    return gp ? gp->level : nullptr;
}

// The screen rectangle the model's box covers, in pixels from the bottom-left corner.
bool ModelOnScreen(Rect& out) {
    Level* level = CurrentLevel();
    Camera* cam = Camera::Main();
    Bounds box;
    if (!level || !cam || !level->ModelBounds(box)) return false;
    const Vector3 lo = box.Min(), hi = box.Max();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 p = cam->WorldToScreenPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        if (p.z <= 0) return false;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Everything measured in one run, by the element's path under the canvas.
struct Layout {
    int w = 0, h = 0;
    std::map<std::string, Rect> rects;
    Rect model;
    bool modelSeen = false;
    float ShortSide() const { return static_cast<float>(std::min(w, h)); }
};

class LandscapeLayoutTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    LandscapeLayoutTest() {
        dir = fs::temp_directory_path() / ("wb-layout-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~LandscapeLayoutTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Title, tap-to-start, play, pause, clear, then the next level's failure; `paths` are measured
    // on the screen they belong to (the first word of the path names it).
    Layout Measure(const char* orientation, int w, int h) {
        using namespace Quillon::Library;
        Layout out;
        out.w = w, out.h = h;
        const std::string prefix = std::string(WIREBUILD_BINARY_DIR) + "/e2e_layout_" + orientation + "_";
        auto measure = [&out](World& world, std::initializer_list<std::string> paths) {
            for (const std::string& p : paths)
                if (SceneObject* o = world.Find(CANVAS + p); o && o->ActiveInHierarchy())
                    out.rects[p] = o->GetComponent<RectTransform>()->WorldRect();
        };
        auto shot = [prefix](const char* name) {
            if (Renderer* r = Renderer::Current()) r->SaveScreenshot(prefix + name + ".png");
        };
        const bool landscape = std::string(orientation) == "landscape";
        const std::string tap = landscape ? "UITapToStart/UI_Landscape/" : "UITapToStart/UI_Mobile/";
        const std::string clear = landscape ? "UIGameClear/UI_NS/" : "UIGameClear/UI_Mobile/";
        const std::string over = landscape ? "UIGameOver/UI_NS/" : "UIGameOver/UI_Mobile/";
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        d.Then([&](World& world) {
            measure(world, {"UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start",
                            "UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Setting",
                            "UIGameTitle/uiGameTitle/TitleGroup", "UIGameTitle/uiGameTitle/Version"});
            shot("title");
            return true;
        });
        d.Click(BUTTONS + "Btn_Start");
        d.WaitForState("TAP_TO_START");
        d.WaitFrames(10);
        d.Then([&](World& world) {
            measure(world, {tap + "NameCard", tap + "HelpBacking", tap + "WalkHelp", tap + "TapText", tap + "TouchRing"});
            out.modelSeen = ModelOnScreen(out.model);
            shot("tap_to_start");
            return true;
        });
        d.Click(CANVAS + "UITapToStart/TapArea");
        d.WaitForState("START_GAME");
        d.Then([](World&) { return CurrentLevel() && CurrentLevel()->currentBlocks >= 20; });
        d.WaitFrames(5);
        d.Then([&](World& world) {
            measure(world, {"UIGamePlay/TopBar/CurrentLevel", "UIGamePlay/TopBar/NextLevel",
                            "UIGamePlay/TopBar/TrackBorder", "UIGamePlay/TopBar/PercentBacking",
                            "UIGamePlay/TopBar/CurrentLevel/Number", "UIGamePlay/AlbumButton"});
            shot("play");
            Input::Current()->SimulateKeyDown(KeyCode::Escape);
            return true;
        });
        d.WaitFrames(1);
        d.Then([](World&) {
            Input::Current()->SimulateKeyUp(KeyCode::Escape);
            return Shown("UIGamePause");
        });
        d.WaitFrames(3);
        d.Then([&](World& world) {
            measure(world, {"UIGamePause/ResumeButton", "UIGamePause/RestartButton", "UIGamePause/HomeButton"});
            shot("pause");
            return true;
        });
        d.Click(CANVAS + "UIGamePause/ResumeButton");
        d.Then([](World&) { return Shown("UIGameClear"); });
        d.WaitFrames(20);
        d.Then([&](World& world) {
            measure(world, {clear + "NextButton", clear + "RestartButton", clear + "Ribbon"});
            shot("clear");
            return true;
        });
        d.Click(CANVAS + clear + "NextButton");
        d.WaitForState("TAP_TO_START");
        d.WaitFrames(2);
        d.Click(CANVAS + "UITapToStart/TapArea");
        d.WaitForState("START_GAME");
        d.Then([](World&) { return CurrentLevel() && CurrentLevel()->currentBlocks >= 3; });
        d.Then([](World&) {
            Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::GAME_OVER);
            return true;
        });
        d.Then([](World&) { return Shown("UIGameOver"); });
        d.WaitFrames(20);
        d.Then([&](World& world) {
            measure(world, {over + "RetryButton", over + "HomeButton", over + "Card"});
            shot("failure");
            world.RequestQuit();
            return true;
        });

        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        fs::remove_all(dir / "save");
        AppOptions o;
        o.headless = true;
        o.fixedFps = 30;
        o.devBuild = true;
        o.frames = 9000;
        o.windowWidth = w;
        o.windowHeight = h;
        o.orientation = orientation;
        o.saveDir = (dir / "save").string();
        o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        ScopedLogCapture log;
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        auto boot = app.onStart;
        app.onStart = [boot, &d](Application& a) {
            boot(a);
            a.GetWorld().AddSystem(&d);
        };
        EXPECT_EQ(app.Run(), 0);
        app.GetWorld().RemoveSystem(&d);
        EXPECT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        return out;
    }

    fs::path dir;
};

bool Inside(const Rect& r, const Layout& l) {
    return r.XMin() >= 0 && r.YMin() >= 0 && r.XMax() <= l.w && r.YMax() <= l.h;
}

// Each group: elements of one screen that must all be whole on the screen and apart.
const std::vector<std::vector<std::string>> GROUPS_APART = {
    {"UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start", "UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Setting",
     "UIGameTitle/uiGameTitle/TitleGroup", "UIGameTitle/uiGameTitle/Version"},
    {"UIGamePlay/TopBar/CurrentLevel", "UIGamePlay/TopBar/NextLevel", "UIGamePlay/TopBar/TrackBorder",
     "UIGamePlay/TopBar/PercentBacking", "UIGamePlay/AlbumButton"},
    {"UIGamePause/ResumeButton", "UIGamePause/RestartButton", "UIGamePause/HomeButton"},
};

}  // namespace

TEST_F(LandscapeLayoutTest, TheWideScreensAreSizedForTheShortSideAndKeepTheirPartsApartWithAStandInDeath) {
    const Layout portrait = Measure("portrait", 702, 1248);
    const Layout wide = Measure("landscape", 1248, 702);
    ASSERT_FALSE(HasFailure());

    for (const Layout* l : {&portrait, &wide}) {
        SCOPED_TRACE(l == &wide ? "landscape" : "portrait");
        for (const auto& group : GROUPS_APART)
            for (size_t i = 0; i < group.size(); ++i) {
                ASSERT_TRUE(l->rects.count(group[i])) << group[i] << " was not on the screen";
                const Rect& a = l->rects.at(group[i]);
                EXPECT_TRUE(Inside(a, *l)) << group[i];
                for (size_t j = i + 1; j < group.size(); ++j)
                    EXPECT_FALSE(a.Overlaps(l->rects.at(group[j]))) << group[i] << " and " << group[j];
            }
        // PLAY: at least a tenth of the screen's height.
        EXPECT_GE(l->rects.at(GROUPS_APART[0][0]).height, 0.10f * l->h);
    }

    // The HUD reads at about the size portrait gives it, measured against the short side.
    auto relative = [](const Layout& l, const std::string& p) { return l.rects.at(p).height / l.ShortSide(); };
    for (const char* p : {"UIGamePlay/TopBar/CurrentLevel/Number", "UIGamePlay/TopBar/TrackBorder", "UIGamePlay/AlbumButton"}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(wide.rects.count(p) && portrait.rects.count(p));
        EXPECT_GE(relative(wide, p), 0.75f * relative(portrait, p));
    }

    // Tap-to-start in landscape: the card, the help and the tap caption all beside the model.
    ASSERT_TRUE(wide.modelSeen);
    for (const char* p : {"UITapToStart/UI_Landscape/NameCard", "UITapToStart/UI_Landscape/HelpBacking",
                          "UITapToStart/UI_Landscape/WalkHelp", "UITapToStart/UI_Landscape/TapText"}) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(wide.rects.count(p));
        EXPECT_TRUE(Inside(wide.rects.at(p), wide));
        EXPECT_FALSE(wide.rects.at(p).Overlaps(wide.model)) << "over the wireframe";
    }

    // The result screens in landscape: their buttons whole, apart and a tenth of the height.
    for (const std::vector<std::string>& buttons :
         {std::vector<std::string>{"UIGameClear/UI_NS/NextButton", "UIGameClear/UI_NS/RestartButton"},
          std::vector<std::string>{"UIGameOver/UI_NS/RetryButton", "UIGameOver/UI_NS/HomeButton"}}) {
        ASSERT_TRUE(wide.rects.count(buttons[0]) && wide.rects.count(buttons[1])) << buttons[0];
        for (const std::string& b : buttons) EXPECT_TRUE(Inside(wide.rects.at(b), wide)) << b;
        EXPECT_FALSE(wide.rects.at(buttons[0]).Overlaps(wide.rects.at(buttons[1]))) << buttons[0];
        EXPECT_GE(wide.rects.at(buttons[0]).height, 0.10f * wide.h) << buttons[0];
    }
}
