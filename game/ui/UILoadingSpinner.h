// Turns its object about the view axis in real time: the loading screen's spinner keeps turning
// while a level loads, even with the game paused.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class UILoadingSpinner : public engine::Component {
public:
    float degreesPerSecond = -270;

    static void Reflect(engine::TypeBuilder<UILoadingSpinner>& t) {
        t.Field("degreesPerSecond", &UILoadingSpinner::degreesPerSecond);
    }

protected:
    void OnUpdate() override;
};
