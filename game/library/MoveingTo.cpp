/*
 * Overwrites the stored ends and speed, then restarts the run.
 */
#include "game/library/MoveingTo.h"

namespace Quillon::Library {

void MoveingTo::Play(engine::Vector3 startPosition, engine::Vector3 to, float speed) {
    if (!hasInit) Init();
    start = startPosition;
    toPosition = to;
    // A rate, not a duration: 2 gives half a second.
    timeSpeed = speed;
    Restart();
}

}  // namespace Quillon::Library
