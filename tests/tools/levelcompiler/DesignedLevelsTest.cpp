// The designed levels as they ship: every declaration of assets/models/ against its compiled
// archive (blocks, pieces, dynamic pieces, hidden blocks, and what each block carries), the garden
// course laid out by the area tool from the area pieces and the stored description, the stage and
// random-stage tables that point at them, rebuilds byte for byte, and a run of the game itself that
// loads each level in turn and clears it with the developer switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <set>
#include <tuple>

#include "engine/app/Application.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/PrefabWriter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSetup.h"
#include "game/core/EventManager.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/data/PlayerPrefsForJsonData.h"
#include "game/data/StaticTables.h"
#include "game/flow/MainProcessManager.h"
#include "game/gameplay/BlockAction.h"
#include "game/gameplay/BlockGroup.h"
#include "game/gameplay/BlockInteractive.h"
#include "game/gameplay/BlockObject.h"
#include "game/gameplay/BlockTrigger.h"
#include "game/gameplay/TriggerEnterExit.h"
#include "game/library/MoveingBezier.h"
#include "game/library/MoveingTo.h"
#include "game/library/SelfScale.h"
#include "game/library/VirtualOrbiterRotationAround.h"
#include "game/gameplay/DirectionalAirflow.h"
#include "game/gameplay/DynamicBlock.h"
#include "game/gameplay/GamePlay.h"
#include "game/gameplay/GameTrigger.h"
#include "game/gameplay/Level.h"
#include "game/geometry/LevelDataForEdit.h"
#include "game/geometry/LevelService.h"
#include "game/library/TransformAnimation.h"
#include "support/GameDriver.h"
#include "support/GameSettingsScope.h"
#include "tools/levelcompiler/LevelCompiler.h"
#include "tools/levelcompiler/PieceCut.h"

namespace fs = std::filesystem;
using namespace LevelCompiler;
namespace Lib = Quillon::Library;

namespace {

const fs::path SOURCE = WIREBUILD_SOURCE_DIR;
const fs::path MODELS = SOURCE / "assets" / "models";
const fs::path RESOURCES = SOURCE / "assets" / "Resources";
const fs::path DATA = SOURCE / "assets" / "data";
// The level the area tool makes from the stored description, between the models' levels.
constexpr int GARDEN = 13;
// The levels of assets/models/.
constexpr size_t MODEL_LEVELS = 24;

// What a level should hold, from its source.
struct Expected {
    std::string file, name, size;
    int number = 0, blocks = 0, pieces = 0, dynamicPieces = 0, hidden = 0;
    int deadly = 0, platforms = 0, pushers = 0, moving = 0, trophies = 0;
};

// What a level holds, counted on a tree of the game's components.
struct Counted {
    int blocks = 0, pieces = 0, dynamicPieces = 0, hidden = 0;
    int deadly = 0, platforms = 0, pushers = 0;
};

Counted Count(const engine::SceneObject& root) {
    Counted c;
    for (BlockObject* b : root.GetComponentsInChildren<BlockObject>(true)) {
        ++c.blocks;
        if (!b->Owner().ActiveInHierarchy()) ++c.hidden;
    }
    c.pieces = int(root.GetComponentsInChildren<BlockGroup>(true).size());
    c.dynamicPieces = int(root.GetComponentsInChildren<DynamicBlock>(true).size());
    for (GameTrigger* t : root.GetComponentsInChildren<GameTrigger>(true))
        c.deadly += t->triggerType == GameTriggerManager::TriggerType::DIE;
    for (BlockInteractive* i : root.GetComponentsInChildren<BlockInteractive>(true))
        c.platforms += i->interactiveType == BlockInteractive::InteractiveType::DECK && i->Owner().CompareTag("Floor");
    c.pushers = int(root.GetComponentsInChildren<DirectionalAirflow>(true).size());
    return c;
}

class DesignedLevels : public ::testing::Test {
protected:
    flowtest::GameSettingsScope settings_;  // the game-wide switches, put back when the test ends
    static void SetUpTestSuite() {
        RegisterAllComponents();
        world_ = new engine::World();
        engine::AssetSettings settings;
        settings.workerThreads = 0;
        store_ = new engine::AssetStore(RESOURCES.string(), DATA.string(), settings);
        RegisterAssetKinds(*store_);
        for (const auto& e : fs::directory_iterator(MODELS))
            if (e.path().extension() == ".level") {
                SourceError error;
                std::optional<LevelSource> source = ReadLevelSource(e.path().string(), StagesOf(*store_), error);
                PieceCut cut;
                ASSERT_TRUE(source && CutPieces(*source, cut, error)) << error.Text();
                Expected x;
                x.file = e.path().filename().string();
                x.name = source->Name();
                x.size = source->size;
                x.number = source->number;
                x.blocks = int(source->blocks.size());
                x.pieces = int(source->pieces.size());
                for (size_t p = 0; p < source->pieces.size(); ++p) {
                    x.dynamicPieces += source->pieces[p].Dynamic();
                    x.moving += !source->pieces[p].movers.empty();
                    if (cut.revealedBy[p] >= 0) x.hidden += int(cut.blocks[p].size());
                }
                for (const ObjectDecl& o : source->objects) {
                    x.deadly += o.kind == ObjectDecl::Kind::Deadly || o.kind == ObjectDecl::Kind::Thruster;
                    x.platforms += o.kind == ObjectDecl::Kind::Platform;
                    x.pushers += o.kind == ObjectDecl::Kind::Airflow || o.kind == ObjectDecl::Kind::Trampoline;
                    x.trophies += o.kind == ObjectDecl::Kind::Trophy;
                }
                levels_.push_back(x);
            }
        std::sort(levels_.begin(), levels_.end(), [](const Expected& a, const Expected& b) { return a.number < b.number; });
    }
    static void TearDownTestSuite() {
        delete store_;
        delete world_;
        levels_.clear();
    }
    static inline engine::World* world_ = nullptr;
    static inline engine::AssetStore* store_ = nullptr;
    static inline std::vector<Expected> levels_;
};

}  // namespace

