// One run of the shipped game that opens every screen and dialog a player can reach, by the
// player's own clicks, keys and drags: the title, its settings panel, the developer overlay (F2),
// the loading banner, tap-to-start, play with its HUD, the failure screen on the spikes, home to the
// title and its quit question (answered no), the level clear with the rating question, the house
// advert after it, the clear screen, and the album opened from the HUD with a cleared level's big
// picture; then the window is closed in the middle of the level, with the album's screen still
// loaded. (The handbook has no way in from any screen of this edition, so the tour cannot reach it.)
//
// The run goes on in a child process that ends the way the program does, through exit and the
// destruction of everything static, so a fault that shows only as the program ends (the exit
// crash after the album was opened) fails the test; in the sanitizer build the child's end also
// runs the leak check, whose report fails it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/ads_analytics/QnIronsource.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/GamePlay.h"
#include "game/ui/BigHeadView.h"
#include "game/ui/ConfirmUI.h"
#include "game/ui/HouseAdOverlay.h"
#include "game/ui/UIAlbum.h"
#include "game/ui/UIAlbum_Grid.h"
#include "game/ui/UIDev.h"
#include "game/ui/UIGameClear.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIGameTitle.h"
#include "game/ui/UIManager.h"
#include "game/ui/UITapToStart.h"
#include "TrialPlay.h"
#include "support/GameSettingsScope.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string SETTINGS_EXIT = "UICanvas/UIGameTitle/uiGameSetting/Card/btn_Exit";
const std::string SETTINGS_OPEN = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Setting";
const std::string ALBUM_BUTTON = "UICanvas/UIGamePlay/AlbumButton";
const std::string ALBUM_EXIT = "UICanvas/UIAlbum/ExitButton";
const std::string BIG_VIEW_CLOSE = "UICanvas/UIAlbum/BigHeadView/CloseButton";
const std::vector<std::string> HOME = {"UICanvas/UIGameOver/UI_Mobile/HomeButton", "UICanvas/UIGameOver/UI_NS/HomeButton"};
const std::vector<std::string> NEXT = {"UICanvas/UIGameClear/UI_Mobile/NextButton", "UICanvas/UIGameClear/UI_NS/NextButton"};

// Whether a component of the type sits on an object that is active in the scene.
template <typename T> bool AnyActive(World& w, const std::function<bool(T&)>& also = nullptr) {
    for (T* c : w.FindAll<T>(true))
        if (c->Owner().ActiveInHierarchy() && (!also || also(*c))) return true;
    return false;
}

bool ConfirmShown(World& w) { return AnyActive<ConfirmUI>(w); }

// Every screen and dialog of the tour, by what shows it: its UI object active (and, for the two
// questions of the shared dialog, the moment it is asked in).
struct Screen {
    const char* name;
    std::function<bool(World&)> shown;
};

std::vector<Screen> Screens() {
    using namespace Quillon::Library;
    auto state = [] { return trial::StateNow(); };
    return {
        {"title", [](World& w) { return AnyActive<UIGameTitle>(w); }},
        {"settings", [](World& w) { return AnyActive<UIGameSetting>(w); }},
        {"developer overlay", [](World& w) { return AnyActive<UIDev>(w, [](UIDev& d) { return d.show; }); }},
        {"quit question", [state](World& w) { return state() == "MENU" && ConfirmShown(w); }},
        {"loading",
         [](World&) {
             auto* ui = UIManager::GetCurrentInstance();
             if (!ui) return false;
             auto it = ui->mapCommonUI.find(UIManager::LOADING_UI);
             return it != ui->mapCommonUI.end() && it->second && it->second->Owner().ActiveInHierarchy();
         }},
        {"tap-to-start", [](World& w) { return AnyActive<UITapToStart>(w); }},
        {"play", [state](World& w) { return state() == "START_GAME" && AnyActive<UIGamePlay>(w); }},
        {"rating question", [state](World& w) { return state() == "GAME_CLEAR" && ConfirmShown(w); }},
        {"interstitial",
         [](World& w) {
             return AnyActive<HouseAdOverlay>(
                 w, [](HouseAdOverlay& a) { return a.interstitialRoot && a.interstitialRoot->ActiveInHierarchy(); });
         }},
        {"clear", [](World& w) { return AnyActive<UIGameClear>(w); }},
        {"album", [](World& w) { return AnyActive<UIAlbum>(w); }},
        {"big view", [](World& w) { return AnyActive<BigHeadView>(w); }},
        {"failure", [](World& w) { return AnyActive<UIGameOver>(w); }},
    };
}

// Presses and releases the pointer on the middle of the object `find` gives once it is an active
// button.
void ClickFound(Driver& d, std::function<SceneObject*(World&)> find) {
    d.Then([find](World& w) {
        SceneObject* o = find(w);
        auto* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b || !o->ActiveInHierarchy() || !b->IsActiveAndEnabled()) return false;
        Input::Current()->SimulatePointerDown(o->GetComponent<RectTransform>()->WorldRect().Center());
        return true;
    });
    d.Then([](World&) {
        Input::Current()->SimulatePointerUp();
        return true;
    });
    d.WaitFrames(2);
}

