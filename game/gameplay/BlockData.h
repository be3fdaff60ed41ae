// The level's record of one registered block: shared by the level's maps (all blocks, unbuilt
// blocks), the builder's range and the level controller's hint. Blocks are keyed by the instance id
// of their scene object everywhere.
#pragma once

class BlockObject;

struct BlockData {
    BlockObject* blockObject = nullptr;
};