// Every shipped archive holds what its source says, made of the parts the game expects.
TEST_F(DesignedLevels, EachArchiveHoldsWhatItsSourceSays) {
    ASSERT_EQ(levels_.size(), MODEL_LEVELS);
    for (const Expected& x : levels_) {
        SCOPED_TRACE(x.file);
        std::unique_ptr<engine::AssetArchive> archive = store_->OpenArchive(GamePlay::LevelRelativePath(x.number));
        ASSERT_TRUE(archive);
        std::shared_ptr<engine::Prefab> level = archive->LoadTemplate(x.name);
        ASSERT_TRUE(level);
        const engine::SceneObject& root = *level->Root();
        EXPECT_TRUE(root.GetComponent<Level>());
        Counted c = Count(root);
        EXPECT_EQ(c.blocks, x.blocks);
        EXPECT_EQ(c.pieces, x.pieces);
        EXPECT_EQ(c.dynamicPieces, x.dynamicPieces);
        EXPECT_EQ(c.hidden, x.hidden);
        EXPECT_EQ(c.deadly, x.deadly);
        EXPECT_EQ(c.platforms, x.platforms);
        EXPECT_EQ(c.pushers, x.pushers);
        // Each block: the tag, a cube the level controller's first model name matches, its real
        // material, a trigger collider and its building action, in exactly one piece.
        std::set<const BlockObject*> inPieces;
        for (BlockGroup* g : root.GetComponentsInChildren<BlockGroup>(true))
            for (BlockObject* b : g->Owner().GetComponentsInChildren<BlockObject>(true)) EXPECT_TRUE(inPieces.insert(b).second);
        for (BlockObject* b : root.GetComponentsInChildren<BlockObject>(true)) {
            const engine::SceneObject& o = b->Owner();
            EXPECT_TRUE(o.CompareTag("BlockObject"));
            auto* filter = o.GetComponent<engine::MeshFilter>();
            auto* renderer = o.GetComponent<engine::MeshRenderer>();
            auto* collider = o.GetComponent<engine::BoxCollider>();
            ASSERT_TRUE(filter && filter->mesh && renderer && renderer->sharedMaterial && collider) << o.Name();
            EXPECT_EQ(filter->mesh->Name().rfind("Cube", 0), 0u);
            EXPECT_EQ(renderer->sharedMaterial->Path().rfind("Material/Block/", 0), 0u);
            EXPECT_TRUE(collider->IsTrigger());
            EXPECT_TRUE(o.GetComponent<BlockAction>());
            EXPECT_TRUE(inPieces.count(b)) << o.Name() << " is in no piece";
        }
        // What a dynamic piece switches on is off until then.
        for (DynamicBlock* d : root.GetComponentsInChildren<DynamicBlock>(true)) {
            EXPECT_TRUE(d->enableDynamic);
            for (auto* t : d->Owner().GetComponents<Lib::TransformAnimation>()) EXPECT_FALSE(t->IsEnabled()) << d->Owner().Name();
        }
        archive->Close();
    }
}

