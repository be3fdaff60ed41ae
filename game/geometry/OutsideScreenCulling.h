// Switches its scene object off when it leaves the top (checkTop) or, when the top isn't checked,
// the bottom (checkBottom) of the main camera's view extent. The object's own height stands for
// its centre; only the half height of its renderers' box is used.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace Quillon::Library {

class OutsideScreenCulling : public engine::Component {
public:
    bool checkTop = false;
    bool checkBottom = false;

    static void Reflect(engine::TypeBuilder<OutsideScreenCulling>& t) {
        t.Field("checkTop", &OutsideScreenCulling::checkTop).Field("checkBottom", &OutsideScreenCulling::checkBottom);
    }

    bool HasViewExtent() const { return frustumId_ != 0; }
    const engine::Bounds& MeasuredBox() const { return box_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::InstanceId frustumId_ = 0;  // the view-extent component, found again each frame
    engine::Bounds box_;
};

}  // namespace Quillon::Library