void TapKey(Driver& d, KeyCode key) {
    d.Then([key](World&) {
        Input::Current()->SimulateKeyDown(key);
        return true;
    });
    d.Then([key](World&) {
        Input::Current()->SimulateKeyUp(key);
        return true;
    });
    d.WaitFrames(2);
}

// The shared dialog's yes or no button, while it is up.
SceneObject* ConfirmButton(World& w, bool yes) {
    for (auto* c : w.FindAll<ConfirmUI>(true))
        if (c->Owner().ActiveInHierarchy()) return yes ? c->confirmBtnGobj : c->cancelBtnGobj;
    return nullptr;
}

// A screen's name as a file name ("big view" -> "big-view").
std::string Dashed(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// Calls its hook at the start of every frame.
class ScreenWatch : public System {
public:
    std::function<void(World&)> onFrame;
    void BeginFrame() override { onFrame(World::Current()); }
};

class ScreenTourTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    ScreenTourTest() : dir(runfiles::HeadlessFolder("wb-tour")) {
        trial::MakeDataRoot(dir / "root");
        // Two stages, both the trial level: the second is played after the first one's clear, with
        // the first one's picture in the album.
        std::ofstream(dir / "root" / "Resources" / "Static" / "StageInfoList.json")
            << R"({"data": [{"ID": 0, "LevelPrefabID": 1, "Size": "S", "ColorGroupID": 0, "ColorGroupID1": 4,)"
               R"( "ColorGroupID2": 6, "ColorGroupID3": 1},)"
               R"( {"ID": 1, "LevelPrefabID": 1, "Size": "S", "ColorGroupID": 4, "ColorGroupID1": 0,)"
               R"( "ColorGroupID2": 6, "ColorGroupID3": 1}]})";
    }
    ~ScreenTourTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The whole tour, run in this (child) process; writes what it saw into `report` and returns
    // the game's exit code.
    int Tour(const fs::path& report) {
        using Quillon::Library::Main_GameClear;
        std::set<std::string> seen;
        std::vector<std::string> order;
        const std::vector<Screen> screens = Screens();
        bool deathTimedOut = false, clearTimedOut = false;
        // Each screen is looked for every frame, and drawn into the build folder a few frames after
        // it first shows, for people to look at.
        std::vector<std::pair<std::string, int>> shots;
        const fs::path shotDir = fs::path(WIREBUILD_BINARY_DIR) / "e2e_screen_tour";
        Driver d;
        ScreenWatch watcher;
        watcher.onFrame = [&](World& w) {
            for (const Screen& s : screens)
                if (s.shown(w) && seen.insert(s.name).second) {
                    order.push_back(s.name);
                    shots.push_back({s.name, d.frames + 3});
                }
            for (auto& [name, frame] : shots)
                if (frame == d.frames && Renderer::Current()) Renderer::Current()->SaveScreenshot((shotDir / (Dashed(name) + ".png")).string());
        };
        d.Then([&watcher](World& w) {
            w.AddSystem(&watcher);
            return true;
        });
        auto screen = [&](const char* name) {
            for (const Screen& s : screens)
                if (std::string(s.name) == name) return s.shown;
            return std::function<bool(World&)>{};
        };

        // The title, its settings and the overlay.
        d.WaitForState("MENU");
        // The house advert after every clear (the shipped pacing offers one in three, three minutes
        // apart), so that the first clear shows it.
        d.Then([](World&) {
            Quillon::Library::QnIronsource::Instance()->interstitialEveryClears = 1;
            Quillon::Library::QnIronsource::Instance()->interstitialMinSeconds = 0;
            return true;
        });
        d.Then(screen("title"));
        d.WaitFrames(10);
        d.Click(SETTINGS_OPEN);
        d.Then(screen("settings"));
        d.WaitFrames(6);
        d.Click(SETTINGS_EXIT);
        d.Then([&](World& w) { return !screen("settings")(w); });
        TapKey(d, KeyCode::F2);
        d.Then(screen("developer overlay"));
        d.WaitFrames(6);
        TapKey(d, KeyCode::F2);
        d.Then([&](World& w) { return !screen("developer overlay")(w); });

        // PLAY, the banner, tap-to-start, and back onto the spikes behind the start; home, where
        // the quit question is answered no.
        d.Click(trial::TITLE_START);
        d.Then(screen("tap-to-start"));
        d.WaitFrames(2);
        d.Click(trial::TAP_AREA);
        d.Then(screen("play"));
        trial::DragAndHold(d, -40, [] { return trial::StateNow() != "START_GAME"; }, 300, &deathTimedOut);
        d.Then(screen("failure"));
        d.WaitFrames(20);
        trial::ClickShown(d, HOME);
        d.Then([](World&) { return trial::StateNow() == "MENU"; });
        d.WaitFrames(10);
        TapKey(d, KeyCode::Escape);
        d.Then(screen("quit question"));
        ClickFound(d, [](World& w) { return ConfirmButton(w, false); });
        d.Then([](World& w) { return !ConfirmShown(w); });

        // The first stage again, walked through and built to its clear; the rating question, the
        // house advert that follows it (clicked away), the clear screen.
        d.Click(trial::TITLE_START);
        d.Then(screen("tap-to-start"));
        d.WaitFrames(2);
        d.Click(trial::TAP_AREA);
        d.Then(screen("play"));
        trial::DragAndHold(d, 40, [] { return trial::StateNow() == "GAME_CLEAR"; }, 900, &clearTimedOut);
        d.Then(screen("rating question"));
        d.WaitFrames(10);
        ClickFound(d, [](World& w) { return ConfirmButton(w, false); });
        d.Then(screen("interstitial"));
        d.WaitFrames(10);
        d.Then([](World&) {
            Input::Current()->SimulatePointerDown({360, 640});  // anywhere on the advert
            return true;
        });
        d.Then([](World&) {
            Input::Current()->SimulatePointerUp();
            return true;
        });
        d.Then(screen("clear"));
        d.WaitFrames(30);
        trial::ClickShown(d, NEXT);

        // The second stage: the album from the HUD, the first stage's picture big, and back; then
        // the window is closed in the middle of the level (the script's end).
        d.Then(screen("tap-to-start"));
        d.WaitFrames(2);
        d.Click(trial::TAP_AREA);
        d.Then(screen("play"));
        d.WaitFrames(10);
        d.Click(ALBUM_BUTTON);
        d.Then(screen("album"));
        d.WaitFrames(10);
        ClickFound(d, [](World& w) -> SceneObject* {
            for (auto* cell : w.FindAll<UIAlbum_Grid>())
                if (cell->unlocked) return &cell->Owner();
            return nullptr;
        });
        d.Then(screen("big view"));
        d.WaitFrames(5);
        d.Click(BIG_VIEW_CLOSE);
        d.Then([&](World& w) { return !screen("big view")(w); });
        d.Click(ALBUM_EXIT);
        d.Then([&](World& w) { return !screen("album")(w); });
        d.WaitFrames(10);

        Main_GameClear::askRatingAtLevelIndex = 1;  // the rating question after the first clear,
        Main_GameClear::askRatingWithoutStorePage = true;  // which the desktop edition never asks
        ScopedLogCapture log;
        AppOptions o;
        o.dev = true;
        o.frames = 6000;
        const int code = trial::RunInProcess(d, o, dir / "root", dir / "save");
        std::ofstream out(report);
        out << "exit " << code << "\n";
        out << "stopped at step " << d.next << " of " << d.steps.size() << " after " << d.frames << " frames\n";
        out << "quit " << (d.Finished() && d.frames < o.frames ? "by the player" : "at the frame limit") << "\n";
        out << "death timed out " << deathTimedOut << "\n";
        out << "clear timed out " << clearTimedOut << "\n";
        for (const std::string& name : order) out << "seen " << name << "\n";
        for (auto& e : log->Entries())
            if (e.level == LogLevel::Error) out << "error " << e.message << "\n";
        return code;
    }

    fs::path dir;
};

}  // namespace

