// The pilot's picture of the level in play, read from the level controller each frame: the
// builder's feet, the main camera's heading, the unbuilt blocks nobody has started, and the deadly
// objects that are armed. Reading changes nothing in the game.
#pragma once

#include <vector>

#include "engine/core/InstanceId.h"
#include "game/autoplay/BuilderPilot.h"

class PlayView {
public:
    // Fills `view`; false while no level with a living builder is there.
    bool Read(PilotView& view);

private:
    // Deadly objects are looked up again every few frames (a piece that comes alive arms its own),
    // and their boxes read every frame (they may move).
    std::vector<engine::InstanceId> hazardIds_;
    engine::InstanceId levelId_ = 0;
    int framesToRescan_ = 0;
};
