// Steering and the play camera on the shipped levels, headless at a fixed 30 frames per second:
// a steering key held for 10 s walks the builder one way on the screen however the camera turns
// meanwhile (from the start across the model and out the far side, where the camera used to swing
// round), the builder reads at 48 px or more, and on the widest model in portrait the nearest
// unbuilt block stays in the picture while the bot plays. With WIREBUILD_STEER_SHOTS=1 the held-key
// runs draw, and leave pictures of the play in the build folder
// (e2e_steer_<orientation>_<stage>_<start|second>.png); otherwise nothing is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Geometry.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/GameSetup.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "support/GameDriver.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";
constexpr int BRIDGE = 11;  // the widest model (29 cells across)
constexpr int PAGODA = 12;  // the tallest and largest
constexpr int WINDMILL = 5; // sails that turn

// The builder's walk as the screen shows it: along the camera's right and forward, flattened.
Vector2 OnScreen(const Transform& camera, Vector3 world) {
    Vector3 right = camera.Right(), fwd = camera.Forward();
    right.y = fwd.y = 0;
    return {Vector3::Dot(world, right.Normalized()), Vector3::Dot(world, fwd.Normalized())};
}

GamePlay* Play() { return GamePlay::GetCurrentInstance(); }

bool Alive() {
    GamePlay* gp = Play();
    return gp && gp->isPlaying() && gp->playerController && !gp->playerController->IsDead();
}

class SteeringTest : public ::testing::Test {
protected:
    SteeringTest() {
        dir = runfiles::HeadlessFolder("wb-steer");
    }
    ~SteeringTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts `stage` from the title (as progress up to it would) and waits until play has begun
    // and the camera has come in from the whole-model view to the builder. With `press` false the
    // bot presses the buttons.
    static void StartStage(Driver& d, int stage, bool press = true, std::function<void()> atTapToStart = nullptr) {
        d.WaitForState("MENU");
        d.WaitFrames(3);
        d.Then([stage](World&) {
            GamePlay* gp = Play();
            if (!gp) return false;
            gp->levelIndex = stage - 1;
            gp->displayLevel = stage;
            return true;
        });
        if (press) {
            d.Click(TITLE_START);
            d.WaitForState("TAP_TO_START");
            d.WaitFrames(3);
            if (atTapToStart)
                d.Then([atTapToStart](World&) {
                    atTapToStart();
                    return true;
                });
            d.Click(TAP_AREA);
        }
        d.WaitForState("START_GAME");
        d.WaitFrames(30);
    }

    int Run(Driver& d, int w, int h, bool render, std::unique_ptr<AutoPlayer> bot = nullptr) {
        using namespace Quillon::Library;
        GamePlaySaveData::ResetForTests();
        PlayerPrefsForJsonData::PlayerPrefsData = {};
        Quillon::Game::EventManager::Clear();
        GameSetting::Instance()->language = Language::English;
        GameSetting::Instance()->soundState = GameSetting::SoundState::ON;
        AppOptions o;
        o.headless = true;
        o.render = render;
        o.fixedFps = 30;
        o.frames = 30 * 300;  // a safety net: the scripts end the run long before
        o.windowWidth = w;
        o.windowHeight = h;
        o.orientation = w > h ? "landscape" : "portrait";
        o.saveDir = (dir / "save").string();
        o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
        Application app;
        app.Configure(o);
        Wirebuild::InstallGame(app);
        AutoPlayer* b = bot.get();
        auto boot = app.onStart;
        app.onStart = [boot, &d, b](Application& a) {
            boot(a);
            if (b) a.GetWorld().AddSystem(b);
            a.GetWorld().AddSystem(&d);
        };
        const int code = app.Run();
        app.GetWorld().RemoveSystem(&d);
        if (b) app.GetWorld().RemoveSystem(b);
        return code;
    }

    fs::path dir;
};

struct HeldKey {
    const char* what;
    int stage;
    bool landscape;
    KeyCode key;
    Vector2 way;  // the key's direction on the screen
};

