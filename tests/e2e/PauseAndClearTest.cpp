// The pause over a level in play and the way out of a clear, on the shipped main scene with the
// shipped levels, built through the developer switch and timed in frames: what stops the game and
// what lets it go on, what RESTART on the clear screen plays, and what the save holds meanwhile.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/platform/AdService.h"
#include "engine/render/Texture.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/flow/MainProcessStates.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;


namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";
const std::string CLEAR_RESTART = "UICanvas/UIGameClear/UI_Mobile/RestartButton";
const std::string CLEAR_NEXT = "UICanvas/UIGameClear/UI_Mobile/NextButton";
const std::string PAUSE_RESUME = "UICanvas/UIGamePause/ResumeButton";
const std::string PAUSE_HOME = "UICanvas/UIGamePause/HomeButton";

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

std::string State() {
    auto* m = Quillon::Library::MainProcessManager::Current();
    return m ? m->CurrentStateName() : "";
}

Level* CurrentLevel() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    return gp ? gp->level : nullptr;
}

std::string LevelAsset() {
    Level* l = CurrentLevel();
    return l ? l->AssetName() : "";
}

std::string Selected() {
    EventSystem* es = EventSystem::Current();
    SceneObject* o = es ? es->CurrentSelectedGameObject() : nullptr;
    return o ? o->Name() : "";
}

// What the play looked like at one moment.
struct Moment {
    double gameTime = 0;
    int built = 0;
    Vector3 builder;
};

Moment Now() {
    Moment m;
    m.gameTime = Time::GameTime();
    if (auto* l = CurrentLevel()) m.built = l->currentBlocks;
    if (GamePlay* gp = GamePlay::GetCurrentInstance(); gp && gp->playerController)
        m.builder = gp->playerController->GetTransform().Position();
    return m;
}

class PauseAndClearTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    PauseAndClearTest() {
        dir = runfiles::HeadlessFolder("wb-pause");
    }
    ~PauseAndClearTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void Run(Driver& driver, AppOptions o = {}) {
        using namespace Quillon::Library;
        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
        // Each run starts from a new game.
        fs::remove_all(dir / "save");
        o.headless = true;
        o.fixedFps = 30;
        o.devBuild = true;
        if (o.frames < 0) o.frames = 6000;
        o.saveDir = (dir / "save").string();
        o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        ScopedLogCapture log;
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        auto boot = app.onStart;
        app.onStart = [boot, &driver](Application& a) {
            boot(a);
            a.GetWorld().AddSystem(&driver);
        };
        ASSERT_EQ(app.Run(), 0);
        app.GetWorld().RemoveSystem(&driver);
        ASSERT_TRUE(driver.Finished()) << "the script stopped at step " << driver.next << " in " << State();
        for (auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    }

    // The title's PLAY, then the tap, then play until `built` blocks stand.
    static void PlayUntilBuilt(Driver& d, int built) {
        d.WaitForState("MENU");
        d.WaitFrames(3);  // the title has placed its buttons for the orientation
        d.Click(TITLE_START);
        d.WaitForState("TAP_TO_START");
        d.WaitFrames(2);
        d.Click(TAP_AREA);
        d.WaitForState("START_GAME");
        d.Then([built](World&) {
            auto* l = CurrentLevel();
            return l && l->currentBlocks >= built;
        });
    }

    static void PressKey(Driver& d, KeyCode key) {
        d.Then([key](World&) {
            Input::Current()->SimulateKeyDown(key);
            return true;
        });
        d.WaitFrames(1);
        d.Then([key](World&) {
            Input::Current()->SimulateKeyUp(key);
            return true;
        });
    }

    fs::path dir;
};

// What stops the game, and that it stays stopped: time, building and the builder frozen under the
// card with RESUME focused; RESUME goes on from the same moment and the level is cleared as usual.
struct Trigger {
    const char* name;
    std::function<void(Driver&)> press;
};