// The levels meet the design: sizes of 150 to 3,000 blocks in 3 to 12 pieces, and across them,
// pieces that come alive, deadly objects, platforms and airflows.
TEST_F(DesignedLevels, TheLevelsHaveWhatTheDesignAsks) {
    int withMovers = 0, withDeadly = 0, withPlatform = 0, withPusher = 0;
    std::set<std::string> sizes;
    for (const Expected& x : levels_) {
        SCOPED_TRACE(x.file);
        EXPECT_GE(x.blocks, 150);
        EXPECT_LE(x.blocks, 3000);
        EXPECT_GE(x.pieces, 3);
        EXPECT_LE(x.pieces, 12);
        withMovers += x.moving > 0;
        withDeadly += x.deadly > 0;
        withPlatform += x.platforms > 0;
        withPusher += x.pushers > 0;
        sizes.insert(x.size);
    }
    EXPECT_GE(withMovers, 4);
    EXPECT_GE(withDeadly, 3);
    EXPECT_GE(withPlatform, 2);
    EXPECT_GE(withPusher, 1);
    EXPECT_EQ(sizes, (std::set<std::string>{"S", "M", "L"}));
    // Harder along the sequence: the last level has more to build and to avoid than the first.
    EXPECT_LT(levels_.front().blocks + 100 * levels_.front().deadly, levels_.back().blocks + 100 * levels_.back().deadly);
}

