/*
 * Paints a path's blocks in its colour after a rebuild and makes copies that keep that colour.
 */
#include "game/geometry/BlockBezierPath.h"

void BlockBezierPath::AfterRebuild() {
    for (BlockColor* b : Owner().GetComponentsInChildren<BlockColor>(false)) {
        b->matColor = matColor;
        b->ReplaceMaterial();
    }
}

engine::SceneObject* BlockBezierPath::Clone(engine::Vector3 offset) {
    BlockBezierPath* path = MakeClone<BlockBezierPath>(offset);
    // Set before Rebuild, because AfterRebuild paints the blocks with it.
    path->matColor = matColor;
    path->Rebuild();
    return &path->Owner();
}
