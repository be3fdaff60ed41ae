// The checkpoint on the failure screen, on the shipped main scene and first level, built through the
// developer switch and timed in frames: a fall with less than half the level built offers RETRY and
// HOME only; after half, CONTINUE as well, focused first, which brings the builder back at the start
// with every built block kept, once per attempt; RETRY starts a new attempt from nothing, where
// CONTINUE is offered again and the level is cleared after it. In portrait and landscape, with a
// picture of the failure screen offering CONTINUE in each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/flow/MainProcessManager.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";
const std::vector<std::string> RETRY = {"UICanvas/UIGameOver/UI_Mobile/RetryButton", "UICanvas/UIGameOver/UI_NS/RetryButton"};
const std::vector<std::string> CONTINUE = {"UICanvas/UIGameOver/UI_Mobile/ContinueButton",
                                           "UICanvas/UIGameOver/UI_NS/ContinueButton"};

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

SceneObject* FirstShown(World& w, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        SceneObject* o = w.Find(path);
        auto* b = o ? o->GetComponent<Button>() : nullptr;
        if (b && o->ActiveInHierarchy() && b->IsActiveAndEnabled()) return o;
    }
    return nullptr;
}

void ClickShown(Driver& d, std::vector<std::string> paths) {
    d.Then([paths](World& w) {
        SceneObject* o = FirstShown(w, paths);
        if (!o) return false;
        Input::Current()->SimulatePointerDown(o->GetComponent<RectTransform>()->WorldRect().Center());
        return true;
    });
    d.Then([](World&) {
        Input::Current()->SimulatePointerUp();
        return true;
    });
    d.WaitFrames(2);
}

Level* CurrentLevel() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    return gp ? gp->level : nullptr;
}

std::string Selected() {
    EventSystem* es = EventSystem::Current();
    SceneObject* o = es ? es->CurrentSelectedGameObject() : nullptr;
    return o ? o->Name() : "";
}

// What one failure screen offered, and what the level held when it was left.
struct Fall {
    int built = 0, total = 0;
    bool continueShown = false;
    std::string focused;
};

struct Orientation {
    const char* name;
    int w, h;
    const char* orientation;
};