TEST_F(ScreenTourTest, EveryScreenOpensInOneRunThatEndsCleanly) {
    const fs::path report = dir / "tour.txt";
    // The child ends as the program does: through exit, with everything static destroyed after.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::exit(Tour(report)), ::testing::ExitedWithCode(0), "");

    std::vector<std::string> seen, errors;
    std::string exitLine, stepLine, quitLine, deathLine, clearLine;
    std::istringstream lines(runfiles::ReadFile(report));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("seen ", 0) == 0) seen.push_back(line.substr(5));
        else if (line.rfind("error ", 0) == 0) errors.push_back(line.substr(6));
        else if (line.rfind("exit ", 0) == 0) exitLine = line;
        else if (line.rfind("stopped ", 0) == 0) stepLine = line;
        else if (line.rfind("quit ", 0) == 0) quitLine = line;
        else if (line.rfind("death ", 0) == 0) deathLine = line;
        else if (line.rfind("clear ", 0) == 0) clearLine = line;
    }
    ASSERT_FALSE(exitLine.empty()) << "the tour left no report";
    EXPECT_EQ(exitLine, "exit 0");
    EXPECT_EQ(quitLine, "quit by the player") << stepLine;
    EXPECT_EQ(deathLine, "death timed out 0");
    EXPECT_EQ(clearLine, "clear timed out 0");
    std::vector<std::string> all;
    for (const Screen& s : Screens()) all.push_back(s.name);
    std::vector<std::string> missing;
    for (const std::string& name : all)
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "never shown: " << ::testing::PrintToString(missing) << "; " << stepLine;
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}