TEST_F(PauseAndClearTest, EscapePOrAPadsStartPauseTheLevelUntilResume) {
    const Trigger triggers[] = {
        {"Escape", [](Driver& d) { PressKey(d, KeyCode::Escape); }},
        {"P", [](Driver& d) { PressKey(d, KeyCode::P); }},
        {"pad Start", [](Driver& d) {
             auto pad = std::make_shared<int>(0);
             d.Then([pad](World&) {
                 *pad = Input::Current()->SimulatePadConnect();
                 return true;
             });
             d.WaitFrames(1);
             d.Then([pad](World&) {
                 Input::Current()->SimulatePadButton(*pad, 7, true);
                 return true;
             });
             d.WaitFrames(1);
             d.Then([pad](World&) {
                 Input::Current()->SimulatePadButton(*pad, 7, false);
                 return true;
             });
         }},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        Moment atPause, underCard, afterResume;
        bool cardUp = false, frozenScale = false;
        std::string focused, level;
        Driver d;
        PlayUntilBuilt(d, 10);
        d.Then([&](World&) {
            level = LevelAsset();
            return true;
        });
        t.press(d);
        d.WaitFrames(1);
        d.Then([&](World&) {
            cardUp = Shown("UIGamePause");
            frozenScale = Time::TimeScale() == 0.0f;
            return true;
        });
        // (A block that landed in the frame of the key is still counted in the next one.)
        d.WaitFrames(1);
        d.Then([&](World&) {
            atPause = Now();
            return true;
        });
        d.WaitFrames(45);
        d.Then([&](World&) {
            underCard = Now();
            focused = Selected();
            return Shown("UIGamePause");
        });
        d.Click(PAUSE_RESUME);
        d.WaitFrames(30);
        d.Then([&](World&) {
            afterResume = Now();
            return true;
        });
        d.WaitForState("GAME_CLEAR");
        Run(d);

        EXPECT_TRUE(cardUp);
        EXPECT_TRUE(frozenScale);
        EXPECT_EQ(focused, "ResumeButton");
        // Frozen under the card for a second and a half.
        EXPECT_EQ(underCard.gameTime, atPause.gameTime);
        EXPECT_EQ(underCard.built, atPause.built);
        EXPECT_LT(Vector3::Distance(underCard.builder, atPause.builder), 1e-4f);
        // Going on from there: the same level, time and building moving again, up to the clear.
        EXPECT_GT(afterResume.gameTime, underCard.gameTime + 0.5);
        EXPECT_LT(afterResume.gameTime, underCard.gameTime + 1.5);
        EXPECT_GT(afterResume.built, underCard.built);
        EXPECT_EQ(level, "level_001");
    }
}

TEST_F(PauseAndClearTest, LosingTheFocusPausesAndTheCardStaysUntilPicked_FocusStandIn) {
    auto focus = std::make_shared<bool>(true);
    Quillon::Library::Main_PlayGame::windowHasFocus = [focus] { return *focus; };
    bool upWhileAway = false, upAfterReturn = false, scaleBack = false;
    double timeAway = 0, timeBack = 0;
    Driver d;
    PlayUntilBuilt(d, 10);
    d.Then([&](World&) {
        *focus = false;
        return true;
    });
    d.WaitFrames(2);
    d.Then([&](World&) {
        upWhileAway = Shown("UIGamePause") && Time::TimeScale() == 0.0f;
        timeAway = Time::GameTime();
        *focus = true;
        return true;
    });
    d.WaitFrames(30);
    d.Then([&](World&) {
        upAfterReturn = Shown("UIGamePause") && Time::TimeScale() == 0.0f;
        timeBack = Time::GameTime();
        return true;
    });
    // HOME from the card: the title, with time running again.
    d.Click(PAUSE_HOME);
    d.WaitForState("MENU");
    d.Then([&](World&) {
        scaleBack = Time::TimeScale() == 1.0f && !Shown("UIGamePause");
        return true;
    });
    Run(d);

    EXPECT_TRUE(upWhileAway);
    EXPECT_TRUE(upAfterReturn) << "the focus coming back does not resume by itself";
    EXPECT_DOUBLE_EQ(timeBack, timeAway);
    EXPECT_TRUE(scaleBack);
}

TEST_F(PauseAndClearTest, EscapeOnTapToStartGoesBackToTheTitle) {
    bool backOnTitle = false;
    Driver d;
    d.WaitForState("MENU");
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    PressKey(d, KeyCode::Escape);
    d.WaitForState("MENU");
    d.WaitFrames(2);
    d.Then([&](World&) {
        backOnTitle = Shown("UIGameTitle") && !Shown("UITapToStart") && !Shown("UIGamePlay") && !CurrentLevel();
        return true;
    });
    // And PLAY again starts the same level.
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    Run(d);
    EXPECT_TRUE(backOnTitle);
    EXPECT_EQ(LevelAsset(), "");
}

