// The boot to the title as a player sees it: the binary walks the three scenes to the menu and
// leaves its save, analytics journal and summary; in this process, the game's own scenes (with a
// level controller that loads nothing) are worked by synthetic clicks through the input service:
// switching the sound off in the settings survives a restart, and the title, the open settings
// panels and an interstitial are drawn offscreen and checked at sample points.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/ads_analytics/QnIronsource.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/core/EventManager.h"
#include "game/flow/MainProcessManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIGameSetting.h"
#include "game/ui/UIGameTitle.h"
#include "game/ui/UIManager.h"
#include "support/FlowFixture.h"
#include "support/GameDriver.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;
using runfiles::ReadFile;

namespace {

const char* const NEW_GAME_KEYS[] = {"levelIndex",       "displayLevel", "albumProgress", "randomLevelIndex",
                                     "randomColorIndex", "language",     "soundState",   "houseAds"};

// ---------------------------------------------------------------- the game in this process

const std::string TITLE = "UICanvas/UIGameTitle/";
const std::string BUTTONS = TITLE + "uiGameTitle/ButtonsHolder/buttons/";

class BootTest : public ::testing::Test {
protected:
    BootTest() {
        dir = fs::temp_directory_path() /
              ("wb-boot-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~BootTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // What a fresh process starts with: nothing loaded, the settings' defaults, no listeners.
    static void FreshProcess() {
        using namespace Quillon::Library;
        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
    }

    // Runs the game as main() does until the driver's script ends (or the frame limit). With
    // `standInController` the main scene's level controller is replaced by the flow tests' stand-in,
    // which loads no level. Returns the exit code.
    int RunInProcess(Driver& driver, AppOptions o, bool standInController = false) {
        FreshProcess();
        o.headless = true;
        o.fixedFps = 30;
        if (o.frames < 0) o.frames = 900;
        if (o.saveDir.empty()) o.saveDir = (dir / "save").string();
        if (o.dataRoot.empty()) o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        auto boot = app.onStart;
        app.onStart = [boot, &driver, standInController](Application& a) {
            boot(a);
            if (standInController)
                a.GetWorld().RegisterScene("Main_Project_1", [](World& w, Scene& s) {
                    Log::Info("[Scene] {0}", s.name);
                    if (!AssetStore::Current()->LoadSceneDocument(w, s.name)) return false;
                    SceneObject* main = w.Find("MainProcess");
                    if (!main) return false;
                    if (auto* shipped = main->GetComponent<Quillon::Library::GamePlayBase>()) w.DestroyImmediate(shipped);
                    main->AddComponent<flowtest::TestLevelController>();
                    return true;
                });
            a.GetWorld().AddSystem(&driver);
        };
        int code = app.Run();
        app.GetWorld().RemoveSystem(&driver);
        return code;
    }

    // The binary, run as a user runs it, from the test's folder.
    int RunBinary(const std::string& args, std::string* output = nullptr) {
        std::string cmd = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + (dir / "xdg").string() +
                          "' XDG_DATA_HOME='" + (dir / "data").string() + "' SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                          std::string(WIREBUILD_BINARY_DIR) + "/wirebuild' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        std::array<char, 4096> buf;
        size_t n;
        std::string out;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        int status = pclose(p);
        if (output) *output = out;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::shared_ptr<Texture> ReadPicture(const fs::path& p) {
        std::string bytes = ReadFile(p);
        if (bytes.empty()) return nullptr;
        return Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p.string());
    }
    // A pixel at a screen position (bottom-left origin).
    static Color At(const Texture& t, Vector2 p) { return t.GetPixel(int(p.x), t.Height() - 1 - int(p.y)); }
    static std::string Shot(const std::string& name) { return std::string(WIREBUILD_BINARY_DIR) + "/e2e_" + name + ".png"; }

    fs::path dir;
};

// ---------------------------------------------------------------- the binary

TEST_F(BootTest, TheBinaryBootsThroughTheThreeScenesToTheTitle) {
    ASSERT_TRUE(fs::exists(std::string(WIREBUILD_BINARY_DIR) + "/wirebuild"));
    std::string out;
    ASSERT_EQ(RunBinary("--headless --frames 90 --fixed-fps 30 --save-dir D --summary S --log L", &out), 0) << out;

    // The summary: 90 frames of 1/30 s, in the menu.
    nlohmann::json summary = nlohmann::json::parse(ReadFile(dir / "S"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << "no summary\n" << out;
    EXPECT_EQ(summary.value("frames", -1), 90);
    EXPECT_NEAR(summary.value("game_seconds", -1.0), 3.0, 1e-6);
    EXPECT_EQ(summary.value("state", ""), "MENU");

    // The log: the scenes, then the first two states, in this order, and the new game.
    const std::string log = ReadFile(dir / "L");
    size_t at = 0;
    for (const char* line : {"[Scene] SDK", "[QnIronsource] Init", "[Scene] Startup", "[Scene] Main_Project_1",
                             "[MainProcessManager] GAME_INIT", "[GamePlaySaveData] Create New Game",
                             "[MainProcessManager] MENU"}) {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    // The first save holds the seven keys of a new game: the progress and the settings.
    auto ints = runfiles::StoredProgress(dir / "D");
    for (const char* key : NEW_GAME_KEYS) EXPECT_TRUE(ints.count(key)) << key;
    EXPECT_EQ(ints["levelIndex"], 0);
    EXPECT_EQ(ints["displayLevel"], 1);
    EXPECT_EQ(ints["albumProgress"], 0);
    EXPECT_EQ(ints["language"], 0);
    EXPECT_EQ(ints["soundState"], 1);

    // The analytics journal: one JSON object per line, the session and the social SDK's start.
    std::ifstream journal(dir / "D" / "analytics.jsonl");
    ASSERT_TRUE(journal.good());
    std::vector<std::string> events;
    for (std::string line; std::getline(journal, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        events.push_back(j.value("event", ""));
    }
    for (const char* e : {"session_start", "sdk_initialized", "fb_mobile_activate_app"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}

TEST_F(BootTest, TheTitleIsDrawnInBothOrientations) {
    struct Case {
        const char* name;
        const char* args;
        int w, h;
    } cases[] = {{"title_portrait", "--window 720x1280", 720, 1280},
                 {"title_landscape", "--window 1280x720 --orientation landscape", 1280, 720}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        ASSERT_EQ(RunBinary(std::string("--headless --frames 60 --fixed-fps 30 --save-dir D ") + c.args +
                                " --screenshot '" + Shot(c.name) + "'",
                            &out),
                  0)
            << out;
        auto shot = ReadPicture(Shot(c.name));
        if (!shot) GTEST_SKIP() << "no picture was drawn (no OpenGL here?)\n" << out;
        ASSERT_EQ(shot->Width(), c.w);
        ASSERT_EQ(shot->Height(), c.h);
        // The start button's orange below the middle, on the vertical middle line.
        bool orange = false;
        for (int y = c.h / 20; y < c.h / 2 && !orange; y += 4) {
            Color p = At(*shot, {c.w / 2.0f - 20, float(y)});
            orange = p.r > 0.9f && p.g > 0.4f && p.g < 0.7f && p.b < 0.45f;
        }
        EXPECT_TRUE(orange);
        // White letters of the name in the upper third.
        int white = 0;
        for (int x = c.w / 4; x < c.w * 3 / 4; x += 2) {
            Color p = At(*shot, {float(x), c.h * 0.74f});
            white += p.r > 0.95f && p.g > 0.95f && p.b > 0.95f;
        }
        EXPECT_GT(white, 10);
    }
}

// ---------------------------------------------------------------- the game in this process

TEST_F(BootTest, SoundSwitchedOffInTheSettingsStaysOffAfterARestart) {
    const fs::path save = dir / "save";
    Rect card, offButton;
    {
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(3);
        d.Click(BUTTONS + "Btn_Setting");
        d.Then([&](World& w) {
            SceneObject* panel = w.Find(TITLE + "uiGameSetting");
            return panel && panel->ActiveInHierarchy();
        });
        d.Click(TITLE + "uiGameSetting/Card/btn_SoundOFF");
        d.WaitFrames(3);
        d.Then([&](World& w) {
            card = w.Find(TITLE + "uiGameSetting/Card")->GetComponent<RectTransform>()->WorldRect();
            offButton = w.Find(TITLE + "uiGameSetting/Card/btn_SoundOFF")->GetComponent<RectTransform>()->WorldRect();
            return true;
        });
        AppOptions o;
        o.screenshot = Shot("settings_portrait");
        ASSERT_EQ(RunInProcess(d, o), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        // The picture of the open panel: a cream card over the dimmed title.
        if (auto shot = ReadPicture(Shot("settings_portrait"))) {
            Color inCard = At(*shot, {card.x + 30, card.Center().y});
            EXPECT_GT(inCard.r, 0.9f);
            EXPECT_GT(inCard.g, 0.9f);
            Color beside = At(*shot, {card.x / 2, card.Center().y});
            EXPECT_LT(beside.b, 0.75f);
            Color face = At(*shot, {offButton.x + 12, offButton.Center().y});
            EXPECT_LT(face.r, 0.4f);  // the navy face of the button
        }
    }
    // Switching alone stores nothing: the setting is written when the panel closes.
    EXPECT_EQ(runfiles::StoredProgress(save)["soundState"], 1);
    {
        Driver d;
        d.WaitForState("MENU");
        d.Click(BUTTONS + "Btn_Setting");
        d.Click(TITLE + "uiGameSetting/Card/btn_SoundOFF");
        d.Click(TITLE + "uiGameSetting/Card/btn_Exit");
        d.Then([](World& w) { return w.Find(BUTTONS + "Btn_Start")->GetComponent<Button>()->IsEnabled(); });
        ASSERT_EQ(RunInProcess(d, {}), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    }
    auto ints = runfiles::StoredProgress(save);
    // The new game's seven keys are all there, and the sound is off.
    for (const char* key : NEW_GAME_KEYS) EXPECT_TRUE(ints.count(key)) << key;
    EXPECT_EQ(ints.size(), std::size(NEW_GAME_KEYS));
    EXPECT_EQ(ints["soundState"], 0);
    EXPECT_EQ(ints["levelIndex"], 0);
    EXPECT_EQ(ints["displayLevel"], 1);

    // A restart reads it: the game is silent and the panel shows "sound off" as the state in force.
    {
        bool silent = false, setting = false;
        Color offCaption, onCaption, selected, focus;
        Driver d;
        d.WaitForState("MENU");
        d.WaitFrames(2);
        d.Then([&](World&) {
            auto* audio = Quillon::Game::AudioManager::GetCurrentInstance();
            float db = 0;
            silent = audio && audio->audioMixer && audio->audioMixer->GetFloat("SoundVol", db) && db <= -59.9f;
            setting = Quillon::Library::GameSetting::Instance()->soundState == Quillon::Library::GameSetting::SoundState::OFF;
            return true;
        });
        d.Click(BUTTONS + "Btn_Setting");
        d.Then([&](World& w) {
            auto* panel = w.Find(TITLE + "uiGameSetting")->GetComponent<UIGameSetting>();
            offCaption = panel->btn_SoundOFF->GetTransform().Find("Text")->Owner().GetComponent<Text>()->color;
            onCaption = panel->btn_SoundON->GetTransform().Find("Text")->Owner().GetComponent<Text>()->color;
            selected = panel->textColorSelected;
            focus = panel->textColor;
            return true;
        });
        ASSERT_EQ(RunInProcess(d, {}), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        EXPECT_TRUE(setting);
        EXPECT_TRUE(silent);
        EXPECT_EQ(offCaption, selected);
        // On a desktop the panel opens with its first button focused for the keys.
        EXPECT_EQ(onCaption, focus);
    }
    // And the shipped binary, started on the same save, leaves it off.
    std::string out;
    ASSERT_EQ(RunBinary("--headless --frames 60 --fixed-fps 30 --save-dir '" + save.string() + "' --log L2", &out), 0) << out;
    EXPECT_EQ(ReadFile(dir / "L2").find("Create New Game"), std::string::npos);
    EXPECT_EQ(runfiles::StoredProgress(save)["soundState"], 0);
}

TEST_F(BootTest, TheLandscapeSettingsPanelIsAWideCardOpenedByAClick) {
    Rect card;
    bool portraitPanelStayedShut = false;
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);
    d.Click(BUTTONS + "Btn_Setting");
    d.Then([&](World& w) {
        SceneObject* panel = w.Find(TITLE + "uiGameSetting_LS");
        if (!panel || !panel->ActiveInHierarchy()) return false;
        portraitPanelStayedShut = !w.Find(TITLE + "uiGameSetting");
        card = w.Find(TITLE + "uiGameSetting_LS/Card")->GetComponent<RectTransform>()->WorldRect();
        return true;
    });
    d.WaitFrames(3);
    AppOptions o;
    o.windowWidth = 1280;
    o.windowHeight = 720;
    o.orientation = "landscape";
    o.screenshot = Shot("settings_landscape");
    ASSERT_EQ(RunInProcess(d, o), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_TRUE(portraitPanelStayedShut);
    // A wide card in the middle of the screen.
    EXPECT_GT(card.width, card.height);
    EXPECT_NEAR(card.Center().x, 640.0f, 1.0f);
    if (auto shot = ReadPicture(Shot("settings_landscape"))) {
        Color inCard = At(*shot, {card.x + 12, card.Center().y});
        EXPECT_GT(inCard.r, 0.9f);
        EXPECT_GT(inCard.g, 0.9f);
    }
}

TEST_F(BootTest, TheTitlesAdvertButtonShowsTheHouseInterstitialOverEverything) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        Rect card;
        bool shown = false;
        Driver d;
        d.WaitForState("MENU");
        d.Then([](World&) { return AdService::Current() && AdService::Current()->IsInterstitialReady(); });
        d.Click(TITLE + "uiGameTitle/Btn_AD");
        d.Then([&](World& w) {
            SceneObject* ad = w.Find("AdCanvas/HouseAdOverlay/Interstitial");
            shown = ad && ad->ActiveInHierarchy() && AdService::Current()->InterstitialOnScreen();
            if (!shown) return false;
            card = w.Find("AdCanvas/HouseAdOverlay/Interstitial/Card")->GetComponent<RectTransform>()->WorldRect();
            return true;
        });
        d.WaitFrames(15);
        AppOptions o;
        if (landscape) {
            o.windowWidth = 1280;
            o.windowHeight = 720;
            o.orientation = "landscape";
        }
        const std::string name = landscape ? "interstitial_landscape" : "interstitial_portrait";
        o.screenshot = Shot(name);
        ASSERT_EQ(RunInProcess(d, o), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        EXPECT_TRUE(shown);
        if (auto shot = ReadPicture(Shot(name))) {
            // Dark all around the card, the card's cream inside it.
            Color outside = At(*shot, {card.x / 2, card.Center().y});
            EXPECT_LT(outside.r + outside.g + outside.b, 0.9f);
            Color inCard = At(*shot, {card.x + 20, card.y + card.height * 0.3f});
            EXPECT_GT(inCard.r, 0.9f);
        }
    }
}

TEST_F(BootTest, TheBannerStripIsDrawnAlongTheBottomEdge) {
    Rect strip;
    Driver d;
    d.WaitForState("MENU");
    // The first request loads the banner (which the bridge keeps hidden once loaded, as on a
    // phone); the next one, as the next level load makes it, shows it.
    auto openBanner = [](World&) {
        Quillon::Game::EventManager::Notify(Quillon::Game::QnEventType::ADS_OPEN_BANNER_AD);
        return true;
    };
    d.Then(openBanner);
    d.Then([](World&) { return Quillon::Library::QnIronsource::Instance()->bannerAd.loaded; });
    d.Then(openBanner);
    d.Then([&](World& w) {
        SceneObject* banner = w.Find("AdCanvas/HouseAdOverlay/Banner");
        if (!banner || !banner->ActiveInHierarchy()) return false;
        strip = banner->GetComponent<RectTransform>()->WorldRect();
        return true;
    });
    d.WaitFrames(3);
    AppOptions o;
    o.screenshot = Shot("banner_portrait");
    ASSERT_EQ(RunInProcess(d, o), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_NEAR(strip.y, 0.0f, 0.5f);
    EXPECT_NEAR(strip.width, 720.0f, 0.5f);
    if (auto shot = ReadPicture(Shot("banner_portrait"))) {
        Color inStrip = At(*shot, {8, strip.height / 2});
        EXPECT_LT(inStrip.r, 0.25f);  // the strip's navy over the green hills
        EXPECT_LT(inStrip.g, 0.3f);
    }
}

TEST_F(BootTest, WithAStandInLevelController_PlayOnTheTitleShowsTheLoadingScreenUntilTapToStart) {
    std::vector<std::string> states;
    bool loadingDuringLoad = false;
    Driver d;
    d.WaitForState("MENU");
    d.Click(BUTTONS + "Btn_Start");
    d.Then([&](World&) {
        auto* m = Quillon::Library::MainProcessManager::Current();
        const std::string now = m ? m->CurrentStateName() : "";
        if (states.empty() || states.back() != now) states.push_back(now);
        if (now == "LOAD") {
            // The loading screen's object is named after its screen name, "Common/UILoading".
            auto* ui = Quillon::Library::UIManager::Instance();
            const char* name = Quillon::Library::UIManager::LOADING_UI;
            loadingDuringLoad = loadingDuringLoad || (ui->HasUI(name) && ui->LoadUI(name, true)->Owner().ActiveInHierarchy());
        }
        return now == "TAP_TO_START";
    });
    d.WaitFrames(2);
    ScopedLogCapture log;
    ASSERT_EQ(RunInProcess(d, {}, true), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_EQ(states, (std::vector<std::string>{"MENU", "LOAD", "TAP_TO_START"}));
    EXPECT_TRUE(loadingDuringLoad);
    // The log tells the states in the order they came, with nothing going wrong on the way.
    std::vector<std::string> entered;
    for (auto& e : log->Entries()) {
        if (e.message.rfind("[MainProcessManager] ", 0) == 0) entered.push_back(e.message.substr(21));
        EXPECT_NE(e.level, LogLevel::Error) << e.message;
    }
    EXPECT_EQ(entered, (std::vector<std::string>{"GAME_INIT", "MENU", "LOAD", "TAP_TO_START"}));
}

}  // namespace
