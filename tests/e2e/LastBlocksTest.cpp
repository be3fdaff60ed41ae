// The end of a level on the shipped scene: the cottage's last blocks sealed in by its walls, found
// and built from outside, and the way from the last block to the clear screen. The game runs in
// this process at a fixed 30 frames a second; the driver walks the builder by dragging as a person
// would, turning its drag by the camera's heading as the game does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/Firework.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/LastBlocksGuide.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/Magnet.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/UIManager.h"
#include "TrialPlay.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

const std::string TITLE_START = "UICanvas/UIGameTitle/uiGameTitle/ButtonsHolder/buttons/Btn_Start";
const std::string TAP_AREA = "UICanvas/UITapToStart/TapArea";

class LastBlocksTest : public ::testing::Test {
protected:
    LastBlocksTest() {
        dir = runfiles::HeadlessFolder("wb-last");
    }
    ~LastBlocksTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int Run(Driver& d, AppOptions o) {
        return trial::RunInProcess(d, o, fs::path(WIREBUILD_SOURCE_DIR) / "assets", dir / "save");
    }
    // The shipped assets with an ad service that never fills: a clear without an advert.
    int RunWithoutAdverts(Driver& d, AppOptions o) {
        const fs::path root = dir / "assets", shipped = fs::path(WIREBUILD_SOURCE_DIR) / "assets";
        if (!fs::exists(root)) {
            fs::create_directories(root);
            fs::copy(shipped / "Resources", root / "Resources", fs::copy_options::recursive);
            fs::copy(shipped / "data", root / "data", fs::copy_options::recursive);
            fs::create_directories(root / "Resources" / "Settings");
            std::ofstream(root / "Resources" / "Settings" / "AdService.json") << R"({"fillRate": 0})";
        }
        fs::remove_all(dir / "save");
        return trial::RunInProcess(d, o, root, dir / "save");
    }
    struct SealedRun;
    SealedRun WalkRoundTheSealedHouse(float reach, int laps);
    fs::path dir;
};

GamePlay* Gp() { return GamePlay::GetCurrentInstance(); }

// The piece a block belongs to (the object right under the level's model).
std::string PieceOf(BlockObject* b) {
    Transform* p = b->GetTransform().Parent();
    return p ? p->Owner().Name() : "";
}

// Whether (x, z) lies within the box of the cottage's walls (their cells' outer faces), grown by `by`.
struct Box {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    bool Holds(float x, float z, float by = 0) const { return x > x0 - by && x < x1 + by && z > z0 - by && z < z1 + by; }
};

Box WallsBox(Level* level) {
    Box box;
    for (auto& [key, data] : level->mapBlocks()) {
        if (PieceOf(data->blockObject) != "Walls") continue;
        const Vector3 p = data->blockObject->GetTransform().Position();
        box.x0 = std::min(box.x0, p.x - 0.5f), box.x1 = std::max(box.x1, p.x + 0.5f);
        box.z0 = std::min(box.z0, p.z - 0.5f), box.z1 = std::max(box.z1, p.z + 0.5f);
    }
    return box;
}

// The lawn the walls stand round: the blocks a player who raised the walls first has left.
bool SealedIn(BlockObject* b, const Box& walls) {
    const Vector3 p = b->GetTransform().Position();
    return PieceOf(b) == "Lawn" && walls.Holds(p.x, p.z, -1.0f);
}

// Walks the builder toward a point by dragging: the finger stays down and moves a few pixels a
// frame in the screen direction that the game's turn by the camera's heading makes the way there;
// it is lifted and put back in the middle before it reaches the screen's edge.
class Walker {
public:
    // True when the builder stands within `near` of `to` (height left out).
    bool Toward(Vector3 to, float near = 0.4f) {
        GamePlay* gp = Gp();
        Input* in = Input::Current();
        Camera* cam = Camera::Main();
        if (!gp || !gp->playerController || !in || !cam) return false;
        const Vector3 at = gp->playerController->GetTransform().Position();
        Vector3 way{to.x - at.x, 0, to.z - at.z};
        if (way.Magnitude() < near) {
            Lift();
            return true;
        }
        const float w = cam->PixelWidth() > 0 ? static_cast<float>(cam->PixelWidth()) : 720.0f;
        const float h = cam->PixelHeight() > 0 ? static_cast<float>(cam->PixelHeight()) : 1280.0f;
        const Vector3 s = Quaternion::Euler({0, -cam->GetTransform().EulerAngles().y, 0}) * way.Normalized();
        if (!down_) {
            finger_ = {w * 0.5f, h * 0.4f};
            in->SimulatePointerDown(finger_);
            down_ = true;
            return false;
        }
        finger_ = finger_ + Vector2{s.x, s.z} * 8.0f;
        if (finger_.x < w * 0.15f || finger_.x > w * 0.85f || finger_.y < h * 0.15f || finger_.y > h * 0.75f) {
            Lift();
            return false;
        }
        in->SimulatePointerMove(finger_);
        return false;
    }
    void Lift() {
        if (down_ && Input::Current()) Input::Current()->SimulatePointerUp();
        down_ = false;
    }

private:
    bool down_ = false;
    Vector2 finger_{};
};