// The card in both orientations, drawn over a half-built level: written to e2e_pause_<o>.png in the
// build folder for looking at; every button whole on the screen and clear of the others.
TEST_F(PauseAndClearTest, ThePauseCardInPortraitAndLandscape) {
    struct Shape {
        const char* name;
        const char* orientation;
        int w, h;
        Quillon::Library::Language language;
    };
    for (Shape o : {Shape{"portrait", "portrait", 720, 1280, Quillon::Library::Language::English},
                    Shape{"landscape", "landscape", 1280, 720, Quillon::Library::Language::English},
                    Shape{"portrait_traditional", "portrait", 720, 1280, Quillon::Library::Language::TraditionalChinese}}) {
        SCOPED_TRACE(o.name);
        const std::string shot = std::string(WIREBUILD_BINARY_DIR) + "/e2e_pause_" + o.name + ".png";
        std::vector<Rect> buttons;
        bool drawn = false;
        std::string resumeWords;
        Driver d;
        d.WaitForState("MENU");
        d.Then([&](World&) {
            Quillon::Library::GameSetting::Instance()->language = o.language;
            Quillon::Library::LocalizationManager::Instance()->SetLanguage(o.language);
            return true;
        });
        PlayUntilBuilt(d, 30);
        d.WaitFrames(10);
        PressKey(d, KeyCode::Escape);
        d.WaitFrames(3);
        d.Then([&](World& w) {
            for (const char* b : {"ResumeButton", "RestartButton", "HomeButton"})
                if (SceneObject* s = w.Find(std::string("UICanvas/UIGamePause/") + b))
                    buttons.push_back(s->GetComponent<RectTransform>()->WorldRect());
            if (SceneObject* s = w.Find("UICanvas/UIGamePause/ResumeButton/Face/Label"))
                resumeWords = s->GetComponent<Text>()->GetText();
            Renderer* r = Renderer::Current();
            drawn = r && r->SaveScreenshot(shot);
            return true;
        });
        AppOptions opts;
        opts.windowWidth = o.w;
        opts.windowHeight = o.h;
        opts.orientation = o.orientation;
        Run(d, opts);
        EXPECT_EQ(resumeWords, o.language == Quillon::Library::Language::English ? "RESUME" : "繼續");
        ASSERT_EQ(buttons.size(), 3u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect& r = buttons[i];
            EXPECT_GE(r.XMin(), 0.0f);
            EXPECT_GE(r.YMin(), 0.0f);
            EXPECT_LE(r.XMax(), static_cast<float>(o.w));
            EXPECT_LE(r.YMax(), static_cast<float>(o.h));
            EXPECT_GE(r.height, o.h * 0.06f) << "big enough to hit";
            for (size_t j = i + 1; j < buttons.size(); ++j) EXPECT_FALSE(r.Overlaps(buttons[j])) << i << " and " << j;
        }
        if (!drawn) GTEST_SKIP() << "no picture was drawn (no OpenGL here?)";
    }
}

// The clear is saved the moment it happens: a quit (or a closed browser tab) on LEVEL COMPLETE
// keeps it.
TEST_F(PauseAndClearTest, AQuitOnTheClearScreenKeepsTheClearInTheSave) {
    std::map<std::string, int> onClearScreen;
    Driver d;
    PlayUntilBuilt(d, 0);
    d.Then([](World&) { return Shown("UIGameClear"); });
    d.Then([&](World& w) {
        onClearScreen = runfiles::StoredProgress(dir / "save");
        w.RequestQuit();
        return true;
    });
    Run(d);
    EXPECT_EQ(onClearScreen["levelIndex"], 1) << "on disk while LEVEL COMPLETE shows";
    EXPECT_EQ(onClearScreen["displayLevel"], 2);
    auto afterQuit = runfiles::StoredProgress(dir / "save");
    EXPECT_EQ(afterQuit["levelIndex"], 1);
    EXPECT_EQ(afterQuit["displayLevel"], 2);
}

