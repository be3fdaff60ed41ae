// The finished model that turns slowly behind the title: its object turns about the vertical axis
// in real time, and its model is shown only while the title screen is.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class TitleShowcase : public engine::Component {
public:
    float degreesPerSecond = 12;
    engine::SceneObject* model = nullptr;  // shown with the title screen
    std::string titleScreen = "UIGameTitle";

    static void Reflect(engine::TypeBuilder<TitleShowcase>& t);

protected:
    void OnUpdate() override;
};
