/*
 * Builds the run's level records by polling the main process state at the end of each frame and
 * acting when it changes. Entering LOAD opens a record or keeps the open one for a retry, and
 * later states fill it in until GAME_CLEAR closes it. The last element of the list is the only one
 * that can be open, and the counters for clears and failures run across all levels. Write and
 * Outcome turn the result into the summary and the exit code.
 */
#include "game/autoplay/RunRecord.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "game/autoplay/MainState.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/GamePlayBase.h"
#include "game/services/EasyObjectPool.h"
#include "game/services/EffectManager.h"

using Quillon::Library::GamePlayBase;
using State = Quillon::Library::MainProcessState;

int64_t RunRecord::ResidentKb() {
    // Linux: the second number of statm is the resident set in pages.
    std::ifstream statm("/proc/self/statm");
    // Both numbers start at 0 and a failed read returns 0, so a system without this file reports
    // "unknown".
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // The page size is turned into KiB first: with 4096-byte pages, 2560 resident pages give 2560
    // * 4 = 10240.
    return resident * (int64_t(::sysconf(_SC_PAGESIZE)) / 1024);
}

namespace {
int Subtree(const engine::Transform* t) {
    int n = 1;
    for (const engine::Transform* c : t->Children()) n += Subtree(c);
    return n;
}
// The root itself is not counted, and a missing root counts as 0.
int Below(const engine::Transform* t) { return t ? Subtree(t) - 1 : 0; }
}  // namespace

int RunRecord::PooledObjects() {
    engine::World* w = engine::World::CurrentOrNull();
    auto* pools = w ? w->FindFirstActive<Quillon::Library::EasyObjectPool>() : nullptr;
    if (!pools) return -1;
    // Each entry of the dictionary adds one on top of the objects under the two roots.
    int n = Below(pools->poolCacheRoot()) + Below(pools->poolFromRoot()) + int(pools->poolDictionary.size());
    if (auto* effects = w->FindFirstActive<Quillon::Game::EffectManager>(); effects && effects->effectRoot)
        n += Below(&effects->effectRoot->GetTransform());
    return n;
}

// The pointer leads into the vector, so it must not be used after a push or pop on levels_.
RunRecord::Level* RunRecord::Open() {
    return levels_.empty() || levels_.back().cleared ? nullptr : &levels_.back();
}

// Runs once per state change, and once more when a level is skipped while the state stays LOAD.
void RunRecord::Entered(int s) {
    const engine::Clock& clock = engine::World::Current().GetClock();
    GamePlayBase* game = GamePlayBase::Current();
    const State state = State(s);
    Level* open = Open();
    if (state == State::LOAD && game) {
        std::string name = game->LogLevelName();
        std::string shown = game->LevelName();
        // A retry (or a return through the title) loads the same level again; anything else is a new one.
        if (open && (open->name != name || open->shown != shown)) open = nullptr;
        if (!open) {
            // A level that was loaded but never started leaves no record once a different one
            // loads.
            if (!levels_.empty() && !levels_.back().played) levels_.pop_back();
            Level l;
            l.name = name;
            l.shown = shown;
            std::string size;
            int colorGroup = 0;
            game->GetCurrentLevel(l.model, size, colorGroup);
            // With a maxLevel of 50, index 49 is still an ordinary level and index 50 is random.
            l.random = game->levelIndex >= game->maxLevel;
            l.startFrame = clock.frameCount;
            l.startTime = clock.time;
            l.objectsAtLoad = engine::World::Current().Counters().objects;
            levels_.push_back(l);
        }
        return;
    }
    if (!open) return;
    // Measured from the first load, so failed attempts count: loaded at frame 100, lost at 400 and
    // cleared at 900 gives 300, then 800.
    auto stamp = [&](Level& l) {
        l.frames = clock.frameCount - l.startFrame;
        l.gameSeconds = clock.time - l.startTime;
        if (game) {
            l.blocks = game->BuiltBlockCount();
            l.totalBlocks = game->LevelBlockCount();
        }
    };
    switch (state) {
        case State::TAP_TO_START:
            // After play has started, a retry no longer overwrites the first measurements.
            if (!open->played) {
                open->objects = engine::World::Current().Counters().objects;
                // The level's effect set was just made afresh: pools left from earlier levels would add to it.
                open->pooled = PooledObjects();
            }
            break;
        case State::START_GAME: open->played = true; break;
        // The record stays open, so the next attempt at the same level adds to it.
        case State::GAME_OVER:
            ++open->failures;
            ++failures_;
            stamp(*open);
            break;
        case State::GAME_CLEAR:
            stamp(*open);
            open->residentKb = ResidentKb();
            open->cleared = true;
            ++clears_;
            break;
        default: break;
    }
}

