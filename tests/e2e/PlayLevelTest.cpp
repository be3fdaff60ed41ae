// A level played through on the shipped main scene, with its own level controller and the shipped
// level archives: PLAY on the title, the loading screen, the level in wireframe behind the
// tap-to-start screen, every block built through the developer switch (the blocks' own building
// request), the clear with the camera's end flight and the clear screen, NEXT loading the next level,
// and the progress in the save folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Geometry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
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
const std::string NEXT_BUTTON = "UICanvas/UIGameClear/UI_Mobile/NextButton";

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, screen.rfind("Common/", 0) == 0)->Owner().ActiveInHierarchy();
}

class PlayLevelTest : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    PlayLevelTest() {
        dir = runfiles::HeadlessFolder("wb-play");
    }
    ~PlayLevelTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    int RunInProcess(Driver& driver, AppOptions o) {
        using namespace Quillon::Library;
        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
        o.headless = true;
        o.fixedFps = 30;
        if (o.frames < 0) o.frames = 3000;
        if (o.saveDir.empty()) o.saveDir = (dir / "save").string();
        if (o.dataRoot.empty()) o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        auto boot = app.onStart;
        app.onStart = [boot, &driver](Application& a) {
            boot(a);
            a.GetWorld().AddSystem(&driver);
        };
        int code = app.Run();
        app.GetWorld().RemoveSystem(&driver);
        return code;
    }

    int RunBinary(const std::string& args, std::string* output) {
        std::string cmd = "cd '" + dir.string() + "' && XDG_RUNTIME_DIR='" + (dir / "xdg").string() + "' XDG_DATA_HOME='" +
                          (dir / "data").string() + "' SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                          std::string(WIREBUILD_BINARY_DIR) + "/wirebuild' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output->append(buf.data(), n);
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

// What the level looked like at one moment of the run.
struct LevelLook {
    int total = 0, current = 0, registered = 0;
    int wireframe = 0;        // instances in the wireframe group
    int ownRenderersOn = 0;   // registered blocks drawing themselves
    std::string name;
    // The ground the model covers (its blocks' bottom corners) and the builder are in the picture.
    bool footprintInView = false;
};

LevelLook Look() {
    LevelLook l;
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp || !gp->level) return l;
    Level* level = gp->level;
    l.total = level->totalBlocks;
    l.current = level->currentBlocks;
    l.registered = static_cast<int>(level->mapBlocks().size());
    l.name = gp->levelGo ? gp->levelGo->Name() : "";
    for (auto* mesh : level->gpuInstance->MeshGroups())
        if (auto* g = mesh->FindMaterialGroup(gp->materialWireframeID)) l.wireframe += static_cast<int>(g->mapData.size());
    for (auto& [key, data] : level->mapBlocks())
        if (auto* r = data->blockObject->meshRenderer(); r && r->IsEnabled()) ++l.ownRenderersOn;
    auto* cam = gp->cameraRotationAround ? gp->cameraRotationAround->Owner().GetComponent<Camera>() : nullptr;
    Bounds model;
    if (cam && gp->playerController && level->ModelBounds(model)) {
        const Vector3 lo = model.Min(), hi = model.Max();
        std::vector<Vector3> seen{gp->playerController->GetTransform().Position()};
        for (int i = 0; i < 4; ++i) seen.push_back({(i & 1) ? hi.x : lo.x, lo.y, (i & 2) ? hi.z : lo.z});
        l.footprintInView = true;
        for (const Vector3& p : seen) {
            const Vector3 v = cam->WorldToViewportPoint(p);
            l.footprintInView = l.footprintInView && v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
        }
    }
    return l;
}

