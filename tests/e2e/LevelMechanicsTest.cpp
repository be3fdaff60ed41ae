// The switched objects of the shipped levels, played in the game as it ships (headless, nothing
// drawn, 30 frames a second): on the hill shrine the plate by the start opens the east gate once
// and its arrow hides while the builder stands on it; on the clock tower the hourglass stops every
// hazard for its three seconds and a ram kills; on the observatory the barge carries the builder
// along its path, the stair switch brings out the trophy and the trophy clears the level with
// blocks left. The builder is put on each object as the hazard tests put it in a hazard's way.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Time.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/BlockTrigger.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TriggerEnterExit.h"
#include "game/library/MoveingTo.h"
#include "TrialPlay.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;

namespace {

constexpr int SHRINE = 14, CLOCKTOWER = 15, OBSERVATORY = 17;

SceneObject* LevelObject(const std::string& name) {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    if (!gp || !gp->levelGo) return nullptr;
    Transform* t = gp->levelGo->GetTransform().Find("Objects/" + name);
    return t ? &t->Owner() : nullptr;
}

PlayerController* Builder() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    return gp ? gp->playerController : nullptr;
}

// The builder stands on the floor under the object's middle.
void PutOn(const std::string& name) {
    Vector3 p = LevelObject(name)->GetTransform().Position();
    p.y = 0.05f;
    Builder()->SetPosition(p);
}

// Chooses the stage the next PLAY or RETRY plays.
void Choose(Driver& d, int stage) {
    d.Then([stage](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        if (!gp) return false;
        gp->levelIndex = stage - 1;
        gp->displayLevel = stage;
        return true;
    });
}

void StartPlaying(Driver& d) {
    d.WaitForState("TAP_TO_START");
    d.WaitFrames(3);
    d.Click(trial::TAP_AREA);
    d.WaitForState("START_GAME");
    d.WaitFrames(10);
}

// Waits up to `frames` for `done`, counting the wait in `waited`.
void WaitAtMost(Driver& d, int frames, std::function<bool()> done, std::shared_ptr<int> waited) {
    d.Then([frames, done, waited](World&) { return done() || ++*waited > frames; });
}

struct Seen {
    // The shrine's gate.
    float gateBefore = 0, gateAfter = 0;
    bool markerBefore = false, markerOnPlate = true, markerAfter = false, plateSpent = false;
    // The clock tower's hourglass.
    bool stopped = false, hazardsStill = false, hazardsMoveAgain = false, gemGone = false, ramKilled = false;
    int stoppedFrames = 0;
    // The observatory.
    bool onBarge = false, trophyBefore = true, trophyShown = false, cleared = false;
    float carried = 0, offDeck = 1e9f;
    int built = 0, total = 0;
};

std::vector<Vector3> HazardPlaces() {
    std::vector<Vector3> at;
    for (const char* h : {"RamWest", "RamEast", "Bell"}) at.push_back(LevelObject(h)->GetTransform().Position());
    return at;
}

float Moved(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    float most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, Vector3::Distance(a[i], b[i]));
    return most;
}

}  // namespace

