// A person's play of the trial level (tools/levels/make_levels.py writes it into tests/e2e/data),
// by synthetic pointer input only, no developer switch: PLAY, tap, a drag down the screen walks the
// builder back onto the deadly spikes behind the start (the failure screen), RETRY, tap, and a drag
// up the screen held still walks it through a gate of blocks, over a pressure plate that lights a
// lamp, up an airflow past floating blocks and onto a sliding platform that carries it, until every
// block is built and the level is clear. The run is recorded; the shipped binary then replays the
// recording and its log shows the same states in the same order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/CameraRotationAround.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/Level.h"
#include "game/gameplay/PlayerController.h"
#include "game/ui/UIManager.h"
#include "TrialPlay.h"
#include "support/RunFiles.h"

namespace fs = std::filesystem;
using namespace engine;
using e2etest::Driver;
using namespace trial;

namespace {

// The main process's states in the order a log names them ("[MainProcessManager] LOAD").
std::vector<std::string> StatesInLog(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find("[MainProcessManager] ");
        if (at != std::string::npos) out.push_back(line.substr(at + 21));
    }
    return out;
}

class TrialLevelTest : public ::testing::Test {
protected:
    TrialLevelTest() {
        dir = runfiles::HeadlessFolder("wb-trial");
        MakeDataRoot();
    }
    ~TrialLevelTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void MakeDataRoot() {
        root = dir / "root";
        trial::MakeDataRoot(root);
    }

    int RunInProcess(Driver& driver, AppOptions o) { return trial::RunInProcess(driver, o, root, dir / "save"); }

    fs::path dir, root;
};