TEST_F(PlayLevelTest, TheShippedSceneLoadsBuildsClearsAndMovesOnToTheNextLevel) {
    std::vector<std::string> states;
    bool loadingShown = false, clearScreenShown = false, endCutDoneBeforeScreen = false, fireworksOnWithScreen = false;
    LevelLook atTap, atClear, atNext;
    int rocketsSeen = 0;
    Driver d;
    auto record = [&] {
        auto* m = Quillon::Library::MainProcessManager::Current();
        const std::string now = m ? m->CurrentStateName() : "";
        if (!now.empty() && (states.empty() || states.back() != now)) states.push_back(now);
        if (now == "LOAD" && Shown(Quillon::Library::UIManager::LOADING_UI)) loadingShown = true;
        return now;
    };
    d.WaitForState("MENU");
    d.Click(TITLE_START);
    d.Then([&](World&) { return record() == "TAP_TO_START"; });
    d.WaitFrames(2);
    d.Then([&](World&) {
        atTap = Look();
        return true;
    });
    d.Click(TAP_AREA);
    d.Then([&](World&) {
        record();
        GamePlay* gp = GamePlay::GetCurrentInstance();
        if (gp && gp->level && gp->level->currentBlocks == gp->level->totalBlocks && gp->level->totalBlocks > 0 &&
            atClear.total == 0)
            atClear = Look();
        return Shown("UIGameClear");
    });
    d.Then([&](World&) {
        record();
        GamePlay* gp = GamePlay::GetCurrentInstance();
        clearScreenShown = true;
        endCutDoneBeforeScreen = gp && gp->EndCutFinished();
        fireworksOnWithScreen = gp && gp->firework && gp->firework->IsEnabled();
        return true;
    });
    d.WaitFrames(45);  // the guard of the clear screen's buttons, and some rockets
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        rocketsSeen = gp && gp->firework ? gp->firework->launched : 0;
        return true;
    });
    d.Click(NEXT_BUTTON);
    d.Then([&](World&) { return record() == "TAP_TO_START"; });
    d.WaitFrames(2);
    d.Then([&](World&) {
        atNext = Look();
        return true;
    });

    ScopedLogCapture log;
    AppOptions options;
    options.devBuild = true;  // the developer switch, as --dev-build sets it
    ASSERT_EQ(RunInProcess(d, options), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next << "; states so far: " << states.size();
    for (auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;

    EXPECT_EQ(states, (std::vector<std::string>{"MENU", "LOAD", "TAP_TO_START", "START_GAME", "GAME_CLEAR", "LOAD",
                                                "TAP_TO_START"}));
    EXPECT_TRUE(loadingShown);

    // Behind the tap-to-start screen: the first level, every visible block in wireframe, hidden ones
    // (revealed later by the dynamic piece) counted but not registered.
    EXPECT_GT(atTap.total, 20);
    EXPECT_EQ(atTap.current, 0);
    EXPECT_GT(atTap.registered, 0);
    EXPECT_LT(atTap.registered, atTap.total);
    EXPECT_EQ(atTap.wireframe, atTap.registered);
    EXPECT_EQ(atTap.ownRenderersOn, 0);
    // The narrow portrait picture shows the whole ground of the model and the builder before it.
    EXPECT_TRUE(atTap.footprintInView);
    EXPECT_TRUE(atNext.footprintInView);

    // At the clear every block is built, none left in wireframe.
    EXPECT_EQ(atClear.current, atTap.total);
    EXPECT_EQ(atClear.registered, atTap.total);
    EXPECT_EQ(atClear.wireframe, 0);

    // The clear screen came after the camera's end flight, with the fireworks.
    EXPECT_TRUE(clearScreenShown);
    EXPECT_TRUE(endCutDoneBeforeScreen);
    EXPECT_TRUE(fireworksOnWithScreen);
    EXPECT_GT(rocketsSeen, 0);

    // NEXT: a different level, unbuilt, and the fireworks off again.
    EXPECT_GT(atNext.total, 0);
    EXPECT_EQ(atNext.current, 0);
    EXPECT_NE(atNext.name, "");
    EXPECT_NE(atNext.name, atTap.name);
    EXPECT_EQ(GamePlay::levelsCleared, 1);
    EXPECT_EQ(GamePlay::totalBlocksBuilt, atTap.total);

    // The progress was saved on the way: the second level is next.
    auto ints = runfiles::StoredProgress(dir / "save");
    EXPECT_EQ(ints["levelIndex"], 1);
    EXPECT_EQ(ints["displayLevel"], 2);
}

}  // namespace