struct LastBlocksTest::SealedRun {
    int sealed = 0;              // lawn blocks left inside the walls
    int remainingAtEnd = -1;     // blocks still unbuilt when the walk ended
    bool enteredTheHouse = false;
    bool cleared = false;
    int framesInLastBlocks = 0, framesPointerUp = 0, framesPointerOnNearest = 0;
};

// Builds the cottage as a player who raised its walls first: everything but the lawn inside them
// through the blocks' own building request, then walks round the outside of the house, the door
// first, until the level clears or `laps` rounds are walked. `reach` is the builder's reach to the
// last blocks.
LastBlocksTest::SealedRun LastBlocksTest::WalkRoundTheSealedHouse(float reach, int laps) {
    Driver d;
    auto run = std::make_shared<SealedRun>();
    auto walls = std::make_shared<Box>();
    auto walker = std::make_shared<Walker>();
    d.WaitForState("MENU");
    d.Click(TITLE_START);
    d.Then([](World&) { return trial::StateNow() == "TAP_TO_START"; });
    d.Click(TAP_AREA);
    d.Then([](World&) { return trial::StateNow() == "START_GAME"; });
    d.Then([run, walls, reach](World&) {
        GamePlay* gp = Gp();
        *walls = WallsBox(gp->level);
        if (auto* magnet = gp->playerController->magnet) magnet->lastBlocksReach = reach;
        return true;
    });
    // Everything else, the smoke the chimney reveals too.
    d.Then([run, walls](World&) {
        Level* level = Gp()->level;
        std::vector<BlockAction*> todo;
        int sealed = 0;
        for (auto& [key, data] : level->mapNoActionBlocks) {
            if (SealedIn(data->blockObject, *walls))
                ++sealed;
            else if (data->blockObject->blockAction && !data->blockObject->blockAction->isAniPlay)
                todo.push_back(data->blockObject->blockAction);
        }
        for (BlockAction* a : todo) a->PlayBuilding();
        run->sealed = sealed;
        return todo.empty() && !level->IsAddingBlocks() && level->RemainingBlocks() == sealed && sealed > 0;
    });
    auto path = std::make_shared<std::vector<Vector3>>();
    auto leg = std::make_shared<size_t>(0);
    d.Then([walls, path, laps](World&) {
        // One cell out from the walls: the door, then round the house.
        const float x0 = walls->x0 - 0.9f, x1 = walls->x1 + 0.9f, z0 = walls->z0 - 0.9f, z1 = walls->z1 + 0.9f;
        const float mid = (walls->x0 + walls->x1) * 0.5f;
        for (int i = 0; i < laps; ++i)
            for (Vector3 p : {Vector3{mid, 0, z0}, Vector3{x1, 0, z0}, Vector3{x1, 0, z1}, Vector3{x0, 0, z1}, Vector3{x0, 0, z0}})
                path->push_back(p);
        return true;
    });
    d.Then([run, walls, walker, path, leg](World&) {
        GamePlay* gp = Gp();
        if (!gp || !gp->level) return true;
        if (gp->isEndGame) {
            walker->Lift();
            run->cleared = gp->level->RemainingBlocks() == 0;
            run->remainingAtEnd = gp->level->RemainingBlocks();
            return true;
        }
        const Vector3 at = gp->playerController->GetTransform().Position();
        if (walls->Holds(at.x, at.z)) run->enteredTheHouse = true;
        // (Frames where every block left is already flying have nothing to point at.)
        BlockData* nearest = gp->level->NearestNoActionBlock(at, 1e9f);
        if (gp->level->InLastBlocks() && nearest) {
            ++run->framesInLastBlocks;
            if (gp->weatherVaneGo && gp->weatherVaneGo->ActiveInHierarchy()) {
                ++run->framesPointerUp;
                if (gp->weatherVaneBlockData == nearest) ++run->framesPointerOnNearest;
            }
        }
        if (*leg < path->size() && walker->Toward((*path)[*leg])) ++*leg;
        if (*leg >= path->size()) {
            walker->Lift();
            run->remainingAtEnd = gp->level->RemainingBlocks();
            return true;
        }
        return false;
    });
    AppOptions o;
    o.render = false;
    o.frames = 9000;
    EXPECT_EQ(Run(d, o), 0);
    EXPECT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    return *run;
}

