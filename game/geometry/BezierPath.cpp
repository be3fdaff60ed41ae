/*
 * Finishes a copied path: the caller's action runs before Rebuild, so settings it changes shape
 * the built content.
 */
#include "game/geometry/BezierPath.h"

engine::SceneObject* BezierPath::Clone(engine::Vector3 offset,
                                       const std::function<void(engine::SceneObject*)>& otherCloneAction) {
    BezierPath* path = MakeClone<BezierPath>(offset);
    if (otherCloneAction) otherCloneAction(&path->Owner());
    path->Rebuild();
    return &path->Owner();
}