TEST(LevelMechanics, PlateGateHourglassBargeSwitchAndTrophyWorkInTheShippedLevels) {
    const fs::path dir = runfiles::HeadlessFolder("wb-mechanics");
    Seen seen;
    Driver d;
    d.WaitForState("MENU");
    d.WaitFrames(3);

    // The hill shrine: the plate opens the gate, once; the arrow over the plate hides under the builder.
    Choose(d, SHRINE);
    d.Click(trial::TITLE_START);
    StartPlaying(d);
    d.Then([&](World&) {
        seen.gateBefore = LevelObject("EastGate")->GetTransform().Position().y;
        auto* marker = LevelObject("Step/Marker")->GetComponent<TriggerEnterExit>();
        seen.markerBefore = marker->enterObject && marker->enterObject->ActiveSelf();
        PutOn("Step");
        return true;
    });
    auto waitedGate = std::make_shared<int>(0);
    WaitAtMost(d, 30, [] { return LevelObject("EastGate")->GetComponent<Quillon::Library::MoveingTo>()->IsEnabled(); }, waitedGate);
    d.Then([&](World&) {
        auto* marker = LevelObject("Step/Marker")->GetComponent<TriggerEnterExit>();
        seen.markerOnPlate = marker->enterObject && marker->enterObject->ActiveSelf();
        seen.plateSpent = !LevelObject("Step")->GetComponent<Collider>()->IsEnabled();
        return true;
    });
    d.WaitFrames(45);  // the gate sinks in one second
    d.Then([&](World&) {
        seen.gateAfter = LevelObject("EastGate")->GetTransform().Position().y;
        Builder()->SetPosition({-6, 0.05f, -12});
        return true;
    });
    d.WaitFrames(10);
    d.Then([&](World&) {
        auto* marker = LevelObject("Step/Marker")->GetComponent<TriggerEnterExit>();
        seen.markerAfter = marker->enterObject && marker->enterObject->ActiveSelf();
        // On to the clock tower, by a death on the shrine's spirit.
        PutOn("Spirit");
        return true;
    });
    d.Then([](World&) { return Builder()->IsDead(); });
    Choose(d, CLOCKTOWER);
    trial::ClickShown(d, trial::RETRY);
    StartPlaying(d);

    // The clock tower: the hourglass stops the rams and the bell for three seconds of real time.
    auto before = std::make_shared<std::vector<Vector3>>();
    d.Then([&](World&) {
        PutOn("Hourglass");
        return true;
    });
    auto waitedStop = std::make_shared<int>(0);
    WaitAtMost(d, 15, [] { return Time::TimeScale() == 0.0f; }, waitedStop);
    d.Then([&, before](World&) {
        seen.stopped = Time::TimeScale() == 0.0f;
        *before = HazardPlaces();
        return true;
    });
    d.WaitFrames(60);
    d.Then([&, before](World&) {
        seen.hazardsStill = Moved(*before, HazardPlaces()) < 1e-4f;
        seen.gemGone = LevelObject("Hourglass/Gem")->GetTransform().LocalScale().x < 0.05f;
        seen.stoppedFrames = 60;
        return true;
    });
    d.Then([&](World&) {
        if (Time::TimeScale() != 0.0f) return true;
        return ++seen.stoppedFrames > 300;
    });
    d.WaitFrames(10);
    d.Then([&, before](World&) {
        seen.hazardsMoveAgain = Moved(*before, HazardPlaces()) > 0.05f;
        PutOn("RamWest");
        return true;
    });
    auto waitedRam = std::make_shared<int>(0);
    WaitAtMost(d, 60, [] { return Builder()->IsDead(); }, waitedRam);
    d.Then([&](World&) {
        seen.ramKilled = Builder()->IsDead();
        return seen.ramKilled;
    });
    Choose(d, OBSERVATORY);
    trial::ClickShown(d, trial::RETRY);
    StartPlaying(d);

    // The observatory: the barge carries the builder on its path.
    auto start = std::make_shared<Vector3>();
    d.Then([&, start](World&) {
        Vector3 p = LevelObject("Barge")->GetTransform().Position();
        p.y += 0.1f;
        Builder()->SetPosition(p);
        *start = p;
        return true;
    });
    auto waitedDeck = std::make_shared<int>(0);
    WaitAtMost(d, 30, [] { return Builder()->deckObjectID != 0; }, waitedDeck);
    d.Then([&](World&) {
        seen.onBarge = Builder()->deckObjectID != 0;
        return true;
    });
    d.WaitFrames(60);
    d.Then([&, start](World&) {
        const Vector3 at = Builder()->GetTransform().Position(), deck = LevelObject("Barge")->GetTransform().Position();
        seen.carried = Vector3::Distance({at.x, 0, at.z}, {start->x, 0, start->z});
        seen.offDeck = Vector3::Distance({at.x, 0, at.z}, {deck.x, 0, deck.z});
        // The stair switch brings out the trophy.
        seen.trophyBefore = LevelObject("Trophy")->ActiveSelf();
        PutOn("StairSwitch");
        return true;
    });
    auto waitedSwitch = std::make_shared<int>(0);
    WaitAtMost(d, 30, [] { return LevelObject("Trophy")->ActiveSelf(); }, waitedSwitch);
    d.Then([&](World&) {
        seen.trophyShown = LevelObject("Trophy")->ActiveSelf();
        // The builder walks into it from beside it.
        Vector3 p = LevelObject("Trophy")->GetTransform().Position() + Vector3{1.2f, 0, 0};
        p.y = 0.05f;
        Builder()->SetPosition(p);
        return true;
    });
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        seen.built = gp->level->currentBlocks;
        seen.total = gp->level->totalBlocks;
        Builder()->SetPosition(LevelObject("Trophy")->GetTransform().Position() - Vector3{0, 0.9f, 0});
        return true;
    });
    auto waitedClear = std::make_shared<int>(0);
    WaitAtMost(d, 150, [] { return trial::StateNow() == "GAME_CLEAR"; }, waitedClear);
    d.Then([&](World&) {
        seen.cleared = trial::StateNow() == "GAME_CLEAR";
        return true;
    });

    AppOptions o;
    o.render = false;
    o.frames = 30 * 60 * 3;
    o.windowWidth = 180;
    o.windowHeight = 320;
    o.windowGiven = true;
    o.saveDir = (dir / "save").string();
    o.dataRoot = std::string(WIREBUILD_SOURCE_DIR) + "/assets";
    o.headless = true;
    o.fixedFps = 30;
    Quillon::Library::GamePlaySaveData::ResetForTests();
    Quillon::Library::PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    Quillon::Library::GameSetting::Instance()->language = Quillon::Library::Language::English;
    Application app;
    app.Configure(o);
    Wirebuild::InstallGame(app);
    auto boot = app.onStart;
    app.onStart = [boot, &d](Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&d);
    };
    const int code = app.Run();
    app.GetWorld().RemoveSystem(&d);
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;

    EXPECT_TRUE(seen.markerBefore) << "no arrow over the shrine's plate";
    EXPECT_FALSE(seen.markerOnPlate) << "the arrow stayed up with the builder on the plate";
    EXPECT_TRUE(seen.markerAfter) << "the arrow did not come back when the builder stepped off";
    EXPECT_TRUE(seen.plateSpent) << "the plate can be pressed again";
    EXPECT_LT(seen.gateAfter, seen.gateBefore - 1.9f) << "the gate did not sink into the ground";

    EXPECT_TRUE(seen.stopped) << "the hourglass did not stop the clock";
    EXPECT_TRUE(seen.hazardsStill) << "a hazard moved while the clock stood";
    EXPECT_TRUE(seen.gemGone) << "the hourglass's gem is still there";
    // Three seconds at 30 frames a second, counted from the frame the stop was seen.
    EXPECT_NEAR(seen.stoppedFrames, 90, 4);
    EXPECT_TRUE(seen.hazardsMoveAgain) << "the hazards stayed still after the stop";
    EXPECT_TRUE(seen.ramKilled) << "the ram did not kill the builder in its way";

    EXPECT_TRUE(seen.onBarge) << "the builder put on the barge does not stand on it";
    EXPECT_GT(seen.carried, 2.0f) << "the barge did not carry the builder along its path";
    EXPECT_LT(seen.offDeck, 1.5f) << "the builder fell behind the barge";
    EXPECT_FALSE(seen.trophyBefore) << "the trophy is out before the switch is pressed";
    EXPECT_TRUE(seen.trophyShown) << "the switch did not bring out the trophy";
    EXPECT_TRUE(seen.cleared) << "touching the trophy did not clear the level";
    EXPECT_LT(seen.built, seen.total) << "the level was built out before the trophy was touched";
}
