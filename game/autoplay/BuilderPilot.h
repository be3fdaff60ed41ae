// The bot's feet: which way the builder should walk this frame. It heads for the nearest unbuilt
// block, keeps clear of deadly objects by trying a fan of directions and scoring each by how well it
// leads to the target against how soon it runs into danger, and gets itself out of places where it
// makes no progress (an unreachable block, a wall) by giving up on that block for a while and walking
// off in another safe direction. It decides from a plain picture of the level (PilotView), so the
// same rules serve the game and the tests; the bot turns the direction into a drag.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector.h"

// What the pilot knows of a level in play.
struct PilotView {
    struct Block {
        engine::Vector3 position;
        int32_t key = 0;  // the block's object id: the same block from frame to frame
    };
    // A deadly object as a world box (its collider's bounds).
    struct Hazard {
        engine::Vector3 centre;
        engine::Vector3 halfSize;
    };
    engine::Vector3 builder;
    float cameraHeading = 0;    // the main camera's heading (y Euler angle), degrees
    std::vector<Block> blocks;  // unbuilt blocks not yet taken by the builder's range
    std::vector<Hazard> hazards;
    int builtBlocks = 0;        // blocks counted as built so far (progress also means this grows)
    int inRange = 0;            // blocks the builder's range holds, waiting for a building window
};

class BuilderPilot {
public:
    struct Settings {
        float reach = 0.45f;            // a target this close (horizontally) counts as visited
        float lookAhead = 1.8f;         // metres of straight walk checked for danger
        float hazardMargin = 0.75f;     // kept between the builder's centre and a deadly box
        float stuckSeconds = 2.0f;      // no progress for this long: give up on the target
        float detourSeconds = 10.0f;    // the same while walking round a deadly object
        float idleSeconds = 12.0f;      // nothing built for this long: give up on the target too
        float escapeSeconds = 0.8f;     // then walk this long in another safe direction
        float avoidSeconds = 10.0f;     // a target given up on is not chosen again for this long
        float switchRatio = 0.5f;       // a new block this much nearer than the target replaces it
        float standClearance = 2.5f;    // standing while the range builds needs danger this far off
        int directions = 32;            // the fan of directions tried
    };

    explicit BuilderPilot(uint64_t seed, Settings settings);
    explicit BuilderPilot(uint64_t seed = 1) : BuilderPilot(seed, Settings{}) {}

    // The horizontal unit direction to walk now, or none to stand (nothing left to walk to).
    // `seconds` is the game time since the previous call.
    std::optional<engine::Vector3> Steer(const PilotView& view, float seconds);
    // A death on this level, and its clear: the attempts after a death keep a wider berth.
    void NoteDeath();
    void NoteClear();
    // Forgets targets and timers (a new attempt or a new level).
    void Reset();

    int32_t Target() const { return target_; }
    bool Escaping() const { return escapeLeft_ > 0; }
    int GiveUps() const { return giveUps_; }

    // The drag direction on screen (x right, y up) that walks the builder along the horizontal
    // `world` direction when the camera's heading is `cameraHeading`: the builder turns the drag by
    // the heading, so the drag is the world direction turned back.
    static engine::Vector2 ScreenDirection(engine::Vector3 world, float cameraHeading);
    // The world direction a drag produces (how the builder reads it), for checks.
    static engine::Vector3 WorldDirection(engine::Vector2 screen, float cameraHeading);
    // Whether a point is inside a deadly box grown by `margin` (horizontally; vertically only when
    // the box reaches the builder's height band).
    static bool InDanger(const PilotView& view, engine::Vector3 p, float margin);

private:
    // The block to walk to; with `retryAvoided`, blocks given up on count again when nothing else is left.
    const PilotView::Block* ChooseTarget(const PilotView& view, bool retryAvoided);
    engine::Vector3 BestDirection(const PilotView& view, engine::Vector3 toward);
    engine::Vector3 LeastDangerous(const PilotView& view, engine::Vector3 toward) const;
    float DangerScore(const PilotView& view, engine::Vector3 direction) const;
    void GiveUp(const PilotView& view);

    Settings settings_;
    uint64_t seed_;
    engine::Random random_;
    double time_ = 0;
    int32_t target_ = 0;
    float bestDistance_ = 0;
    double lastProgress_ = 0;   // the target came nearer, or a block was built
    double lastBuiltTime_ = 0;  // a block was built
    int lastBuilt_ = -1;
    float escapeLeft_ = 0;
    engine::Vector3 escapeDirection_;
    engine::Vector3 lastDirection_;
    int deathsHere_ = 0;  // deaths since the last clear
    float Margin() const;  // the berth kept round deadly objects now
    int detourSide_ = 0;  // walking round danger: +1 turning right of the target's way, -1 left
    double detourSince_ = 0;
    std::unordered_map<int32_t, double> avoidUntil_;  // block key -> game time
    int giveUps_ = 0;
};