class ContinueTest : public ::testing::TestWithParam<Orientation> {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    ContinueTest() {
        dir = fs::temp_directory_path() / ("wb-continue-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~ContinueTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Plays on until `enough(built, total)` holds, then the builder falls; the failure screen's offer is
// written into `fall` (and, when `shot` is named, drawn into the build folder).
void FallWhen(Driver& d, std::function<bool(int, int)> enough, Fall* fall, std::string shot = {}) {
    d.WaitForState("START_GAME");
    d.Then([enough](World&) {
        Level* l = CurrentLevel();
        return l && enough(l->currentBlocks, l->totalBlocks);
    });
    d.Then([fall](World&) {
        Level* l = CurrentLevel();
        fall->built = l->currentBlocks;
        fall->total = l->totalBlocks;
        GameTriggerManager::Instance()->On_DIE(nullptr);
        return true;
    });
    d.WaitForState("GAME_OVER");
    d.Then([](World&) { return Shown("UIGameOver"); });
    d.WaitFrames(3);  // laid out, and the focus placed
    d.Then([fall, shot](World& w) {
        fall->continueShown = FirstShown(w, CONTINUE) != nullptr;
        fall->focused = Selected();
        if (!shot.empty())
            if (Renderer* r = Renderer::Current()) r->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + "/" + shot);
        return true;
    });
    d.WaitFrames(45);  // the buttons' guard
    // What stands as the screen is left (the blocks touched just before the fall count in late).
    d.Then([fall](World&) {
        fall->built = CurrentLevel()->currentBlocks;
        return true;
    });
}

TEST_P(ContinueTest, AfterHalfTheLevelContinueKeepsTheBlocksOncePerAttemptAndRetryStartsOver) {
    using namespace Quillon::Library;
    const Orientation& o = GetParam();
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;

    Fall early, half, again, second;
    int builtAfterContinue = -1, builtAfterRetry = -1;
    float startDistance = -1.0f;
    size_t frozenAfterContinue = 99;
    bool cleared = false;

    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    // Attempt 1: a fall with a few blocks built, well short of half.
    FallWhen(d, [](int built, int) { return built >= 3; }, &early);
    ClickShown(d, RETRY);
    d.WaitForState("TAP_TO_START");
    d.Then([&](World&) {
        if (Level* l = CurrentLevel()) builtAfterRetry = l->currentBlocks;
        return true;
    });
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    // Attempt 2: past half, CONTINUE; the next fall offers RETRY only.
    FallWhen(d, [](int built, int total) { return total > 0 && built * 2 >= total + 2; }, &half,
             std::string("e2e_continue_") + o.name + ".png");
    ClickShown(d, CONTINUE);
    d.WaitForState("START_GAME");
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        builtAfterContinue = gp->level->currentBlocks;
        startDistance = Vector3::Distance(gp->playerController->GetTransform().Position(), gp->level->GetStartPositon());
        frozenAfterContinue = gp->FrozenHazards().size();
        return true;
    });
    FallWhen(d, [&half](int built, int) { return built >= half.built + 2; }, &again);
    ClickShown(d, RETRY);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    // Attempt 3: a new attempt offers CONTINUE again, and the level is cleared after it.
    FallWhen(d, [](int built, int total) { return total > 0 && built * 2 >= total; }, &second);
    ClickShown(d, CONTINUE);
    d.Then([&](World&) {
        auto* m = MainProcessManager::Current();
        cleared = m && m->CurrentStateName() == "GAME_CLEAR";
        return cleared;
    });

    AppOptions opts;
    opts.headless = true;
    opts.fixedFps = 30;
    opts.devBuild = true;
    opts.frames = 30 * 60 * 10;
    opts.windowWidth = o.w;
    opts.windowHeight = o.h;
    opts.orientation = o.orientation;
    opts.saveDir = (dir / "save").string();
    opts.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    ScopedLogCapture log;
    Application app;
    app.Configure(opts);
    Wirebuild::InstallGame(app);
    auto boot = app.onStart;
    app.onStart = [boot, &d](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&d);
    };
    const int code = app.Run();
    app.GetWorld().RemoveSystem(&d);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    for (auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;

    ASSERT_GT(early.total, 0);
    EXPECT_LT(early.built * 2, early.total);
    EXPECT_FALSE(early.continueShown) << "CONTINUE offered with " << early.built << " of " << early.total << " built";
    EXPECT_EQ(early.focused, "RetryButton");
    EXPECT_EQ(builtAfterRetry, 0) << "RETRY keeps blocks";

    EXPECT_TRUE(half.continueShown) << "no CONTINUE with " << half.built << " of " << half.total << " built";
    EXPECT_EQ(half.focused, "ContinueButton");
    // Kept, every one (back at the start the builder may build a few more where it lands).
    EXPECT_GE(builtAfterContinue, half.built) << "the built blocks were not kept";
    EXPECT_GE(startDistance, 0.0f);
    EXPECT_LT(startDistance, 1.0f) << "the builder did not come back at the start";
    EXPECT_EQ(frozenAfterContinue, 0u) << "hazards stayed frozen after CONTINUE";

    EXPECT_FALSE(again.continueShown) << "CONTINUE offered twice in one attempt";
    EXPECT_EQ(again.focused, "RetryButton");

    EXPECT_TRUE(second.continueShown) << "a new attempt after RETRY offers no CONTINUE";
    EXPECT_TRUE(cleared);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ContinueTest,
                         ::testing::Values(Orientation{"portrait", 540, 960, "portrait"},
                                           Orientation{"landscape", 960, 540, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
