// A death by each moving hazard of the shipped levels, in portrait and landscape: the builder is
// put in the hazard's way, it dies, and the failure picture is drawn. Every moving deadly object
// stands still from the moment of the death to the failure screen, the hint pointer is down at
// once, and the fallen builder shows in the picture in its own colours, on none of the screen's
// card and buttons. The failure pictures go into the build folder (e2e_death_*.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/GameTriggerManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/library/TransformAnimation.h"
#include "game/ui/UIManager.h"
#include "support/GameDriver.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";
const std::vector<std::string> RETRY = {"UICanvas/UIGameOver/UI_Mobile/RetryButton", "UICanvas/UIGameOver/UI_NS/RetryButton"};

// The shipped levels with moving deadly objects, by stage, and how many each has.
const std::map<int, int> MOVING_HAZARDS = {{2, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2},
                                           {9, 2}, {10, 2}, {11, 3}, {12, 4}, {13, 1}};

// The level's deadly objects that move (a mover on them or on a piece they ride), by name.
std::vector<SceneObject*> MovingHazards() {
    std::vector<SceneObject*> found;
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp || !gp->levelGo) return found;
    for (GameTrigger* t : gp->levelGo->GetComponentsInChildren<GameTrigger>(false)) {
        if (t->triggerType != GameTriggerManager::TriggerType::DIE) continue;
        bool moves = false;
        for (Transform* at = &t->GetTransform(); at && &at->Owner() != gp->levelGo; at = at->Parent())
            for (auto* m : at->Owner().GetComponents<Quillon::Library::TransformAnimation>()) moves = moves || m->IsEnabled();
        if (moves) found.push_back(&t->Owner());
    }
    std::sort(found.begin(), found.end(), [](SceneObject* a, SceneObject* b) { return a->Name() < b->Name(); });
    return found;
}

std::vector<Vector3> Places(const std::vector<SceneObject*>& objects) {
    std::vector<Vector3> at;
    for (SceneObject* o : objects) at.push_back(o->GetTransform().Position());
    for (SceneObject* o : objects) at.push_back(o->GetTransform().Rotation() * Vector3::Forward());
    return at;
}

// Presses the first of the buttons that is shown and clickable.
void ClickShown(Driver& d, std::vector<std::string> paths) {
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
}

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

// What the failure picture shows of the builder around where it lies: pixels of its vest's orange
// or helmet's yellow, and of its trousers' blue (the screen's dim darkens them, the hues stay).
struct BuilderPixels {
    int warm = 0, blue = 0;
    bool onTheCard = false;  // its body lies under the card or a button
};
BuilderPixels LookAtTheFallen(World& w) {
    BuilderPixels seen;
    GamePlay* gp = GamePlay::GetCurrentInstance();
    Camera* cam = Camera::Main();
    Renderer* r = Renderer::Current();
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    if (!gp || !gp->playerController || !cam || !r || !r->ReadPixels(px, width, height)) return seen;
    const Vector3 v = cam->WorldToViewportPoint(gp->playerController->GetTransform().Position() + Vector3{0, 0.3f, 0});
    if (v.z <= 0) return seen;
    const Vector2 at{v.x * width, v.y * height};
    for (const char* layout : {"UICanvas/UIGameOver/UI_Mobile", "UICanvas/UIGameOver/UI_NS"}) {
        SceneObject* l = w.Find(layout);
        if (!l || !l->ActiveInHierarchy()) continue;
        for (const char* part : {"Card", "RetryButton", "HomeButton"}) {
            Transform* t = l->GetTransform().Find(part);
            if (auto* rt = t ? t->Owner().GetComponent<RectTransform>() : nullptr; rt && rt->WorldRect().Contains(at))
                seen.onTheCard = true;
        }
    }
    const int reach = std::max(8, std::min(width, height) / 12);
    for (int y = int(at.y) - reach; y <= int(at.y) + reach; ++y)
        for (int x = int(at.x) - reach; x <= int(at.x) + reach; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const uint8_t* p = &px[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];  // top row first
            const float R = p[0] / 255.0f, G = p[1] / 255.0f, B = p[2] / 255.0f;
            const float hi = std::max({R, G, B}), lo = std::min({R, G, B});
            if (hi < 0.15f || hi - lo < 0.25f * hi) continue;  // dark or grey
            // Orange to yellow: red highest, blue lowest, green between a third and nine tenths of red.
            if (R == hi && B == lo && G > 0.33f * R && G < 0.9f * R) ++seen.warm;
            // The trousers' blue: blue highest, well over red.
            if (B == hi && B > R * 1.6f && G < B * 0.8f) ++seen.blue;
        }
    return seen;
}

struct Orientation {
    const char* name;
    int w, h;
    const char* orientation;
};

struct Death {
    int stage = 0;
    std::string hazard;
    bool died = false, hintUp = false, hintDown = false, frozen = false, shot = false;
    BuilderPixels fallen;
};

