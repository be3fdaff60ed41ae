// What the tests that play the trial level share: a data root of the shipped assets whose only
// stage is the trial level (written by tools/levels/make_levels.py into tests/e2e/data), and the
// steps of a driver script a person's hand would take on it.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/flow/MainProcessManager.h"
#include "support/GameDriver.h"

namespace trial {

using namespace engine;
using e2etest::Driver;

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";
const std::vector<std::string> RETRY = {"UICanvas/UIGameOver/UI_Mobile/RetryButton", "UICanvas/UIGameOver/UI_NS/RetryButton"};

// The shipped assets with one stage, the trial level on a small stage, under `root`.
inline void MakeDataRoot(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(WIREBUILD_SOURCE_DIR) / "assets";
    fs::create_directories(root);
    fs::copy(shipped / "Resources", root / "Resources", fs::copy_options::recursive);
    fs::copy(shipped / "data", root / "data", fs::copy_options::recursive);
    fs::remove_all(root / "data" / "Standalone");
    fs::create_directories(root / "data" / "Standalone" / "Level");
    fs::copy_file(fs::path(WIREBUILD_SOURCE_DIR) / "tests/e2e/data/Standalone/Level/level_001.ab",
                  root / "data" / "Standalone" / "Level" / "level_001.ab");
    std::ofstream(root / "Resources" / "Static" / "StageInfoList.json")
        << R"({"data": [{"ID": 0, "LevelPrefabID": 1, "Size": "S", "ColorGroupID": 0, "ColorGroupID1": 4,)"
           R"( "ColorGroupID2": 6, "ColorGroupID3": 1}]})";
}

// The game run in this process as main() runs it, headless at 30 frames a second over the data
// root, with the driver's script; a fresh save (in `saveDir`) and English. Returns the exit code.
inline int RunInProcess(Driver& driver, AppOptions o, const std::filesystem::path& root,
                        const std::filesystem::path& saveDir) {
    using namespace Quillon::Library;
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
    o.headless = true;
    o.fixedFps = 30;
    if (o.frames < 0) o.frames = 2400;
    o.saveDir = saveDir.string();
    o.dataRoot = root.string();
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

inline std::string StateNow() {
    auto* m = Quillon::Library::MainProcessManager::Current();
    return m ? m->CurrentStateName() : "";
}

// Clicks the first of the buttons that is shown.
inline void ClickShown(Driver& d, std::vector<std::string> paths) {
    d.Then([paths](World& w) {
        for (const std::string& path : paths) {
            SceneObject* o = w.Find(path);
            auto* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b || !o->ActiveInHierarchy() || !b->IsActiveAndEnabled()) continue;
            Input::Current()->SimulatePointerDown(o->GetComponent<RectTransform>()->WorldRect().Center());
            return true;
        }
        return false;
    });
    d.Then([](World&) {
        Input::Current()->SimulatePointerUp();
        return true;
    });
    d.WaitFrames(2);
}

// A drag from the middle of the screen `pixels` up (negative: down) over ten frames, then held
// still until `until` holds; then the finger is lifted.
inline void DragAndHold(Driver& d, float pixels, std::function<bool()> until, int maxFrames, bool* timedOut) {
    auto frame = std::make_shared<int>(0);
    d.Then([frame, pixels, until, maxFrames, timedOut](World&) {
        Input* in = Input::Current();
        const Vector2 start{360, 640};
        if (*frame == 0) in->SimulatePointerDown(start);
        else if (*frame <= 10) in->SimulatePointerMove({start.x, start.y + pixels * *frame / 10});
        ++*frame;
        if (*frame > 10 && until()) return true;
        if (*frame > maxFrames) {
            *timedOut = true;
            return true;
        }
        return false;
    });
    d.Then([](World&) {
        Input::Current()->SimulatePointerUp();
        return true;
    });
}

}  // namespace trial