// From the start the builder walks toward the model, across its middle and out beyond (or round
// its side): the camera may turn as it goes, but never so far that the held key's direction
// turns against it.
TEST_F(SteeringTest, AKeyHeldForTenSecondsNeverTurnsTheBuilderBackOnTheScreen) {
    const HeldKey cases[] = {
        {"the bridge in portrait, up across its middle", BRIDGE, false, KeyCode::UpArrow, {0, 1}},
        {"the bridge in landscape, right along its front", BRIDGE, true, KeyCode::RightArrow, {1, 0}},
        {"the pagoda in portrait, up across its middle", PAGODA, false, KeyCode::UpArrow, {0, 1}},
        {"the pagoda in landscape, left round its side", PAGODA, true, KeyCode::LeftArrow, {-1, 0}},
        {"the windmill in portrait, up past its sails", WINDMILL, false, KeyCode::UpArrow, {0, 1}},
        {"the windmill in landscape, up past its sails", WINDMILL, true, KeyCode::UpArrow, {0, 1}},
    };
    for (const HeldKey& c : cases) {
        SCOPED_TRACE(c.what);
        const int w = c.landscape ? 1280 : 720, h = c.landscape ? 720 : 1280;
        float worst = 1;           // the least the walk went the key's way (1: straight along it)
        float smallest = 1e9f;     // the builder's height on the screen, pixels
        float walked = 0, held = 0, turned = 0;
        float startHeading = 0;
        Vector3 last;
        const char* shots = std::getenv("WIREBUILD_STEER_SHOTS");
        const bool draw = shots && *shots == '1';
        bool shotsDrawn = draw;
        int modelCornersSeen = 0;
        const std::string stem = std::string(WIREBUILD_BINARY_DIR) + "/e2e_steer_" + (c.landscape ? "landscape_" : "portrait_") +
                                 std::to_string(c.stage) + "_";
        Driver d;
        // Behind the tap-to-start screen the whole model is in the picture.
        StartStage(d, c.stage, true, [&] {
            Bounds model;
            GamePlay* gp = Play();
            if (!gp || !gp->level || !gp->level->ModelBounds(model)) return;
            for (int i = 0; i < 8; ++i) {
                const Vector3 e = model.extents;
                modelCornersSeen += gp->cameraRotationAround->InPicture(
                    model.center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z});
            }
            Renderer* r = Renderer::Current();
            if (draw) shotsDrawn = shotsDrawn && r && r->SaveScreenshot(stem + "start.png");
        });
        d.Then([&](World&) {
            startHeading = Play()->cameraRotationAround->FollowHeading();
            last = Play()->playerController->GetTransform().Position();
            Input::Current()->SimulateKeyDown(c.key);
            return true;
        });
        int frame = 0;
        d.Then([&](World&) {
            if (!Alive()) return true;  // a deadly object on the way ends the walk early
            GamePlay* gp = Play();
            const Vector3 b = gp->playerController->GetTransform().Position();
            Vector3 step = b - last;
            step.y = 0;
            last = b;
            if (frame > 0) held += 1.0f / 30;
            if (frame > 0 && step.Magnitude() > 0.02f) {
                worst = std::min(worst, Vector2::Dot(OnScreen(gp->cameraRotationAround->GetTransform(), step).Normalized(), c.way));
                walked += step.Magnitude();
            }
            smallest = std::min(smallest, gp->cameraRotationAround->BuilderPixels());
            turned = std::max(turned, std::fabs(engine::Mathf::DeltaAngle(startHeading, gp->cameraRotationAround->FollowHeading())));
            if (draw && frame % 90 == 45) {
                Renderer* r = Renderer::Current();
                shotsDrawn = shotsDrawn && r && r->SaveScreenshot(stem + std::to_string(frame / 30) + "s.png");
            }
            return ++frame >= 300;
        });
        d.Then([&](World&) {
            Input::Current()->SimulateKeyUp(c.key);
            return true;
        });
        ASSERT_EQ(Run(d, w, h, draw), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        EXPECT_EQ(modelCornersSeen, 8) << "the whole model behind the tap-to-start screen";
        EXPECT_GT(held, 4.0f) << "the walk was cut short";
        EXPECT_GT(walked, 15.0f) << "the builder walked (4 units a second, until a wall of the stage)";
        EXPECT_GT(worst, 0.0f) << "the builder walked against the held key";
        EXPECT_LE(turned, 45.5f) << "the camera turned farther than a held press allows";
        EXPECT_GE(smallest, 48.0f) << "the builder read too small";
        std::printf("[ %s ] held %.1f s, walked %.1f, least along the key %.2f, camera turned %.1f deg, builder >= %.1f px%s\n",
                    c.what, held, walked, worst, turned, smallest, shotsDrawn ? " (pictures written)" : "");
    }
}

// The bot plays the widest model in portrait for a minute of play: in every frame (once the camera
// has come in from the start's whole-model view) the builder reads at 48 px or more and the
// nearest unbuilt block within 8 units is in the picture.
TEST_F(SteeringTest, OnTheWidestModelInPortraitTheBuilderReadsAndTheNearestBlockStaysInThePicture) {
    long frames = 0, blockFrames = 0, blockOut = 0, tooSmall = 0;
    float smallest = 1e9f;
    Driver d;
    StartStage(d, BRIDGE, false);
    d.Then([&](World& w) {
        GamePlay* gp = Play();
        if (gp && gp->isEndGame) return true;
        if (Alive() && gp->level) {
            CameraRotationAround* cam = gp->cameraRotationAround;
            const float px = cam->BuilderPixels();
            smallest = std::min(smallest, px);
            tooSmall += px < 48.0f;
            Vector3 block;
            if (gp->level->NearestUnbuilt(gp->playerController->GetTransform().Position(), 8.0f, block)) {
                ++blockFrames;
                blockOut += !cam->InPicture(block);
            }
            ++frames;
        }
        (void)w;
        return frames >= 30 * 60;
    });
    AutoPlayer::Settings s;
    ASSERT_EQ(Run(d, 720, 1280, false, std::make_unique<AutoPlayer>(s)), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_GT(frames, 30 * 30) << "the bot played";
    EXPECT_EQ(tooSmall, 0) << "smallest " << smallest << " px";
    EXPECT_GT(blockFrames, frames / 2) << "blocks were near the builder most of the time";
    EXPECT_EQ(blockOut, 0) << "of " << blockFrames << " frames with a block within 8 units";
}

}  // namespace