class HazardDeaths : public ::testing::TestWithParam<Orientation> {
protected:
    HazardDeaths() {
        dir = fs::temp_directory_path() / ("wb-hazards-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir / "xdg");
        fs::permissions(dir / "xdg", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~HazardDeaths() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_P(HazardDeaths, EachMovingHazardStopsAtTheKillAndTheFallenBuilderShowsOnTheFailureScreen) {
    using namespace Quillon::Library;
    const Orientation& o = GetParam();
    GamePlaySaveData::ResetForTests();
    PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    GameSetting::Instance()->language = Language::English;
    GameSetting::Instance()->soundState = GameSetting::SoundState::ON;

    std::vector<Death> deaths;
    for (auto [stage, count] : MOVING_HAZARDS)
        for (int k = 0; k < count; ++k) deaths.push_back(Death{.stage = stage, .hazard = {}});
    std::map<int, int> foundPerStage;

    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);
    for (size_t i = 0; i < deaths.size(); ++i) {
        Death* death = &deaths[i];
        // Which of its stage's moving hazards (by name) this death is by.
        const int k = int(std::count_if(deaths.begin(), deaths.begin() + long(i), [&](const Death& x) { return x.stage == death->stage; }));
        // The stage to play: chosen on the title for the first, before the retry for the others.
        d.Then([death](World&) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            if (!gp) return false;
            gp->levelIndex = death->stage - 1;
            gp->displayLevel = death->stage;
            return true;
        });
        if (i == 0) d.Click(TITLE_START);
        else ClickShown(d, RETRY);
        d.WaitForState("TAP_TO_START");
        d.WaitFrames(3);
        d.Click(TAP_AREA);
        d.WaitForState("START_GAME");
        d.WaitFrames(10);
        auto frozenAt = std::make_shared<std::vector<Vector3>>();
        auto waited = std::make_shared<int>(0);
        // The hint comes due, so it is up when the hazard strikes.
        d.Then([](World&) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            gp->weatherVaneTime = gp->weatherVaneTipTime;
            return true;
        });
        d.WaitFrames(2);
        d.Then([death](World&) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            death->hintUp = gp->weatherVaneGo && gp->weatherVaneGo->ActiveSelf();
            return true;
        });
        // Into the way of hazard k: the builder stands where its middle is on the ground.
        d.Then([death, k, &foundPerStage](World&) {
            std::vector<SceneObject*> hazards = MovingHazards();
            foundPerStage[death->stage] = int(hazards.size());
            if (k >= int(hazards.size())) return true;
            SceneObject* h = hazards[size_t(k)];
            death->hazard = h->Name();
            GamePlay* gp = GamePlay::GetCurrentInstance();
            Vector3 p = h->GetTransform().Position();
            p.y = gp->playerController->GetTransform().Position().y;
            gp->playerController->SetPosition(p);
            return true;
        });
        d.Then([death, frozenAt, waited](World&) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            if (gp->playerController->IsDead()) {
                death->died = true;
                death->hintDown = !(gp->weatherVaneGo && gp->weatherVaneGo->ActiveSelf());
                return true;
            }
            return ++*waited > 150;
        });
        // Every deadly object of the level, as it stands right after the kill.
        d.WaitFrames(1);
        d.Then([frozenAt](World&) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            std::vector<SceneObject*> all;
            for (GameTrigger* t : gp->levelGo->GetComponentsInChildren<GameTrigger>(false)) all.push_back(&t->Owner());
            *frozenAt = Places(all);
            return true;
        });
        d.Then([](World&) { return Shown("UIGameOver"); });
        d.WaitFrames(15);
        d.Then([death, frozenAt, o](World& w) {
            GamePlay* gp = GamePlay::GetCurrentInstance();
            std::vector<SceneObject*> all;
            for (GameTrigger* t : gp->levelGo->GetComponentsInChildren<GameTrigger>(false)) all.push_back(&t->Owner());
            const std::vector<Vector3> now = Places(all);
            death->frozen = now.size() == frozenAt->size();
            for (size_t j = 0; death->frozen && j < now.size(); ++j) death->frozen = Vector3::Distance(now[j], (*frozenAt)[j]) < 1e-4f;
            death->fallen = LookAtTheFallen(w);
            char name[96];
            std::snprintf(name, sizeof name, "/e2e_death_%s_%03d_%s.png", o.name, death->stage, death->hazard.c_str());
            Renderer* r = Renderer::Current();
            death->shot = r && r->SaveScreenshot(std::string(WIREBUILD_BINARY_DIR) + name);
            return true;
        });
    }

    AppOptions opts;
    opts.headless = true;
    opts.fixedFps = 30;
    opts.frames = 30 * 60 * 10;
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
    const int code = app.Run();
    app.GetWorld().RemoveSystem(&d);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;

    for (auto [stage, count] : MOVING_HAZARDS) EXPECT_EQ(foundPerStage[stage], count) << "moving hazards of stage " << stage;
    for (const Death& death : deaths) {
        SCOPED_TRACE("stage " + std::to_string(death.stage) + " " + death.hazard);
        EXPECT_TRUE(death.died) << "the hazard did not kill the builder standing in its way";
        EXPECT_TRUE(death.hintDown) << "the hint pointer stayed up at the death";
        EXPECT_TRUE(death.hintUp) << "the hint pointer was not up before the hazard struck";
        EXPECT_TRUE(death.frozen) << "a deadly object moved on after the kill";
        EXPECT_FALSE(death.fallen.onTheCard) << "the fallen builder lies under the failure screen's card or buttons";
        if (!death.shot) continue;  // nothing drawn (no OpenGL here)
        EXPECT_GE(death.fallen.warm, 6) << "no vest or helmet where the builder lies";
        EXPECT_GE(death.fallen.blue, 3) << "no trousers where the builder lies";
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, HazardDeaths,
                         ::testing::Values(Orientation{"portrait", 360, 640, "portrait"},
                                           Orientation{"landscape", 640, 360, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
