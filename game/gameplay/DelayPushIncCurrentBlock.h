// Added to every block by its BlockAction and enabled when the block starts building: half a
// second of frame time later it hands the block to the level controller's counter and switches
// itself off. Each block starts once, so its clock is never reset.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class DelayPushIncCurrentBlock : public engine::Component {
public:
    static constexpr float DELAY = 0.5f;
    float delayPushTime = 0;

    static void Reflect(engine::TypeBuilder<DelayPushIncCurrentBlock>&) {}

protected:
    void OnUpdate() override;
};