TEST_F(LastBlocksTest, TheLawnSealedInByTheWallsIsBuiltFromOutsideTheHouse) {
    struct Case {
        float reach;
        bool clears;
    };
    // Without the reach to the last blocks the lawn inside stays out of the builder's range from
    // outside the walls; with it, two rounds of the house finish the level.
    for (const Case c : {Case{0.0f, false}, Case{Magnet::LAST_BLOCKS_REACH, true}}) {
        SCOPED_TRACE("reach " + std::to_string(c.reach));
        SealedRun r = WalkRoundTheSealedHouse(c.reach, 2);
        ASSERT_GT(r.sealed, 8);
        EXPECT_FALSE(r.enteredTheHouse);
        EXPECT_EQ(r.cleared, c.clears);
        EXPECT_EQ(r.remainingAtEnd, c.clears ? 0 : r.sealed);
        // All through the last blocks the hint pointer is up, not only after a pause in building,
        // and aims at the nearest of them (but for frames where that one has just been taken).
        ASSERT_GT(r.framesInLastBlocks, 30);
        EXPECT_EQ(r.framesPointerUp, r.framesInLastBlocks);
        EXPECT_GE(r.framesPointerOnNearest, r.framesInLastBlocks * 9 / 10);
    }
}

TEST(LastBlocksGuideEdgeTest, AMarkerSitsOnThePicturesEdgeTowardTheBlock) {
    struct Case {
        const char* what;
        Vector3 viewport;  // where the block projects (z < 0: behind the camera)
        float aspect;
        Vector2 expected;
        float top = 0;  // the top kept clear
    };
    // 0.1 of the shorter side in from the edge: in portrait 0.1 of the width, 0.05625 of the height.
    const Case cases[] = {
        {"off the right", {1.6f, 0.5f, 5}, 9.0f / 16.0f, {0.9f, 0.5f}},
        {"above", {0.5f, 2.0f, 5}, 9.0f / 16.0f, {0.5f, 1 - 0.05625f}},
        {"below and left, the corner's way", {-0.5f, -0.5f, 5}, 1.0f, {0.1f, 0.1f}},
        {"behind, seen mirrored above", {0.5f, 0.8f, -3}, 16.0f / 9.0f, {0.5f, 0.1f}},
        {"off the left in landscape", {-1.0f, 0.5f, 4}, 16.0f / 9.0f, {0.05625f, 0.5f}},
        // The top fifth is the play HUD's: the marker stays under it, on the same line from the middle.
        {"above, under the HUD", {0.5f, 2.0f, 5}, 9.0f / 16.0f, {0.5f, 0.8f}, 0.2f},
        {"up and right, under the HUD", {1.5f, 1.5f, 5}, 1.0f, {0.8f, 0.8f}, 0.2f},
        {"below, the HUD no matter", {0.5f, -1.0f, 5}, 1.0f, {0.5f, 0.1f}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 at = LastBlocksGuide::EdgePoint(c.viewport, 0.1f, c.aspect, c.top);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_FALSE(LastBlocksGuide::InPicture(c.viewport));
    }
    EXPECT_TRUE(LastBlocksGuide::InPicture({0.3f, 0.7f, 2}));
}

}  // namespace

namespace {

// How the moments from the last block to the clear screen went, in frames of 1/30 s.
struct ClearPacing {
    int lastBlockFrame = -1, screenFrame = -1, fireworkFrame = -1, flightEndFrame = -1;
    float worstTurnStep = 0, worstMoveStep = 0;  // the camera's largest change in one frame of the flight
    float firstTurnStep = -1, firstMoveStep = -1;  // its change in the first frame of the flight
    float modelShare = 0;                        // the larger of the model's shares of the picture's width and height
    int rocketsAtScreen = 0;
};

// The part of the picture's width and of its height the finished model's blocks take (the larger).
float ModelShare(Camera* cam, Level* level) {
    float x0 = 1, x1 = 0, y0 = 1, y1 = 0;
    for (auto& [key, data] : level->mapBlocks()) {
        const Vector3 c = data->blockObject->GetTransform().Position();
        for (int i = 0; i < 8; ++i) {
            const Vector3 v = cam->WorldToViewportPoint(c + Vector3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                                     (i & 4) ? 0.5f : -0.5f});
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
    }
    return std::max(x1 - x0, y1 - y0);
}

float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(Vector3::Dot(a.Normalized(), b.Normalized()), -1.0f, 1.0f)) * 57.2957795f;
}

}  // namespace

