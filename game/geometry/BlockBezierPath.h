// The path builder of block levels: after a rebuild every block colour component on the path
// object and its active descendants takes the path's colour.
#pragma once

#include "game/data/BlockColor.h"
#include "game/geometry/BezierPathBuilder.h"

class BlockBezierPath : public BezierPathBuilder {
public:
    BlockColor::MatColor matColor = BlockColor::MatColor::WHITE;

    static void Reflect(engine::TypeBuilder<BlockBezierPath>& t) {
        t.Base<BezierPathBuilder>().Field("matColor", &BlockBezierPath::matColor);
    }

    // A rebuilt copy named "Clone" beside this path, its spline moved by `offset`.
    engine::SceneObject* Clone(engine::Vector3 offset);

protected:
    void AfterRebuild() override;
};
