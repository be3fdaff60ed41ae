// A teleporter on a trigger volume: the builder (a collider tagged "Player") that walks in is put
// at `to` (a world position with `worldPosition`, else an offset from the portal). Nothing animates.
#pragma once

#include "game/library/TransformAnimation.h"

namespace Quillon::Library {

class PortalPoint : public TransformAnimation {
public:
    bool worldPosition = false;
    engine::Vector3 to;

    // Where a player entering now is sent.
    engine::Vector3 Destination() const;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<PortalPoint>& t) {
        t.Base<TransformAnimation>().Field("worldPosition", &PortalPoint::worldPosition).Field("to", &PortalPoint::to);
    }
};

}  // namespace Quillon::Library