TEST_F(LastBlocksTest, FromTheLastBlockTheEndFlightFireworksAndClearScreenFollowWithinThreeSeconds) {
    for (const std::string orientation : {"portrait", "landscape"}) {
        SCOPED_TRACE(orientation);
        ClearPacing p;
        Driver d;
        auto lastPos = std::make_shared<Vector3>();
        auto lastFwd = std::make_shared<Vector3>();
        auto playing = std::make_shared<bool>(false);
        // The bot presses the screens' buttons; the developer switch builds.
        d.Then([&p, &d, lastPos, lastFwd, playing](World&) {
            GamePlay* gp = Gp();
            Camera* cam = Camera::Main();
            if (!gp || !gp->level || !cam) return false;
            const Vector3 pos = cam->GetTransform().Position(), fwd = cam->GetTransform().Forward();
            const bool flying = gp->isEndGame && p.screenFrame < 0;
            if (flying && *playing && p.firstTurnStep < 0) {
                p.firstTurnStep = AngleBetween(*lastFwd, fwd);
                p.firstMoveStep = Vector3::Distance(*lastPos, pos);
            }
            if (flying && *playing) {
                p.worstTurnStep = std::max(p.worstTurnStep, AngleBetween(*lastFwd, fwd));
                p.worstMoveStep = std::max(p.worstMoveStep, Vector3::Distance(*lastPos, pos));
            }
            *playing = trial::StateNow() == "START_GAME" || trial::StateNow() == "GAME_CLEAR";
            *lastPos = pos, *lastFwd = fwd;
            if (p.lastBlockFrame < 0 && gp->level->RemainingBlocks() == 0) p.lastBlockFrame = d.frames;
            if (p.fireworkFrame < 0 && gp->firework && gp->firework->IsEnabled()) p.fireworkFrame = d.frames;
            if (p.flightEndFrame < 0 && gp->isEndGame && gp->EndCutFinished()) p.flightEndFrame = d.frames;
            auto* ui = Quillon::Library::UIManager::Instance();
            if (ui->HasUI("UIGameClear") && ui->LoadUI("UIGameClear", false)->Owner().ActiveInHierarchy()) {
                p.screenFrame = d.frames;
                p.modelShare = ModelShare(cam, gp->level);
                p.rocketsAtScreen = gp->firework ? gp->firework->launched : 0;
                return true;
            }
            return false;
        });
        AppOptions o;
        o.devBuild = true;
        o.autoplay = true;
        o.orientation = orientation;
        if (orientation == "landscape") o.windowWidth = 1280, o.windowHeight = 720;
        o.frames = 4000;
        ASSERT_EQ(RunWithoutAdverts(d, o), 0);
        ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
        ASSERT_GE(p.lastBlockFrame, 0);
        // LEVEL COMPLETE within 3 s of the last block (no advert on a first level).
        EXPECT_LE(p.screenFrame - p.lastBlockFrame, 90);
        // One flight of 1.2 s from the last block: the clear event a second later does not start it again.
        EXPECT_LE(p.flightEndFrame - p.lastBlockFrame, 38);
        // The fireworks start with the last block: the first shells have burst when the screen shows.
        EXPECT_LE(p.fireworkFrame - p.lastBlockFrame, 1);
        EXPECT_GE(p.screenFrame - p.fireworkFrame, 26);
        EXPECT_GE(p.rocketsAtScreen, 3);
        // The flight leaves from the play camera's pose, easing out of it, and never jumps.
        EXPECT_GE(p.firstTurnStep, 0.0f);
        EXPECT_LT(p.firstTurnStep, 0.5f);
        EXPECT_LT(p.firstMoveStep, 0.2f);
        EXPECT_LT(p.worstTurnStep, 4.0f);
        EXPECT_LT(p.worstMoveStep, 2.5f);
        // The finished model fills most of the picture one way or the other.
        EXPECT_GE(p.modelShare, 0.6f);
    }
}
