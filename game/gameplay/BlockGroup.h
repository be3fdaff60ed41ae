// One piece of a level model: the blocks under it, counted as they are built. When the last one is
// counted the piece may play a finishing effect over its top and, with a DynamicBlock beside it,
// come alive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/IdMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class BlockObject;
class DynamicBlock;

class BlockGroup : public engine::Component {
public:
    int blocksCount = 0;        // blocks under the piece, hidden ones included
    int removeBlocksCount = 0;  // the piece's blocks counted as built
    // Grown from the empty box at the origin to hold every block's collider box.
    engine::Bounds bounds;
    bool hasInit = false;
    DynamicBlock* dynamicBlock = nullptr;
    bool playFinishEffect = false;
    std::vector<std::string> effects{"Effect_Finish01", "Effect_Finish02", "Effect_Finish03", "Effect_Finish04"};

    const engine::IdMap<BlockObject*>& mapBlocks() const { return mapBlocks_; }
    const std::vector<BlockObject*>& arrBlockObject() const { return arrBlockObject_; }
    bool hasDynamicBlock() const { return dynamicBlock != nullptr; }

    // Gathers the piece's blocks; only the first call has effect.
    void Init();
    // Counts one built block of the piece.
    void RemoveHideBlock(int32_t blockInstanceID);

    static void Reflect(engine::TypeBuilder<BlockGroup>& t) {
        t.Field("playFinishEffect", &BlockGroup::playFinishEffect).Field("effects", &BlockGroup::effects);
    }

protected:
    void OnCreate() override { Init(); }

private:
    engine::IdMap<BlockObject*> mapBlocks_;
    std::vector<BlockObject*> arrBlockObject_;
};