// A state entered and left again between two frame ends goes unseen. Skips are handled before the
// state change, so that the skipped level's record is out of the way when the next one opens.
void RunRecord::EndFrame() {
    std::optional<State> state = CurrentMainState();
    if (!state) return;
    // A level that could not be loaded was skipped while the main process stays in LOAD: its
    // record goes to the skipped ones and the next level's opens.
    if (GamePlayBase* game = GamePlayBase::Current(); game && game->levelsSkipped != skipsSeen_) {
        skipsSeen_ = game->levelsSkipped;
        if (Level* open = Open(); open && !open->played) {
            skipped_.push_back(*open);
            levels_.pop_back();
        }
        // Staying in LOAD is no state change, so the next level has to be opened here. If LOAD was
        // only just reached, the check below does it instead.
        if (*state == State::LOAD && int(*state) == lastState_) Entered(lastState_);
    }
    if (int(*state) != lastState_) {
        lastState_ = int(*state);
        Entered(lastState_);
    }
    // The quota is met once the last clear's screen is left: the next-level press has saved by then.
    if (stopAfterClears_ > 0 && clears_ >= stopAfterClears_ && *state != State::GAME_CLEAR && !quitRequested_) {
        // Keeps the log line and the quit request to one, even if more frames end afterwards.
        quitRequested_ = true;
        engine::Log::Info("[RunRecord] {0} levels cleared; the run ends", clears_);
        engine::World::Current().RequestQuit();
    }
}

void RunRecord::Write(engine::Json& summary) const {
    summary["failures"] = failures_;
    engine::Json levels = engine::Json::array();
    engine::World* world = engine::World::CurrentOrNull();
    GamePlayBase* game = GamePlayBase::Current();
    for (size_t i = 0; i < levels_.size(); ++i) {
        // A copy, because the live figures below must not change the record.
        Level l = levels_[i];
        if (!l.played) continue;
        // Only the last record can still be in play. An earlier one left without a clear keeps the
        // figures of its last failure, or zeros if it had none.
        if (!l.cleared && i + 1 == levels_.size() && world) {
            // The level being played when the run ended: up to now.
            l.frames = world->GetClock().frameCount - l.startFrame;
            l.gameSeconds = world->GetClock().time - l.startTime;
            if (game) l.blocks = game->BuiltBlockCount(), l.totalBlocks = game->LevelBlockCount();
        }
        engine::Json j;
        j["name"] = l.name;
        j["shown"] = l.shown;
        j["model"] = l.model;
        j["random"] = l.random;
        j["frames"] = l.frames;
        j["game_seconds"] = l.gameSeconds;
        j["blocks"] = l.blocks;
        j["total_blocks"] = l.totalBlocks;
        j["failures"] = l.failures;
        j["cleared"] = l.cleared;
        j["objects_at_load"] = l.objectsAtLoad;
        j["objects"] = l.objects;
        j["pooled"] = l.pooled;
        j["resident_kb"] = l.residentKb;
        levels.push_back(std::move(j));
    }
    summary["levels"] = std::move(levels);
    engine::Json skipped = engine::Json::array();
    for (const Level& l : skipped_) skipped.push_back({{"name", l.name}, {"shown", l.shown}, {"model", l.model}, {"random", l.random}});
    summary["skipped"] = std::move(skipped);
}

// Without a quota the outcome is 0 whatever happened; with a quota of 5, 3 clears give the
// missed-quota code and 5 or more give 0.
int RunRecord::Outcome() const {
    if (stopAfterClears_ <= 0 || clears_ >= stopAfterClears_) return 0;
    engine::Log::Error("[RunRecord] The run ended with {0} of the {1} levels asked for cleared", clears_, stopAfterClears_);
    return QUOTA_MISSED_EXIT_CODE;
}