// RESTART on the clear screen plays the level just cleared again; the save keeps the clear, and
// clearing it again goes on to the next level (Escape on the clear screen is NEXT).
TEST_F(PauseAndClearTest, RestartOnTheClearScreenReloadsTheLevelJustCleared) {
    std::string cleared, replayed, after;
    int replayBuilt = -1, replayShown = 0, shownAfter = 0;
    std::map<std::string, int> duringReplay;
    Driver d;
    PlayUntilBuilt(d, 0);
    d.Then([&](World&) {
        cleared = LevelAsset();
        return Shown("UIGameClear");
    });
    d.WaitFrames(45);  // the buttons' guard
    d.Click(CLEAR_RESTART);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    d.Then([&](World&) {
        replayed = LevelAsset();
        replayBuilt = CurrentLevel() ? CurrentLevel()->currentBlocks : -1;
        replayShown = GamePlay::GetCurrentInstance()->displayLevel;
        duringReplay = runfiles::StoredProgress(dir / "save");
        return true;
    });
    d.Click(TAP_AREA);
    d.Then([](World&) { return Shown("UIGameClear"); });
    d.WaitFrames(45);
    PressKey(d, KeyCode::Escape);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    d.Then([&](World&) {
        after = LevelAsset();
        shownAfter = GamePlay::GetCurrentInstance()->displayLevel;
        return true;
    });
    Run(d);

    EXPECT_EQ(cleared, "level_001");
    EXPECT_EQ(replayed, cleared);
    EXPECT_EQ(replayBuilt, 0);
    EXPECT_EQ(replayShown, 1) << "the level keeps its number";
    EXPECT_EQ(duringReplay["levelIndex"], 1) << "the clear stays saved while it is played again";
    EXPECT_NE(after, cleared);
    EXPECT_EQ(shownAfter, 2);
    auto ints = runfiles::StoredProgress(dir / "save");
    EXPECT_EQ(ints["levelIndex"], 1);
    EXPECT_EQ(ints["displayLevel"], 2);
}

// The desktop's house ads between levels: six clears give at most one interstitial in three
// clears, never two within three minutes, none once the player switched them off; and no rating
// question, as the desktop has no store page to rate on.
TEST_F(PauseAndClearTest, TheHouseAdShowsAtMostOnceInThreeClearsOfASixLevelRun) {
    for (bool houseAds : {true, false}) {
        SCOPED_TRACE(houseAds ? "house ads on" : "house ads off");
        std::vector<int> adsAtClear;       // interstitials shown by each clear screen
        std::vector<double> adTimes;       // real seconds each came on screen
        bool asked = false;
        Driver d;
        d.WaitForState("MENU");
        d.Then([houseAds](World&) {
            Quillon::Library::GameSetting::Instance()->houseAds = houseAds;
            return true;
        });
        d.Click(TITLE_START);
        for (int level = 0; level < 6; ++level) {
            d.WaitForState("TAP_TO_START");
            d.WaitFrames(2);
            d.Click(TAP_AREA);
            d.Then([&](World&) {
                AdService* ads = AdService::Current();
                if (ads && static_cast<int>(adTimes.size()) < ads->InterstitialsShown())
                    adTimes.push_back(Time::RealtimeSinceStartup());
                asked = asked || Shown(Quillon::Library::UIManager::CONFIRM_UI);
                return Shown("UIGameClear");
            });
            d.Then([&](World&) {
                adsAtClear.push_back(AdService::Current() ? AdService::Current()->InterstitialsShown() : -1);
                return true;
            });
            d.WaitFrames(45);
            d.Click(CLEAR_NEXT);
        }
        AppOptions o;
        o.render = false;
        o.frames = 60000;
        Run(d, o);

        ASSERT_EQ(adsAtClear.size(), 6u);
        EXPECT_FALSE(asked) << "no rating question without a store page";
        if (!houseAds) {
            EXPECT_EQ(adsAtClear.back(), 0);
            continue;
        }
        // Which clears brought one: the third at the soonest, then three clears later at the soonest.
        std::vector<int> with;
        for (int i = 0; i < 6; ++i)
            if (adsAtClear[i] > (i ? adsAtClear[i - 1] : 0)) with.push_back(i + 1);
        ASSERT_FALSE(with.empty()) << "the third clear may show one, and nothing holds it back";
        EXPECT_EQ(with.front(), 3);
        for (size_t i = 1; i < with.size(); ++i) EXPECT_GE(with[i] - with[i - 1], 3);
        ASSERT_EQ(adTimes.size(), with.size());
        for (size_t i = 1; i < adTimes.size(); ++i) EXPECT_GE(adTimes[i] - adTimes[i - 1], 180.0);
    }
}

}  // namespace
