// Pictures of a person playing the trial level, in portrait and landscape: the hint pointer after a
// while without building, the failure screen after the builder has fallen on the spikes, the
// builder walking with blocks flying from its hands, and the end framing with fireworks over the
// clear screen; the fallen builder shows beside the failure screen's card and buttons. Written into the build folder (e2e_builder_*.png) and checked at sample points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/UIManager.h"
#include "TrialPlay.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace trial;

namespace {

std::string Shot(const std::string& name) { return std::string(WIREBUILD_BINARY_DIR) + "/e2e_builder_" + name + ".png"; }

std::shared_ptr<Texture> ReadPicture(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    if (bytes.empty()) return nullptr;
    return Texture::FromPngBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), p);
}

// Pixels of a clear colour in the middle part of the picture (blocks, the builder, rockets).
int Saturated(const Texture& t) {
    int n = 0;
    for (int y = t.Height() / 5; y < t.Height() * 4 / 5; y += 2)
        for (int x = t.Width() / 5; x < t.Width() * 4 / 5; x += 2) {
            Color p = t.GetPixel(x, y);
            if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 0.35f) ++n;
        }
    return n;
}

// Where the fallen builder shows on the failure screen: in the picture, and on none of the screen's
// card and buttons.
bool FallenBuilderInTheClear(World& w) {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    Camera* cam = Camera::Main();
    if (!gp || !gp->playerController || !cam) return false;
    const Vector3 v = cam->WorldToViewportPoint(gp->playerController->GetTransform().Position() + Vector3{0, 0.3f, 0});
    const Vector2 at{v.x * cam->PixelWidth(), v.y * cam->PixelHeight()};
    if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
    for (const char* layout : {"UICanvas/UIGameOver/UI_Mobile", "UICanvas/UIGameOver/UI_NS"}) {
        SceneObject* l = w.Find(layout);
        if (!l || !l->ActiveInHierarchy()) continue;
        for (const char* part : {"Card", "RetryButton", "HomeButton"}) {
            Transform* t = l->GetTransform().Find(part);
            if (auto* r = t ? t->Owner().GetComponent<RectTransform>() : nullptr; r && r->WorldRect().Contains(at)) return false;
        }
    }
    return true;
}

// The builder's parts that show a silhouette where they are covered.
int OutlinedParts() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    int n = 0;
    if (gp && gp->playerGo)
        for (MeshRenderer* r : gp->playerGo->GetComponentsInChildren<MeshRenderer>(true)) n += r->hiddenFill.a > 0 || r->hiddenOutline.a > 0;
    return n;
}

bool Shown(const std::string& screen) {
    auto* ui = Quillon::Library::UIManager::Instance();
    return ui->HasUI(screen) && ui->LoadUI(screen, false)->Owner().ActiveInHierarchy();
}

// Blocks that have started building but are not counted yet: their copies are in the air.
int Flying() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp || !gp->level) return 0;
    int started = 0;
    for (auto& [key, d] : gp->level->mapBlocks())
        if (d->blockObject && d->blockObject->blockAction && d->blockObject->blockAction->isAniPlay) ++started;
    return started - gp->level->currentBlocks;
}

struct Orientation {
    const char* name;
    int w, h;
    const char* orientation;
};

class BuilderScreenshots : public ::testing::TestWithParam<Orientation> {
protected:
    BuilderScreenshots() {
        dir = runfiles::HeadlessFolder("wb-buildershots");
        MakeDataRoot(dir / "root");
    }
    ~BuilderScreenshots() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_P(BuilderScreenshots, HintFailureWalkingAndTheEndFraming) {
    const Orientation& o = GetParam();

    bool drawn = true, timedOut = false, hintShown = false, fallenInTheClear = false;
    int flyingAtShot = 0, outlinedInPlay = 0, outlinedAtTheEnd = -1;
    auto save = [&](const std::string& name) {
        Renderer* r = Renderer::Current();
        drawn = drawn && r && r->SaveScreenshot(Shot(std::string(o.name) + "_" + name));
        return true;
    };
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(3);
    d.Click(TAP_AREA);
    d.WaitForState("START_GAME");
    // Nothing built for three seconds: the pointer over the builder's head shows the way.
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        hintShown = gp && gp->weatherVaneGo && gp->weatherVaneGo->ActiveInHierarchy();
        outlinedInPlay = OutlinedParts();
        return hintShown;
    });
    d.WaitFrames(10);
    d.Then([&](World&) { return save("hint"); });
    // Back onto the spikes: the builder falls over and the failure screen comes.
    DragAndHold(d, -40, [] { return !GamePlay::GetCurrentInstance()->isPlaying(); }, 300, &timedOut);
    d.Then([](World&) { return Shown("UIGameOver"); });
    d.WaitFrames(15);
    d.Then([&](World& w) {
        fallenInTheClear = FallenBuilderInTheClear(w);
        return save("failure");
    });
    ClickShown(d, RETRY);
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(3);
    d.Click(TAP_AREA);
    d.WaitForState("START_GAME");
    // Ahead through the gate: a shot while copies fly from the builder's hands to their places.
    bool walkingSaved = false;
    int firstFlight = -1;
    DragAndHold(
        d, 40,
        [&] {
            // A quarter of a second into the flights, the copies are between the hands and the gate.
            if (firstFlight < 0 && Flying() >= 3) firstFlight = d.frames;
            if (!walkingSaved && firstFlight >= 0 && d.frames - firstFlight >= 8) {
                flyingAtShot = Flying();
                save("walking");
                walkingSaved = true;
            }
            return StateNow() == "GAME_CLEAR";
        },
        900, &timedOut);
    d.Then([](World&) { return Shown("UIGameClear"); });
    d.Then([](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        return gp && gp->firework && gp->firework->launched >= 4;
    });
    d.WaitFrames(20);
    d.Then([&](World&) {
        outlinedAtTheEnd = OutlinedParts();
        return save("finished");
    });

    AppOptions opts;
    opts.windowWidth = o.w;
    opts.windowHeight = o.h;
    opts.orientation = o.orientation;
    ASSERT_EQ(RunInProcess(d, opts, dir / "root", dir / "save"), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(hintShown);
    EXPECT_TRUE(fallenInTheClear) << "the failure screen covers the fallen builder";
    EXPECT_GE(flyingAtShot, 3);
    EXPECT_GE(outlinedInPlay, 6) << "the builder's parts show through what covers them in play";
    EXPECT_EQ(outlinedAtTheEnd, 0) << "the end flight shows the finished model whole";
    if (!drawn) GTEST_SKIP() << "no picture was drawn (no OpenGL here?)";

    for (const char* name : {"hint", "failure", "walking", "finished"}) {
        SCOPED_TRACE(name);
        auto p = ReadPicture(Shot(std::string(o.name) + "_" + name));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), o.w);
        EXPECT_EQ(p->Height(), o.h);
        EXPECT_GT(Saturated(*p), 100) << "the builder, blocks or screens in their colours";
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, BuilderScreenshots,
                         ::testing::Values(Orientation{"portrait", 720, 1280, "portrait"},
                                           Orientation{"landscape", 1280, 720, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