// What of the game's level mechanics each shipped level uses, counted on its archive, and the
// number of levels using each (printed): every mechanic reaches the player in at least two
// levels, and each is wired as it plays: a plate wakes gates whose opening waits for it, once; a
// switch shows a hidden object; a marker's arrow waits hidden; a timestop stops the clock once and
// its gem shrinks on the real clock; a thruster kills; a Bezier path moves a deck the builder rides.
TEST_F(DesignedLevels, EveryMechanicIsInAtLeastTwoShippedLevels) {
    using IT = BlockInteractive::InteractiveType;
    using TT = GameTriggerManager::TriggerType;
    const std::vector<std::string> mechanics = {"deadly",       "moving platform", "airflow or trampoline", "plate and gate (LINKED)",
                                                "once-only",    "time stop",       "thruster (THRUSTING)",  "switch (BlockTrigger)",
                                                "marker (TriggerEnterExit)", "trophy (GAME_CLEAR)", "Bezier path (MoveingBezier)",
                                                "orbit (VirtualOrbiterRotationAround)", "SelfScale"};
    std::map<std::string, std::vector<int>> usedBy;
    std::vector<int> numbers;
    for (const Expected& x : levels_) numbers.push_back(x.number);
    numbers.push_back(GARDEN);
    std::sort(numbers.begin(), numbers.end());
    for (int number : numbers) {
        SCOPED_TRACE("level " + std::to_string(number));
        std::unique_ptr<engine::AssetArchive> archive = store_->OpenArchive(GamePlay::LevelRelativePath(number));
        ASSERT_TRUE(archive);
        std::shared_ptr<engine::Prefab> level = archive->LoadTemplate(GamePlay::LevelFileName(number));
        ASSERT_TRUE(level);
        const engine::SceneObject& root = *level->Root();
        std::set<std::string> uses;
        const Counted c = Count(root);
        if (c.deadly) uses.insert("deadly");
        if (c.platforms) uses.insert("moving platform");
        if (c.pushers) uses.insert("airflow or trampoline");
        for (BlockInteractive* i : root.GetComponentsInChildren<BlockInteractive>(true)) {
            const engine::SceneObject& o = i->Owner();
            if (i->triggerOnes) uses.insert("once-only");
            if (i->enableStopTime) {
                uses.insert("time stop");
                EXPECT_GT(i->totalStopTime, 0.0f) << o.Name();
                EXPECT_TRUE(i->triggerOnes) << o.Name() << " stops the clock more than once";
                ASSERT_EQ(i->linkedObject.size(), 1u) << o.Name();
                auto* shrink = i->linkedObject[0]->GetComponent<Lib::SelfScale>();
                ASSERT_TRUE(shrink) << o.Name();
                EXPECT_FALSE(shrink->IsEnabled()) << "the gem shrinks before it is taken";
                EXPECT_TRUE(shrink->useUnscaleTime) << "the gem would stand still with the clock";
            } else if (i->interactiveType == IT::LINKED) {
                uses.insert("plate and gate (LINKED)");
                EXPECT_TRUE(i->enableScript && i->triggerOnes) << o.Name();
                EXPECT_FALSE(i->linkedObject.empty()) << o.Name();
                for (engine::SceneObject* gate : i->linkedObject) {
                    ASSERT_TRUE(gate) << o.Name();
                    auto* opening = gate->GetComponent<Lib::MoveingTo>();
                    ASSERT_TRUE(opening) << gate->Name();
                    EXPECT_FALSE(opening->IsEnabled()) << gate->Name() << " opens before its plate is stepped on";
                    EXPECT_FALSE(opening->loop) << gate->Name();
                    EXPECT_FALSE(gate->GetComponent<engine::BoxCollider>()->IsTrigger()) << gate->Name() << " does not bar the way";
                }
            }
            if (i->interactiveType == IT::THRUSTING) {
                uses.insert("thruster (THRUSTING)");
                auto* t = o.GetComponent<GameTrigger>();
                EXPECT_TRUE(t && t->triggerType == TT::DIE && o.CompareTag("GameTrigger")) << o.Name();
                EXPECT_TRUE(o.GetComponent<Lib::MoveingTo>()) << o.Name() << " does not thrust";
            }
        }
        for (BlockTrigger* t : root.GetComponentsInChildren<BlockTrigger>(true)) {
            uses.insert("switch (BlockTrigger)");
            ASSERT_TRUE(t->activeObject) << t->Owner().Name();
            EXPECT_FALSE(t->activeObject->ActiveSelf()) << t->activeObject->Name() << " is out before its switch";
        }
        for (TriggerEnterExit* t : root.GetComponentsInChildren<TriggerEnterExit>(true)) {
            uses.insert("marker (TriggerEnterExit)");
            ASSERT_TRUE(t->canEnterActiveObject) << t->Owner().Name();
            EXPECT_FALSE(t->canEnterActiveObject->ActiveSelf()) << "the arrow's template shows";
        }
        for (GameTrigger* t : root.GetComponentsInChildren<GameTrigger>(true))
            if (t->triggerType == TT::GAME_CLEAR) {
                uses.insert("trophy (GAME_CLEAR)");
                EXPECT_TRUE(t->Owner().CompareTag("GameTrigger")) << t->Owner().Name();
                EXPECT_FALSE(t->Owner().GetComponent<engine::BoxCollider>()->IsTrigger()) << "only solid bodies are touched";
            }
        for (Lib::MoveingBezier* b : root.GetComponentsInChildren<Lib::MoveingBezier>(true)) {
            uses.insert("Bezier path (MoveingBezier)");
            ASSERT_TRUE(b->bezierSplineBehaviour && b->target) << b->Owner().Name();
            EXPECT_TRUE(b->bezierSplineBehaviour->bezierSpline.IsWellFormed());
            EXPECT_TRUE(b->target->CompareTag("Floor")) << "the path moves no deck";
        }
        if (!root.GetComponentsInChildren<Lib::VirtualOrbiterRotationAround>(true).empty())
            uses.insert("orbit (VirtualOrbiterRotationAround)");
        if (!root.GetComponentsInChildren<Lib::SelfScale>(true).empty()) uses.insert("SelfScale");
        for (const std::string& m : uses) usedBy[m].push_back(number);
        archive->Close();
    }
    std::printf("%-40s %s\n", "mechanic", "levels using it");
    for (const std::string& m : mechanics) {
        std::string list;
        for (int n : usedBy[m]) list += " " + std::to_string(n);
        std::printf("%-40s %zu:%s\n", m.c_str(), usedBy[m].size(), list.c_str());
        EXPECT_GE(usedBy[m].size(), 2u) << m;
    }
}

