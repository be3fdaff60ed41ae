// The run as its summary tells it: every level played, in order, with its name, how long it took
// from its load to its clear and how many blocks were built, and the failures on the way. With a
// quota (--levels N) it also ends the run after the Nth clear, once the next-level press has saved
// the progress. It watches the main process at the end of every frame and changes nothing in the
// game, so a replayed run records (and ends) exactly like the run it was recorded from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

class RunRecord : public engine::System {
public:
    struct Level {
        std::string name;       // the name analytics reports ("Level-3")
        std::string shown;      // the name the player reads ("Level 3")
        int model = 0;          // the level file's model number
        bool random = false;    // a stage of the endless random phase
        int64_t frames = 0;     // from the first load of the level to its clear (or to now)
        double gameSeconds = 0;
        int blocks = 0;         // built when it was cleared (or when it was left)
        int totalBlocks = 0;
        int failures = 0;
        bool cleared = false;
        int objectsAtLoad = 0;    // scene objects when its first load began (the last level gone)
        int objects = 0;          // scene objects when the level was ready to start (first time)
        int64_t residentKb = 0;   // the program's resident memory at the clear (0 where unknown)
        int pooled = -1;          // objects the effect pools held when it was ready to start (first time)

        int64_t startFrame = 0;
        double startTime = 0;
        bool played = false;  // play started at least once
    };

    // The exit code of a run that ended with fewer clears than its quota.
    static constexpr int QUOTA_MISSED_EXIT_CODE = 4;

    // stopAfterClears <= 0: never end the run.
    explicit RunRecord(int stopAfterClears = -1) : stopAfterClears_(stopAfterClears) {}

    void EndFrame() override;

    // Adds "failures", "levels" and "skipped" (the levels that could not be loaded) to the run's
    // summary object.
    void Write(engine::Json& summary) const;
    // At the end of the run: 0 when the quota (if any) was met, else QUOTA_MISSED_EXIT_CODE with
    // one line in the log.
    int Outcome() const;

    const std::vector<Level>& Levels() const { return levels_; }
    // The program's resident memory now, in KiB (0 where the system does not tell).
    static int64_t ResidentKb();
    // Objects the effect pools hold (resting clones, templates, effects handed out); -1 without pools.
    static int PooledObjects();
    int Clears() const { return clears_; }
    int Failures() const { return failures_; }

private:
    void Entered(int state);
    Level* Open();

    int stopAfterClears_;
    int lastState_ = -1;
    std::vector<Level> levels_;
    std::vector<Level> skipped_;
    int skipsSeen_ = 0;
    int clears_ = 0;
    int failures_ = 0;
    bool quitRequested_ = false;
};