TEST_F(TrialLevelTest, DiesOnceOnTheSpikesRetriesAndClearsTheLevelByDragsAlone) {
    std::vector<std::string> states;
    float highest = 0;
    bool carried = false, lampLit = false, deathTimedOut = false, clearTimedOut = false;
    int totalBlocks = 0, builtAtClear = 0;
    auto watch = [&] {
        const std::string now = StateNow();
        if (!now.empty() && (states.empty() || states.back() != now)) states.push_back(now);
        GamePlay* gp = GamePlay::GetCurrentInstance();
        if (gp && gp->playerController && gp->isPlaying()) {
            highest = std::max(highest, gp->playerController->GetTransform().Position().y);
            if (gp->playerController->deckObjectID != 0) carried = true;
            Transform* lamp = gp->levelGo ? gp->levelGo->GetTransform().Find("Lamp") : nullptr;
            if (lamp && lamp->Owner().ActiveSelf()) lampLit = true;
        }
        if (gp && gp->level) {
            totalBlocks = gp->level->totalBlocks;
            if (now == "GAME_CLEAR" && builtAtClear == 0) builtAtClear = gp->level->currentBlocks;
        }
        return now;
    };
    Driver d;
    d.WaitForState("MENU");
    d.Click(TITLE_START);
    d.Then([&](World&) { return watch() == "TAP_TO_START"; });
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    d.Then([&](World&) { return watch() == "START_GAME"; });
    // Down the screen: back onto the spikes.
    DragAndHold(d, -40, [&] { return watch() != "START_GAME" || !GamePlay::GetCurrentInstance()->isPlaying(); }, 300,
                &deathTimedOut);
    d.Then([&](World&) { return watch() == "GAME_OVER"; });
    d.WaitFrames(20);
    ClickShown(d, RETRY);
    d.Then([&](World&) { return watch() == "TAP_TO_START"; });
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    d.Then([&](World&) { return watch() == "START_GAME"; });
    // Up the screen, held: through everything to the clear.
    DragAndHold(d, 40, [&] { return watch() == "GAME_CLEAR"; }, 900, &clearTimedOut);
    d.Then([&](World&) {
        watch();
        auto* ui = Quillon::Library::UIManager::Instance();
        return ui->HasUI("UIGameClear") && ui->LoadUI("UIGameClear", false)->Owner().ActiveInHierarchy();
    });
    d.WaitFrames(30);

    ScopedLogCapture log;
    AppOptions o;
    o.recordFile = (dir / "trial.tape").string();
    ASSERT_EQ(RunInProcess(d, o), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next << "; states: " << states.size();
    for (auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    EXPECT_FALSE(deathTimedOut);
    EXPECT_FALSE(clearTimedOut);

    const std::vector<std::string> expected = {"MENU", "LOAD", "TAP_TO_START", "START_GAME", "GAME_OVER",
                                               "LOAD", "TAP_TO_START", "START_GAME", "GAME_CLEAR"};
    EXPECT_EQ(states, expected);
    // Every kind of level object was met on the way.
    EXPECT_TRUE(lampLit) << "the pressure plate";
    EXPECT_GT(highest, 1.0f) << "the airflow lifted the builder";
    EXPECT_TRUE(carried) << "the sliding platform";
    EXPECT_GT(totalBlocks, 10);
    EXPECT_EQ(builtAtClear, totalBlocks) << "cleared by building every block";

    // The shipped binary fed the recording plays the same game.
    std::string output;
    const std::string args = "--headless --replay trial.tape --frames " + std::to_string(d.frames + 10) +
                             " --data-root '" + root.string() + "' --save-dir replay-save --log replay.log --summary replay.json";
    ASSERT_EQ(runfiles::RunProgram(dir, args, &output), 0) << output;
    std::vector<std::string> logged = expected;
    logged.insert(logged.begin(), "GAME_INIT");
    EXPECT_EQ(StatesInLog(runfiles::ReadFile(dir / "replay.log")), logged);
    nlohmann::json summary = nlohmann::json::parse(runfiles::ReadFile(dir / "replay.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded());
    EXPECT_EQ(summary["levels_cleared"], 1);
    EXPECT_EQ(summary["failures"], 1);
    EXPECT_EQ(summary["blocks_built"], totalBlocks);
}

}  // namespace

namespace {

// The player asset with one part taken away: the load names the asset and the part in one error
// and the game goes back to the title; nothing crashes.
TEST_F(TrialLevelTest, APlayerAssetMissingAPartGoesBackToTheTitleWithOneError) {
    const fs::path player = root / "Resources" / "Prefab" / "Character" / "PlayerObject.prefab.json";
    const std::string shipped = runfiles::ReadFile(player);
    struct Case {
        const char* part;
        const char* named;  // what the error says is missing
    };
    for (Case c : {Case{"shoot", "the shoot point"}, Case{"weatherVane", "the weatherVane pointer"},
                   Case{"Magnet", "the magnet"}, Case{"AnimationController", "the animation controller"}}) {
        SCOPED_TRACE(c.part);
        nlohmann::json doc = nlohmann::json::parse(shipped);
        auto drop = [](nlohmann::json& node, const std::string& type) {
            auto& comps = node["components"];
            for (auto it = comps.begin(); it != comps.end(); ++it)
                if ((*it)["type"] == type) {
                    comps.erase(it);
                    return;
                }
        };
        nlohmann::json& r = doc["root"];
        if (std::string(c.part) == "AnimationController") drop(r, "AnimationController");
        for (auto& comp : r["components"])
            if (comp["type"] == "PlayerController") comp.erase(c.part);
        for (auto& child : r["children"])
            if (child["name"] == "Magnet" && std::string(c.part) == "Magnet") drop(child, "Magnet");
        std::ofstream(player) << doc.dump(1);

        std::vector<std::string> states;
        Driver d;
        d.WaitForState("MENU");
        d.Click(TITLE_START);
        d.Then([&](World&) {
            const std::string now = StateNow();
            if (states.empty() || states.back() != now) states.push_back(now);
            return states.size() >= 3 && now == "MENU";
        });
        d.WaitFrames(10);
        ScopedLogCapture log;
        ASSERT_EQ(RunInProcess(d, AppOptions{}), 0);
        EXPECT_TRUE(d.Finished()) << "back on the title";
        EXPECT_EQ(states, (std::vector<std::string>{"MENU", "LOAD", "MENU"}));
        std::vector<std::string> errors;
        for (auto& e : log->Entries())
            if (e.level == LogLevel::Error) errors.push_back(e.message);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
        EXPECT_NE(errors[0].find("Prefab/Character/PlayerObject"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    }
    std::ofstream(player) << shipped;
}

}  // namespace

namespace {

const std::vector<std::string> HOME = {"UICanvas/UIGameOver/UI_Mobile/HomeButton", "UICanvas/UIGameOver/UI_NS/HomeButton"};

// What a person sees around a failed attempt: the builder starts looking at the model; a hint
// pointer that came up while they stood still is gone once the attempt ends (it used to point on
// over the failure screen); HOME brings back the title with its own framing of the showcase model
// (the camera used to stay where the attempt left it, looking at the empty ground).
TEST_F(TrialLevelTest, AfterAFailedAttemptTheHintIsGoneAndHomeShowsTheTitleFramedAsAtStart) {
    Vector3 restPosition, facing, toCentre;
    Quaternion restRotation;
    bool hintShown = false, hintOnFailure = true, timedOut = false, wireframeMarked = false;
    int blocks = 0, blocksMarked = 0, othersMarked = 0, builderMarked = 0;
    Vector3 titlePosition;
    Quaternion titleRotation;
    auto camera = [](World& w) { return w.Find("Main Camera"); };
    Driver d;
    d.WaitForState("MENU");
    d.Then([&](World& w) {
        restPosition = camera(w)->GetTransform().Position();
        restRotation = camera(w)->GetTransform().Rotation();
        return true;
    });
    d.Click(TITLE_START);
    d.WaitForState("TAP_TO_START");
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        const Transform& b = gp->playerController->GetTransform();
        facing = b.Forward();
        toCentre = gp->cameraRotationAround->orbiterCenter - b.Position();
        toCentre.y = 0;
        return true;
    });
    // Everything of the level may be seen through (the camera keeps the builder in sight through
    // whatever stands before it): its blocks', objects' and the wireframe's materials are marked,
    // the builder's are not.
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        auto marked = [](const std::shared_ptr<Material>& m) { return m && m->GetFloat("_SeeThrough", 0) > 0.5f; };
        wireframeMarked = marked(gp->materialWireframe);
        // (A level object drawn in a block's material, the trial's fan, shares the mark.)
        std::set<const Material*> blockMaterials;
        const auto renderers = gp->levelGo->GetComponentsInChildren<MeshRenderer>(true);
        for (MeshRenderer* r : renderers)
            if (r->Owner().GetComponent<BlockObject>()) {
                blocks += 1;
                blocksMarked += marked(r->sharedMaterial);
                blockMaterials.insert(r->sharedMaterial.get());
            }
        for (MeshRenderer* r : renderers)
            if (!r->Owner().GetComponent<BlockObject>() && !blockMaterials.count(r->sharedMaterial.get()))
                othersMarked += marked(r->sharedMaterial);
        for (MeshRenderer* r : gp->playerGo->GetComponentsInChildren<MeshRenderer>(true)) builderMarked += marked(r->sharedMaterial);
        return true;
    });
    d.WaitFrames(2);
    d.Click(TAP_AREA);
    d.WaitForState("START_GAME");
    // Standing still: after three seconds without building the hint comes up.
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        hintShown = gp->weatherVaneGo && gp->weatherVaneGo->ActiveInHierarchy();
        return hintShown || d.frames > 600;
    });
    DragAndHold(d, -40, [&] { return !GamePlay::GetCurrentInstance()->isPlaying() || StateNow() != "START_GAME"; }, 300,
                &timedOut);
    d.WaitForState("GAME_OVER");
    d.WaitFrames(20);
    d.Then([&](World&) {
        GamePlay* gp = GamePlay::GetCurrentInstance();
        hintOnFailure = gp->playerController->weatherVane->ActiveInHierarchy();
        return true;
    });
    ClickShown(d, HOME);
    d.WaitForState("MENU");
    d.WaitFrames(10);
    d.Then([&](World& w) {
        titlePosition = camera(w)->GetTransform().Position();
        titleRotation = camera(w)->GetTransform().Rotation();
        return true;
    });

    ASSERT_EQ(RunInProcess(d, AppOptions{}), 0);
    ASSERT_TRUE(d.Finished()) << "the script stopped at step " << d.next;
    EXPECT_FALSE(timedOut);
    EXPECT_GT(Vector3::Dot(facing, toCentre.Normalized()), 0.99f) << "the builder starts facing the model";
    EXPECT_TRUE(wireframeMarked);
    EXPECT_GT(blocks, 10);
    EXPECT_EQ(blocksMarked, blocks);
    EXPECT_GT(othersMarked, 0) << "the spikes, the plate, the deck: thinned too when they stand before the builder";
    EXPECT_EQ(builderMarked, 0);
    EXPECT_TRUE(hintShown);
    EXPECT_FALSE(hintOnFailure) << "the hint pointer stays up over the failure screen";
    EXPECT_LT(Vector3::Distance(titlePosition, restPosition), 1e-3f) << "the title keeps the attempt's camera";
    EXPECT_GT(std::fabs(Quaternion::Dot(titleRotation, restRotation)), 0.99999f);
}

}  // namespace
