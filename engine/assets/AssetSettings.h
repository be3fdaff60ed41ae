// Switches of the asset layer, and the limits every loader checks its input against (declared in
// engine/core/ReadLimits.h with those of every other reader), so a hostile or broken file is refused
// with one error instead of exhausting memory or the stack.
#pragma once

#include "engine/core/ReadLimits.h"

namespace engine {

struct AssetSettings : ReadLimits {
    // Threads that read and decode files for asynchronous loads. 0: the work is done on the main
    // thread at the start of the next frame (deterministic, used by tests).
    int workerThreads = 1;
    // With worker threads: a load asked for in one frame is always complete at the start of the next
    // one (the frame waits for the worker), so fixed-step runs repeat exactly.
    bool completeNextFrame = false;
    // A prefab field naming an asset that does not exist fails the whole prefab (true) or is left
    // empty with a warning (false). Kinds of asset registered as optional (pictures, sounds) are
    // always left empty.
    bool strictAssetReferences = true;
};

}  // namespace engine