// A piece that comes alive takes its blocks along and keeps them above the ground: no corner of a
// spinning piece's blocks passes below the ground's top (the car's 2 x 3 tyres turning about their
// middles reached 0.3 into it), and no block of another piece lies right behind a moving piece's
// block along its move (the rocket's flame stayed on the pad under the lifted rocket).
TEST_F(DesignedLevels, WhatComesAliveTakesItsBlocksAlongAndStaysAboveTheGround) {
    int spins = 0, moves = 0;
    for (const auto& e : fs::directory_iterator(MODELS)) {
        if (e.path().extension() != ".level") continue;
        SCOPED_TRACE(e.path().filename().string());
        SourceError error;
        std::optional<LevelSource> source = ReadLevelSource(e.path().string(), StagesOf(*store_), error);
        PieceCut cut;
        ASSERT_TRUE(source && CutPieces(*source, cut, error)) << error.Text();
        std::map<std::tuple<int, int, int>, size_t> pieceAt;
        for (size_t p = 0; p < cut.blocks.size(); ++p)
            for (int b : cut.blocks[p]) {
                const Cell& c = source->blocks[b].cell;
                pieceAt[{c.x, c.y, c.z}] = p;
            }
        for (size_t p = 0; p < source->pieces.size(); ++p) {
            const PieceDecl& decl = source->pieces[p];
            SCOPED_TRACE(decl.name);
            for (const Mover& m : decl.movers) {
                if (m.kind == Mover::Kind::Spin) {
                    ++spins;
                    // Where the game turns it: about the axis through its pivot (a cell's centre),
                    // or the middle of its blocks' bottom.
                    engine::Vector3 pivot;
                    if (decl.pivot) {
                        pivot = {decl.pivot->x, decl.pivot->y + 0.5f, decl.pivot->z};
                    } else {
                        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f, y0 = 1e9f;
                        for (int b : cut.blocks[p]) {
                            const Cell& c = source->blocks[b].cell;
                            x0 = std::min(x0, float(c.x)), x1 = std::max(x1, float(c.x));
                            z0 = std::min(z0, float(c.z)), z1 = std::max(z1, float(c.z));
                            y0 = std::min(y0, float(c.y));
                        }
                        pivot = {(x0 + x1) * 0.5f, y0, (z0 + z1) * 0.5f};
                    }
                    const engine::Vector3 axis = engine::Vector3{m.value.x, m.value.y, m.value.z}.Normalized();
                    float lowest = 1e9f;
                    for (int b : cut.blocks[p]) {
                        const engine::Vector3 centre = CellCentre(source->blocks[b].cell);
                        for (int i = 0; i < 8; ++i) {
                            const engine::Vector3 r = centre + engine::Vector3{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                                               (i & 4) ? 0.5f : -0.5f} - pivot;
                            const engine::Vector3 along = axis * engine::Vector3::Dot(r, axis);
                            // The corner goes round a circle about the axis: its lowest point.
                            lowest = std::min(lowest, pivot.y + along.y -
                                                          (r - along).Magnitude() * std::sqrt(std::max(0.0f, 1 - axis.y * axis.y)));
                        }
                    }
                    EXPECT_GE(lowest, -1e-4f) << "a turning block reaches into the ground";
                }
                if (m.kind == Mover::Kind::Move) {
                    ++moves;
                    const int step[3] = {(m.value.x > 0) - (m.value.x < 0), (m.value.y > 0) - (m.value.y < 0),
                                         (m.value.z > 0) - (m.value.z < 0)};
                    for (int b : cut.blocks[p]) {
                        const Cell& c = source->blocks[b].cell;
                        for (int axis = 0; axis < 3; ++axis) {
                            if (!step[axis]) continue;
                            const std::tuple<int, int, int> behind{c.x - (axis == 0) * step[0], c.y - (axis == 1) * step[1],
                                                                   c.z - (axis == 2) * step[2]};
                            auto it = pieceAt.find(behind);
                            if (it != pieceAt.end() && it->second != p)
                                ADD_FAILURE() << source->pieces[it->second].name << " at " << std::get<0>(behind) << " "
                                              << std::get<1>(behind) << " " << std::get<2>(behind) << " stays behind";
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(spins, 0);
    EXPECT_GT(moves, 0);
}

// The stage table plays the levels in their numbers' order with their sizes (the garden course
// among them); the random stages reuse them with other colour groups.
TEST_F(DesignedLevels, TheTablesPointAtThem) {
    auto text = [](const char* name) { return ReadTextFile((RESOURCES / "Static" / name).string()).value_or(""); };
    auto* stages = Lib::StageInfoListDataManager::CreateInstance();
    stages->Init(text("StageInfoList.json"));
    auto* randoms = Lib::RandomStageListDataManager::CreateInstance();
    randoms->Init(text("RandomStageList.json"));
    auto* groups = Lib::ColorGroupListDataManager::CreateInstance();
    groups->Init(text("ColorGroupList.json"));
    ASSERT_EQ(stages->Count(), int(levels_.size()) + 1);
    Lib::StageInfoListData garden;
    ASSERT_TRUE(stages->TryGetValue(GARDEN - 1, garden));
    EXPECT_EQ(garden.LevelPrefabID, GARDEN) << "the garden course is the thirteenth stage";
    EXPECT_EQ(garden.Size, "L");
    for (size_t i = 0; i < levels_.size(); ++i) {
        SCOPED_TRACE(levels_[i].file);
        Lib::StageInfoListData row;
        ASSERT_TRUE(stages->TryGetValue(levels_[i].number - 1, row));
        EXPECT_EQ(row.LevelPrefabID, levels_[i].number);
        EXPECT_EQ(row.Size, levels_[i].size);
        char picture[32];
        std::snprintf(picture, sizeof picture, "Level_%03d.png", row.LevelPrefabID);
        EXPECT_TRUE(fs::exists(DATA / "Album" / picture)) << picture;
        const std::set<int> colours{row.ColorGroupID, row.ColorGroupID1, row.ColorGroupID2, row.ColorGroupID3};
        EXPECT_EQ(colours.size(), 4u) << "the random stages show the level in colours of its own";
        for (int g : colours) EXPECT_TRUE(groups->ContainsKey(g)) << g;
    }
    std::set<int> replayed;
    for (const Lib::RandomStageListData& r : randoms->ToArray()) {
        EXPECT_TRUE(stages->ContainsKey(r.LevelID)) << r.LevelID;
        replayed.insert(r.LevelID);
    }
    EXPECT_EQ(replayed.size(), levels_.size() + 1) << "the random phase reuses every designed level";
}

// Compiling a level again from the committed sources gives the committed archive, byte for byte,
// and the materials it uses are the committed ones.
TEST_F(DesignedLevels, ARebuildGivesTheCommittedBytes) {
    const fs::path out = fs::temp_directory_path() / ("wb-levels-" + std::to_string(::getpid()));
    fs::remove_all(out);
    CompileOptions o;
    o.resources = RESOURCES.string();
    o.data = out.string();
    o.checkMaterialsOnly = true;  // the sources' materials must be what is committed; nothing is written there
    CompileResult r;
    std::string error;
    ASSERT_TRUE(CompileLevel((MODELS / "windmill.level").string(), o, r, error)) << error;
    const std::string rebuilt = ReadTextFile(r.archive).value_or("");
    const std::string committed = ReadTextFile((DATA / GamePlay::LevelRelativePath(r.number)).string()).value_or("");
    EXPECT_FALSE(rebuilt.empty());
    EXPECT_TRUE(rebuilt == committed) << "run levelcompiler --all and commit what it writes";
    fs::remove_all(out);
}

// The game loads every designed level in turn, as a player's run does, and the developer switch
// builds each to the clear: what the level holds in play is what its source says.
TEST_F(DesignedLevels, EachLoadsInTheGameAndTheDeveloperSwitchClearsIt) {
    struct Seen {
        Counted atStart;
        int total = 0, built = 0;
        bool cleared = false;
    };
    // In the order the run plays them; a retry after a death is the same level again.
    std::vector<std::pair<std::string, Seen>> seen;
    std::string last;
    e2etest::Driver d;
    d.Then([&](engine::World&) {
        auto* m = Lib::MainProcessManager::Current();
        GamePlay* gp = GamePlay::GetCurrentInstance();
        const std::string state = m ? m->CurrentStateName() : "";
        if (state != last && gp && gp->level && gp->levelGo) {
            const std::string name = gp->level->Owner().Name();
            if (state == "TAP_TO_START" && (seen.empty() || seen.back().first != name)) {
                seen.push_back({name, {}});
                seen.back().second.atStart = Count(*gp->levelGo);
                seen.back().second.total = gp->level->totalBlocks;
            }
            if (state == "GAME_CLEAR" && !seen.empty()) {
                seen.back().second.cleared = true;
                seen.back().second.built = gp->level->currentBlocks;
            }
        }
        last = state;
        return false;  // the run ends itself after the last level
    });

    Lib::GamePlaySaveData::ResetForTests();
    Lib::PlayerPrefsForJsonData::PlayerPrefsData = {};
    Quillon::Game::EventManager::Clear();
    Lib::GameSetting::Instance()->language = Lib::Language::English;
    const fs::path dir = fs::temp_directory_path() / ("wb-designed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "xdg");
    setenv("XDG_RUNTIME_DIR", (dir / "xdg").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AppOptions o;
    o.headless = true;
    o.render = false;
    o.fixedFps = 30;
    o.autoplay = true;  // the screens in between are pressed as a player presses them
    o.devBuild = true;
    o.levels = int(levels_.size()) + 1;
    o.frames = 120000;
    o.windowWidth = 180;
    o.windowHeight = 320;
    o.windowGiven = true;
    o.saveDir = (dir / "save").string();
    o.dataRoot = (SOURCE / "assets").string();
    engine::Application app;
    app.Configure(o);
    Wirebuild::InstallGame(app);
    auto boot = app.onStart;
    app.onStart = [boot, &d](engine::Application& a) {
        boot(a);
        a.GetWorld().AddSystem(&d);
    };
    app.Run();
    app.GetWorld().RemoveSystem(&d);
    fs::remove_all(dir);

    ASSERT_EQ(seen.size(), levels_.size() + 1);
    {
        SCOPED_TRACE("the garden course, played as " + seen[GARDEN - 1].first);
        std::unique_ptr<engine::AssetArchive> archive = store_->OpenArchive(GamePlay::LevelRelativePath(GARDEN));
        ASSERT_TRUE(archive);
        std::shared_ptr<engine::Prefab> level = archive->LoadTemplate(GamePlay::LevelFileName(GARDEN));
        ASSERT_TRUE(level);
        const Counted c = Count(*level->Root());
        const Seen& s = seen[GARDEN - 1].second;
        EXPECT_EQ(s.total, c.blocks);
        EXPECT_EQ(s.atStart.pieces, c.pieces);
        EXPECT_TRUE(s.cleared);
        EXPECT_EQ(s.built, c.blocks);
    }
    for (size_t i = 0; i < levels_.size(); ++i) {
        const Expected& x = levels_[i];
        SCOPED_TRACE(x.file + " played as " + seen[size_t(x.number - 1)].first);
        const Seen& s = seen[size_t(x.number - 1)].second;
        EXPECT_EQ(s.total, x.blocks);
        EXPECT_EQ(s.atStart.pieces, x.pieces);
        EXPECT_EQ(s.atStart.dynamicPieces, x.dynamicPieces);
        EXPECT_EQ(s.atStart.hidden, x.hidden);
        EXPECT_TRUE(s.cleared);
        // A trophy touched on the way clears the level with blocks left.
        if (x.trophies == 0) EXPECT_EQ(s.built, x.blocks);
        else EXPECT_LE(s.built, x.blocks);
    }
}

// The garden course: the stored description lays the area pieces end to end along the large
// stage, the start piece where the builder starts; the level archive is what the area tool builds
// from it now, byte for byte.
TEST_F(DesignedLevels, TheGardenIsLaidOutFromAreaPiecesEndToEnd) {
    std::optional<std::string> text = ReadTextFile((RESOURCES / (LevelDataForEdit::PATH + ".json")).string());
    ASSERT_TRUE(text);
    std::optional<LevelDataForEdit> description = LevelDataForEdit::FromJson(*text);
    ASSERT_TRUE(description);
    auto stored = std::find_if(description->aryLevel.begin(), description->aryLevel.end(),
                               [](const LevelDataForEdit::Level& l) { return l.name == "Level_" + std::to_string(GARDEN); });
    ASSERT_NE(stored, description->aryLevel.end());
    ASSERT_GE(stored->aryObject.size(), 5u);
    EXPECT_EQ(stored->aryObject.front().n, "Start");
    EXPECT_EQ(stored->aryObject.back().n, "End");
    float reach = -18.0f;  // the large stage's ground runs from -18 to 18
    int turned = 0;
    for (const LevelDataForEdit::LevelObject& o : stored->aryObject) {
        SCOPED_TRACE(o.n);
        std::shared_ptr<engine::Prefab> area = store_->Load<engine::Prefab>(LevelService::RESOURCES_PATH + o.n.substr(0, 12));
        ASSERT_TRUE(area);
        engine::Transform* ground = area->Root()->GetTransform().Find("ground");
        ASSERT_TRUE(ground);
        const float half = ground->LocalScale().y * 0.5f;
        EXPECT_GE(o.p.z - half, reach - 1e-3f) << "pieces do not overlap";
        EXPECT_LE(o.p.z - half, reach + 1e-3f + (o.n == "Start" ? 0.5f : 0.0f)) << "and leave no gap";
        reach = o.p.z + half;
        turned += o.n.find("(r)") != std::string::npos && std::fabs(o.r.y - 180.0f) < 1e-3f;
    }
    EXPECT_LE(reach, 18.0f);
    EXPECT_EQ(turned, 1);
    EXPECT_FLOAT_EQ(stored->aryObject.front().p.z, -15.0f) << "the large stage's start";

    // Rebuilt from the description the way the area tool does, the tree is the shipped one.
    LevelDataForEdit::SetInstance(*description);
    std::string rebuilt;
    {
        engine::World::Batch batch(*world_);
        engine::SceneObject* root = world_->CreateObject(GamePlay::LevelFileName(GARDEN));
        ASSERT_TRUE(LevelService::EditeCreateLevelByLevel(GARDEN, &root->GetTransform()));
        root->AddComponent<Level>()->lowY = 0.0f;
        rebuilt = engine::PrefabWriter::ToText(engine::PrefabWriter::WritePrefab(*root));
        world_->DestroyImmediate(root);
    }
    std::unique_ptr<engine::AssetArchive> archive = store_->OpenArchive(GamePlay::LevelRelativePath(GARDEN));
    ASSERT_TRUE(archive);
    std::optional<std::string> shipped = archive->ReadEntry(GamePlay::LevelFileName(GARDEN) + ".prefab.json");
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(*shipped == rebuilt) << "run arealevel --level " << GARDEN << " --archive and commit what it writes";
}
